#include "platform/tween/TweenRunner.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tween {

TweenRunner& TweenRunner::install(engine::Engine& engine) { return engine.services().emplace<TweenRunner>(engine); }

TweenRunner& TweenRunner::of(engine::Engine& engine) { return engine.services().get<TweenRunner>(); }

TweenRunner& TweenRunner::of(const engine::Object& object) {
    if (const auto* component = dynamic_cast<const engine::Component*>(&object)) {
        if (component->gameObject()) return of(component->gameObject()->engine());
    }
    if (const auto* go = dynamic_cast<const engine::GameObject*>(&object)) return of(go->engine());
    throw std::invalid_argument("cannot tween " + object.name() + ": it is not in a scene");
}

TweenRunner::TweenRunner(engine::Engine& engine)
    : engine_(engine), hook_(engine.addFrameHook(engine::FrameStage::AfterUpdate, [this] { update(); })) {}

TweenRunner::~TweenRunner() {
    engine_.removeFrameHook(hook_);
    for (const Lane& lane : lanes_) {
        if (lane.tween) leaveLane(*lane.tween);
    }
    // The engine is going: tweens end without callbacks, and what they hold goes now rather than
    // with the last handle that scripts may keep.
    for (const auto& tween : tweens_) {
        tween->set(Tween::kKilled, true);
        tween->set(Tween::kPlaying, false);
        tween->releaseResources();
    }
}

double TweenRunner::now(bool unscaled) const {
    return unscaled ? engine_.time().unscaledTime() : engine_.time().time();
}

// ---- lanes ----

void TweenRunner::enterLane(Tween& t) {
    const std::size_t i = t.runnerIndex_;
    if (i >= tweens_.size() || tweens_[i].get() != &t || (t.flags_ & kSteadyLook) != kSteadyPlaying) return;
    Lane& lane = lanes_[i];
    const Tween::LaneShow show = t.laneShow();
    if (!show.show) return;
    lane.show = show.show;
    lane.reads = show.reads;
    lane.tween = &t;
    lane.at = t.position_;
    lane.end = t.steadyEnd_;
    lane.base = t.steadyBase_;
    lane.inverseLength = t.inverseLength_;
    lane.speed = t.speed_;
    lane.life = t.has(Tween::kTied) ? t.target_.token().get() : nullptr;
    lane.ease = t.ease_;
    lane.backward = t.has(Tween::kSteadyBackward);
    lane.unscaled = t.has(Tween::kUnscaled);
    t.set(Tween::kInLane, true);
}

void TweenRunner::leaveLane(Tween& t) {
    const std::size_t i = t.runnerIndex_;
    if (i < lanes_.size() && lanes_[i].tween == &t) {
        t.position_ = lanes_[i].at;
        lanes_[i].tween = nullptr;
    }
    t.set(Tween::kInLane, false);
}

double TweenRunner::laneAt(const Tween& t) const {
    const std::size_t i = t.runnerIndex_;
    return i < lanes_.size() && lanes_[i].tween == &t ? lanes_[i].at : t.position_;
}

// ---- the pass ----

