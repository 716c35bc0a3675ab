/*
 * Moves one clip through time, collecting the events it passes, its loops and its end, and scales
 * what it adds to the mix by a fade level. In a frame, advance first moves the fade, then shows
 * the start of a fresh run or moves the time; mixInto adds the values and settle stops a run that
 * ended. That order matters, because an ended run must stay in the mix for one last write. A clip
 * must be bound before the run is advanced.
 */
#include "platform/animation/ClipRun.h"

#include <algorithm>
#include <cmath>

namespace animation {

using bundle::ClipEnd;
using Event = bundle::MotionClip::Event;

void ClipRun::bind(std::shared_ptr<const Mixer::Bound> bound) {
    bound_ = std::move(bound);
    // The bound clip is shared and const, so each run keeps its own hints for the mixer, zeroed
    // again at every bind.
    hints_.assign(bound_ ? bound_->hintCount() : 0, 0);
}

double ClipRun::length() const { return bound_ ? bound_->clip->length() : 0; }

void ClipRun::start(double speed, ClipEnd end) {
    speed_ = speed;
    end_ = end;
    direction_ = 1;
    completed_ = 0;
    time_ = speed < 0 ? length() : 0;
    playing_ = true;
    fresh_ = true;
    ending_ = held_ = finishPass_ = false;
}

void ClipRun::stop() {
    playing_ = false;
    ending_ = false;
    levelRate_ = 0;
}

void ClipRun::settle() {
    if (ending_) stop();
}

void ClipRun::setTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, length());
    // A run that held its end can move again from the new place.
    held_ = false;
}

double ClipRun::progress() const {
    const double l = length();
    return l > 0 ? time_ / l : 1;
}

double ClipRun::passes() const {
    const double l = length();
    if (l <= 0) return completed_ + 1;
    // On a way back, progress is measured from the end: a 2 s back-and-forth clip returning at 0.5
    // s has one whole pass plus (2 - 0.5) / 2, so 1.75.
    const int way = direction_ * (speed_ < 0 ? -1 : 1);
    return completed_ + (way > 0 ? time_ / l : (l - time_) / l);
}

void ClipRun::fadeTo(float target, double seconds, bool thenStop, bool fromNextPass) {
    levelTarget_ = target;
    stopAtZero_ = thenStop && target <= 0;
    if (seconds <= 0 || level_ == target) {
        level_ = target;
        levelRate_ = 0;
        if (stopAtZero_ && level_ <= 0) stop();
        return;
    }
    // Signed, per second: from 0.8 to 0 over 0.4 s is -2.
    levelRate_ = static_cast<float>((target - level_) / seconds);
    fadeWaits_ = fromNextPass;
}

void ClipRun::fade(double seconds) {
    if (levelRate_ == 0) return;
    if (fadeWaits_) {
        fadeWaits_ = false;
        return;
    }
    level_ += static_cast<float>(levelRate_ * seconds);
    // A long step may overshoot, so the level lands exactly on the target: 0.95 at 2 per second
    // for 0.1 s would be 1.15, and becomes 1.
    if ((levelRate_ > 0 && level_ >= levelTarget_) || (levelRate_ < 0 && level_ <= levelTarget_)) {
        level_ = levelTarget_;
        levelRate_ = 0;
        if (stopAtZero_ && level_ <= 0) stop();
    }
}

void ClipRun::showStart(RunSteps& out) {
    if (!playing_ || !fresh_) return;
    fresh_ = false;
    meet(time_, time_, speed_ < 0 ? -1 : 1, true, out);
}

void ClipRun::advance(double seconds, RunSteps& out) {
    if (!playing_ || paused_) return;
    fade(seconds);
    // The fade may just have reached 0 and stopped the run, which then meets no more events.
    if (!playing_) return;
    if (fresh_) {
        fresh_ = false;
        meet(time_, time_, speed_ < 0 ? -1 : 1, true, out);
        return;
    }
    // Comes after the fade, so a clip holding its end can still fade out.
    if (held_ || seconds * speed_ == 0) return;
    move(seconds * speed_, out);
}

void ClipRun::move(double distance, RunSteps& out) {
    const double l = length();
    int way = direction_ * (distance > 0 ? 1 : -1);
    double left = std::fabs(distance);
    bool withStart = false;
    for (int pass = 0; left > 0; ++pass) {
        const double edge = way > 0 ? l : 0;
        const double room = std::fabs(edge - time_);
        // The step ends inside this pass. Otherwise the run goes to the edge and spends the rest
        // beyond it: a repeating 1 s clip at 0.9 moved by 0.3 uses 0.1, counts a loop and ends at
        // 0.2, while a back-and-forth one turns and ends at 0.8.
        if (left < room - snap) {
            const double to = time_ + way * left;
            meet(time_, to, way, withStart, out);
            time_ = to;
            return;
        }
        meet(time_, edge, way, withStart, out);
        time_ = edge;
        left = std::max(0.0, left - room);
        // A request to finish the pass turns repeat and back-and-forth into a stop; a holding clip
        // still holds.
        const bool ends = end_ == ClipEnd::Stop || (finishPass_ && end_ != ClipEnd::Hold);
        if (ends || end_ == ClipEnd::Hold) {
            out.ended = true;
            if (ends) ending_ = true;
            held_ = !ends;
            return;
        }
        ++out.loops;
        completed_ += 1;
        if (end_ == ClipEnd::Repeat) {
            time_ = way > 0 ? 0 : l;
            withStart = true;
        } else {
            direction_ = -direction_;
            way = -way;
            // The events at this edge were met on arrival, so the way back leaves them out.
            withStart = false;
        }
        // A clip without length never uses up the step, so it goes round once a frame instead of
        // running to the cap.
        if (l <= 0 || pass + 1 >= maxPassesPerFrame) return;
    }
}

void ClipRun::meet(double from, double to, int way, bool withStart, RunSteps& out) const {
    // The searches below need the events sorted by time. The pointers handed out point into the
    // clip's own list and last as long as the clip does.
    const auto& events = bound_->clip->events();
    if (events.empty()) return;
    const auto byTime = [](const Event& e, double t) { return e.time < t; };
    const auto after = [](double t, const Event& e) { return t < e.time; };
    // The bounds move by `snap` with the way, so that an event a hair past `to` is met now and
    // not once more from the next frame's start.
    if (way > 0) {
        // (from, to], or [from, to]
        auto it = withStart ? std::lower_bound(events.begin(), events.end(), from - snap, byTime)
                            : std::upper_bound(events.begin(), events.end(), from + snap, after);
        for (; it != events.end() && it->time <= to + snap; ++it) out.events.push_back(&*it);
        return;
    }
    // [to, from), or [to, from], met from the later ones back
    auto it = withStart ? std::upper_bound(events.begin(), events.end(), from + snap, after)
                        : std::lower_bound(events.begin(), events.end(), from - snap, byTime);
    // With events at 0.2, 0.5 and 0.8, going from 0.8 back to 0.4 skips 0.8, takes 0.5 and breaks
    // at 0.2.
    while (it != events.begin()) {
        --it;
        if (it->time < to - snap) break;
        out.events.push_back(&*it);
    }
}

void ClipRun::mixInto(Mixer& mixer, float weight, bool additive, std::uint32_t order) {
    // Being paused does not matter here: a paused run keeps giving the values at its time.
    if (!bound_ || (!playing_ && !ending_)) return;
    const float w = weight * level_;
    if (w <= 0) return;
    mixer.add(*bound_, time_, hints_.data(), w, additive, order);
}

} // namespace animation
