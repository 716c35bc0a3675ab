#pragma once
#include <cstddef>
#include <vector>

#include "platform/animation/Animated.h"
#include "platform/animation/PropertyCatalog.h"

namespace engine {
class Engine;
}

namespace animation {

// Plays every clip player and state player of one engine. An engine service, added after the
// tween runner: its pass runs at the same point of the frame (after the per-frame handlers and
// the tasks, before the after-update handlers), right after the tweens' pass, so on a property that
// a tween and a clip both write, the clip's value is the one the frame shows.
//
// Each pass moves every enabled, active player on by the frame's game time (Time.timeScale
// applies), or by its real time for a player that asks for it, in the order the players became
// active (players join when they become active and enabled, and leave when they stop being so);
// each writes its values as it goes. Then, once every player has written, what the scripts must
// hear (clip events, ends and loops, states entered and left) is told, in the order it happened.
// An error a player meets while it plays is reported ("animation of PATH: ") and the others go on.
//
// It holds the engine's property catalog, with the standard properties of the layers below; a
// layer above adds its own to it.
class ClipRunner {
public:
    // Adds the runner, and the template type ClipPlayer to the engine's template types when it has them.
    static ClipRunner& install(engine::Engine& engine);
    // Throws engine::ServiceMissing before install.
    static ClipRunner& of(engine::Engine& engine);

    explicit ClipRunner(engine::Engine& engine);
    ~ClipRunner();
    ClipRunner(const ClipRunner&) = delete;
    ClipRunner& operator=(const ClipRunner&) = delete;

    PropertyCatalog& properties() { return properties_; }
    const PropertyCatalog& properties() const { return properties_; }

    void add(Animated& player);
    void remove(Animated& player);
    std::size_t count() const { return players_.size() - holes_; }

    // The frame's pass (the engine runs it; benchmarks call it themselves).
    void update();

private:
    void deliver();

    engine::Engine& engine_;
    std::size_t hook_ = 0;
    PropertyCatalog properties_;
    std::vector<Animated*> players_;
    std::size_t holes_ = 0;
    std::vector<Notice> notices_;
    bool updating_ = false;
};

} // namespace animation
