/*
 * Checks and stores a clip's settings. Speed and end choice are also passed on to its ClipRun,
 * while the weight stays here and is multiplied by the run's level when read.
 */
#include "platform/animation/ClipSlot.h"

#include <cmath>
#include <stdexcept>

namespace animation {

ClipSlot::ClipSlot(std::string name, std::shared_ptr<const bundle::MotionClip> clip)
    : name_(std::move(name)), clip_(std::move(clip)) {}

void ClipSlot::setWeight(float weight) {
    // Zero passes; a rejected weight leaves the old one in place.
    if (!(weight >= 0) || !std::isfinite(weight)) {
        throw std::invalid_argument("a clip's weight is a number from 0 up, not " + std::to_string(weight));
    }
    weight_ = weight;
}

void ClipSlot::setSpeed(double speed) {
    if (!std::isfinite(speed)) throw std::invalid_argument("a clip's speed is a finite number");
    speed_ = speed;
    run_.setSpeed(speed);
}

void ClipSlot::setEndChoice(std::optional<bundle::ClipEnd> end) {
    end_ = end;
    run_.setEnd(this->end());
}

} // namespace animation
