/*
 * Calls the Lua beat tables of one state from the component's frame callbacks and frees released
 * references after the update and late-update beats. setState must come before start, which
 * fetches the three tables; without a state the callbacks do nothing. A listener can end all this
 * in the middle of a call, since destroying the host leads to stop, which clears state_.
 */
#include "platform/lua/BeatDriver.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Lua.h"
#include "platform/lua/StackGuard.h"

namespace lua {

BeatDriver::~BeatDriver() = default;

LuaTable BeatDriver::beat(const char* name) { return state_->getTable(name, false); }

void BeatDriver::start() {
    if (!state_) return;
    static constexpr const char* names[] = {"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"};
    LuaTable* slots[] = {&update_, &lateUpdate_, &fixedUpdate_};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = beat(names[i]);
        if (!*slots[i]) {
            // With LateUpdateBeat missing, UpdateBeat is already held: stop releases it and clears
            // state_, so the callbacks stay idle from here on. Both calls must precede the throw.
            stop();
            gameObject()->engine().destroy(this);
            throw Error(std::string("Lua table ") + names[i] + " not exists");
        }
    }
}

void BeatDriver::update() {
    if (!state_ || !update_) return;
    const StackGuard guard(state_->L(), "UpdateBeat");
    engine::Engine& engine = gameObject()->engine();
    {
        const engine::TraceScope scope(engine.trace(), "beat", "UpdateBeat");
        update_.callSelf(engine.time().deltaTime(), engine.time().unscaledDeltaTime());
    }
    // A listener may have stopped the driver (by destroying its host).
    if (!state_) return;
    const engine::TraceScope scope(engine.trace(), "gc", "collect references");
    state_->collectReferences();
}

void BeatDriver::afterUpdate() {
    if (!state_ || !lateUpdate_) return;
    const StackGuard guard(state_->L(), "LateUpdateBeat");
    engine::Trace& trace = gameObject()->engine().trace();
    {
        const engine::TraceScope scope(trace, "beat", "LateUpdateBeat");
        lateUpdate_.callSelf();
    }
    // The beat may have stopped the driver, as in update, and state_ would then be null.
    if (!state_) return;
    const engine::TraceScope scope(trace, "gc", "collection step");
    // The limit of 16 bounds the work done here; update makes the full pass.
    state_->collectReferences(StepCollectCount);
}

void BeatDriver::fixedStep() {
    if (!state_ || !fixedUpdate_) return;
    const StackGuard guard(state_->L(), "FixedUpdateBeat");
    const engine::TraceScope scope(gameObject()->engine().trace(), "beat", "FixedUpdateBeat");
    fixedUpdate_.callSelf(gameObject()->engine().time().fixedDeltaTime());
}

void BeatDriver::stop() {
    update_.release();
    lateUpdate_.release();
    fixedUpdate_.release();
    state_ = nullptr;
}

void BeatDriver::onDestroy() {
    if (state_) stop();
}

} // namespace lua
