#include "platform/animation/ClipRunner.h"

#include <algorithm>
#include <exception>

#include "platform/animation/ClipPlayerFactory.h"
#include "platform/animation/StandardProperties.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ScriptComponent.h"

namespace animation {

ClipRunner& ClipRunner::install(engine::Engine& engine) {
    ClipRunner& runner = engine.services().emplace<ClipRunner>(engine);
    if (auto* templates = engine.services().find<bundle::ComponentFactoryRegistry>()) {
        ClipPlayerFactory::registerWith(*templates);
    }
    return runner;
}

ClipRunner& ClipRunner::of(engine::Engine& engine) { return engine.services().get<ClipRunner>(); }

ClipRunner::ClipRunner(engine::Engine& engine)
    : engine_(engine), hook_(engine.addFrameHook(engine::FrameStage::AfterUpdate, [this] { update(); })) {
    addStandardProperties(properties_);
}

ClipRunner::~ClipRunner() { engine_.removeFrameHook(hook_); }

void ClipRunner::add(Animated& player) { players_.push_back(&player); }

void ClipRunner::remove(Animated& player) {
    const auto it = std::find(players_.begin(), players_.end(), &player);
    if (it == players_.end()) return;
    if (updating_) {
        *it = nullptr;
        ++holes_;
    } else {
        players_.erase(it);
    }
}

void ClipRunner::update() {
    if (updating_) return;
    updating_ = true;
    const double dt = engine_.time().deltaTime();
    const double realDt = engine_.time().unscaledDeltaTime();
    // Players made during the pass (by a script the pass calls: none) wait for the next frame.
    const std::size_t count = players_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animated* player = players_[i];
        if (!player) continue;
        try {
            player->advance(player->unscaled() ? realDt : dt, notices_);
        } catch (const std::exception& e) {
            engine_.reportError(e, "animation of " + player->component().gameObject()->path() + ": ");
        }
    }
    deliver();
    if (holes_) {
        std::erase(players_, nullptr);
        holes_ = 0;
    }
    updating_ = false;
}

// Told after the pass, so every script sees the values of the whole frame; a notice of a player
// that went meanwhile is dropped.
void ClipRunner::deliver() {
    if (notices_.empty()) return;
    std::vector<Notice> told;
    told.swap(notices_);
    for (const Notice& n : told) {
        engine::Component* owner = n.owner.get();
        if (!owner) continue;
        auto* player = dynamic_cast<Animated*>(owner);
        if (player) player->deliver(n);
    }
    told.clear();
    if (notices_.empty()) notices_.swap(told); // keeps the list's room for the next frame
}

} // namespace animation
