#include "platform/tween/TweenRunner.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace tween {

TweenRunner& TweenRunner::of(engine::Engine& engine) {
    auto runner = engine.findService<TweenRunner>();
    if (!runner) {
        runner = std::make_shared<TweenRunner>(engine);
        engine.attachService(runner);
    }
    return *runner;
}

TweenRunner& TweenRunner::of(const engine::Object& object) {
    if (const auto* component = dynamic_cast<const engine::Component*>(&object)) {
        if (component->gameObject()) return of(component->gameObject()->engine());
    }
    if (const auto* go = dynamic_cast<const engine::GameObject*>(&object)) return of(go->engine());
    return current();
}

TweenRunner& TweenRunner::current() { return of(engine::Engine::current()); }

TweenRunner::TweenRunner(engine::Engine& engine)
    : engine_(engine), hook_(engine.addFrameHook(engine::FrameStage::AfterUpdate, [this] { update(); })) {}

TweenRunner::~TweenRunner() {
    engine_.removeFrameHook(hook_);
    // The engine is going: tweens end without callbacks, and what they hold goes now rather than
    // with the last handle that scripts may keep.
    for (const auto& tween : tweens_) {
        tween->killed_ = true;
        tween->playing_ = false;
        tween->releaseResources();
    }
}

double TweenRunner::now(bool unscaled) const {
    return unscaled ? engine_.time().unscaledTime() : engine_.time().time();
}

// ---- the pass ----

void TweenRunner::update() {
    if (updating_) return;
    updating_ = true;
    const double dt = engine_.time().deltaTime();
    const double unscaledDt = engine_.time().unscaledDeltaTime();
    // Tweens made during the pass are appended and wait for the next frame.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = tweens_[i].get();
        if (t->killed_ || t->parent_ || !t->playing_) continue;
        try {
            if (t->liveness() == Tween::Liveness::Lost) {
                t->killNow();
                continue;
            }
            double step = t->unscaled_ ? unscaledDt : dt;
            if (t->resumePending_) {
                step = std::max(0.0, now(t->unscaled_) - (t->unscaled_ ? t->resumedAtUnscaled_ : t->resumedAt_));
                t->resumePending_ = false;
            }
            t->travelTo(std::max(t->position_, 0.0) + step * t->speed_, true);
        } catch (const std::exception& e) {
            engine_.reportError(std::string("tween: ") + e.what());
            t->killNow();
        } catch (...) {
            engine_.reportError("tween: unknown error");
            t->killNow();
        }
    }
    std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) {
        if (t->parent_) return true;
        if (!t->killed_) return false;
        t->releaseResources();
        return true;
    });
    updating_ = false;
}

// ---- many at once ----

std::vector<std::shared_ptr<Tween>> TweenRunner::topLevel(const engine::Object* target, bool anyTarget) const {
    std::vector<std::shared_ptr<Tween>> list;
    for (const auto& t : tweens_) {
        if (t->killed_ || t->parent_) continue;
        if (anyTarget || (t->tied_ && t->target_.get() == target)) list.push_back(t);
    }
    return list;
}

std::size_t TweenRunner::killAll(bool complete) {
    const auto list = topLevel(nullptr, true);
    for (const auto& t : list) t->kill(complete);
    return list.size();
}

std::size_t TweenRunner::killTweensOf(const engine::Object* target, bool complete) {
    if (!target) return 0;
    const auto list = topLevel(target, false);
    for (const auto& t : list) t->kill(complete);
    return list.size();
}

std::size_t TweenRunner::pauseAll() {
    const auto list = topLevel(nullptr, true);
    for (const auto& t : list) t->pause();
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
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [](const auto& t) { return t->isPlaying(); }));
}

} // namespace tween