void TweenRunner::update() {
    if (updating_) return;
    updating_ = true;
    const engine::TraceScope scope(engine_.trace(), "tween", "tweens");
    const double dt = engine_.time().deltaTime();
    const double unscaledDt = engine_.time().unscaledDeltaTime();
    // Tweens made during the pass are appended and wait for the next frame.
    const std::size_t count = tweens_.size();
    // The lanes are read in order; the values each one shows lie elsewhere, fetched a few ahead.
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(lanes_[i + kAhead].reads);
        if (Tween* laned = lanes_[i].tween) {
            // What ValueTweener's steady frame does, from the lane's copies: a step that reaches
            // the loop's end, no step, or a target that went takes the general frame below.
            Lane& lane = lanes_[i];
            const double step = (lane.unscaled ? unscaledDt : dt) * lane.speed;
            const double at = lane.at + step;
            if (at < lane.end && step > 0 && (!lane.life || *lane.life)) {
                const double u = (at - lane.base) * lane.inverseLength;
                const double eased = easeInside(lane.ease, lane.backward ? 1 - u : u);
                lane.at = at;
                // The setter may make tweens (the lanes then move): `lane` is not read after it.
                try {
                    lane.show(*laned, eased);
                } catch (const engine::CallbackGone&) {
                    laned->killNow();
                } catch (const std::exception& e) {
                    engine_.reportError(std::string("tween: ") + e.what());
                    laned->killNow();
                } catch (...) {
                    engine_.reportError("tween: unknown error");
                    laned->killNow();
                }
                continue;
            }
            leaveLane(*laned);
        }
        Tween* t = tweens_[i].get();
        const std::uint32_t flags = t->flags_;
        try {
            // Most tweens are value tweens playing inside a loop: one test picks them out.
            if ((flags & kSteadyLook) == kSteadyPlaying) {
                t->steadyFrame(((flags & Tween::kUnscaled) ? unscaledDt : dt) * t->speed_);
                if (t->has(Tween::kLost)) t->killNow();
                continue;
            }
            if ((flags & (Tween::kKilled | Tween::kNested | Tween::kPlaying)) != Tween::kPlaying) continue;
            // A value tween finds out that its target went when it tries to show a value; a
            // sequence asks what it holds.
            if ((flags & (Tween::kLost | Tween::kComposite)) && t->liveness() == Tween::Liveness::Lost) {
                t->killNow();
                continue;
            }
            const bool unscaled = flags & Tween::kUnscaled;
            double step = unscaled ? unscaledDt : dt;
            if (flags & Tween::kResumePending) {
                step = std::max(0.0, now(unscaled) - t->resumedAt_);
                t->set(Tween::kResumePending, false);
            }
            if (t->has(Tween::kSteady)) {
                t->steadyFrame(step * t->speed_);
            } else {
                t->travelTo(std::max(t->position_, 0.0) + step * t->speed_, true);
            }
            if (t->has(Tween::kLost)) t->killNow();
        } catch (const engine::CallbackGone&) {
            t->killNow();  // what it drove is gone: it ends, without an error
        } catch (const std::exception& e) {
            engine_.reportError(e, "tween: ");
            t->killNow();
        } catch (...) {
            engine_.reportError("tween: unknown error");
            t->killNow();
        }
    }
    if (compactionWanted_) compact();
    updating_ = false;
}

void TweenRunner::compact() {
    compactionWanted_ = false;
    // The lanes keep their places beside the tweens that stay.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        const std::shared_ptr<Tween>& t = tweens_[i];
        if (t->has(Tween::kNested)) continue;
        if (t->has(Tween::kKilled)) {
            t->releaseResources();
            continue;
        }
        if (kept != i) {
            tweens_[kept] = std::move(tweens_[i]);
            lanes_[kept] = lanes_[i];
        }
        tweens_[kept]->runnerIndex_ = kept;
        ++kept;
    }
    tweens_.resize(kept);
    lanes_.resize(kept);
}

// ---- many at once ----

std::vector<std::shared_ptr<Tween>> TweenRunner::topLevel(const engine::Object* target, bool anyTarget) const {
    std::vector<std::shared_ptr<Tween>> list;
    for (const auto& t : tweens_) {
        if (t->has(Tween::kKilled) || t->has(Tween::kNested)) continue;
        if (anyTarget || (t->has(Tween::kTied) && t->target_.get() == target)) list.push_back(t);
    }
    return list;
}

namespace {
// Every tween of the list is killed, also when completing one of them fails; the first failure is
// raised once all are done.
std::size_t killEach(const std::vector<std::shared_ptr<Tween>>& list, bool complete) {
    std::exception_ptr failure;
    for (const auto& t : list) {
        try {
            t->kill(complete);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
    return list.size();
}
} // namespace

std::size_t TweenRunner::killAll(bool complete) { return killEach(topLevel(nullptr, true), complete); }

std::size_t TweenRunner::killTweensOf(const engine::Object* target, bool complete) {
    if (!target) return 0;
    return killEach(topLevel(target, false), complete);
}

std::size_t TweenRunner::pauseAll() {
    const auto list = topLevel(nullptr, true);
    for (const auto& t : list) t->pause();
    // Counts the tweens reached, including those that were paused already.
    return list.size();
}

std::size_t TweenRunner::playAll() {
    const auto list = topLevel(nullptr, true);
    for (const auto& t : list) t->play();
    return list.size();
}

std::size_t TweenRunner::pauseTweensOf(const engine::Object* target) {
    if (!target) return 0;
    const auto list = topLevel(target, false);
    for (const auto& t : list) t->pause();
    return list.size();
}

std::size_t TweenRunner::playTweensOf(const engine::Object* target) {
    if (!target) return 0;
    const auto list = topLevel(target, false);
    for (const auto& t : list) t->play();
    return list.size();
}

std::size_t TweenRunner::activeCount() const { return topLevel(nullptr, true).size(); }

std::size_t TweenRunner::playingCount() const {
    const auto list = topLevel(nullptr, true);
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& t) { return t->isPlaying(); }));
}

} // namespace tween
