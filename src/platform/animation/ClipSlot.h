#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/animation/ClipRun.h"
#include "platform/bundle/MotionClip.h"
#include "platform/engine/Object.h"

namespace animation {

// How a clip's values go in with the others': averaged by weight, or added on top.
enum class Mix { Weighted, Additive };

// A clip held by a player under a name, with its own settings (weight, speed, end, mix, group)
// and where it is. The player owns it; once the clip is removed, or the player is gone, handles to
// it read as missing.
class ClipSlot final : public engine::Object {
public:
    ClipSlot(std::string name, std::shared_ptr<const bundle::MotionClip> clip);
    std::string name() const override { return name_; }
    std::string typeName() const override { return "ClipSlot"; }
    const std::shared_ptr<const bundle::MotionClip>& clip() const { return clip_; }

    // Its weight among the player's clips (0 or more; 1 unless set); what it counts with is this
    // times its fade level.
    float weight() const { return weight_; }
    void setWeight(float weight);
    float currentWeight() const { return playing() ? weight_ * run_.level() : 0.0f; }
    // Its own speed factor (below 0: backwards), on top of the player's.
    double speed() const { return speed_; }
    void setSpeed(double speed);
    // What it does at its end: its own choice, or the clip's when none.
    std::optional<bundle::ClipEnd> endChoice() const { return end_; }
    void setEndChoice(std::optional<bundle::ClipEnd> end);
    bundle::ClipEnd end() const { return end_.value_or(clip_->end()); }
    Mix mix() const { return mix_; }
    void setMix(Mix mix) { mix_ = mix; }
    // Starting a clip stops the others of its group (unless told to stop all).
    int group() const { return group_; }
    void setGroup(int group) { group_ = group; }

    bool playing() const { return run_.playing(); }
    bool paused() const { return run_.paused(); }
    double length() const { return clip_->length(); }
    double time() const { return run_.time(); }
    void setTime(double seconds) { run_.setTime(seconds); }
    double progress() const { return run_.progress(); }
    void setProgress(double fraction) { run_.setTime(fraction * length()); }

    ClipRun& run() { return run_; }
    const ClipRun& run() const { return run_; }
    // When it was last started, among its player's clips (later starts are higher).
    std::uint32_t startOrder = 0;
    // Handles read as missing from now on.
    void retire() { markDestroyed(); }

private:
    std::string name_;
    std::shared_ptr<const bundle::MotionClip> clip_;
    float weight_ = 1;
    double speed_ = 1;
    std::optional<bundle::ClipEnd> end_;
    Mix mix_ = Mix::Weighted;
    int group_ = 0;
    ClipRun run_;
};

} // namespace animation
