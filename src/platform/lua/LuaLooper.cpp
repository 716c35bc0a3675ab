/*
 * Drives three global script tables from the engine's frame callbacks. start looks the tables up,
 * each update callback calls its own one, and stop releases them. A null state_ means stopped, so
 * the callbacks test it first; it has to be set before start runs, or the beats stay empty.
 */
#include "platform/lua/LuaLooper.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/lua/Lua.h"

namespace lua {

LuaLooper::~LuaLooper() = default;

LuaTable LuaLooper::beat(const char* name) { return state_->getTable(name, false); }

void LuaLooper::start() {
    if (!state_) return;
    static constexpr const char* names[] = {"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"};
    LuaTable* slots[] = {&update_, &lateUpdate_, &fixedUpdate_};
    for (int i = 0; i < 3; ++i) {
        *slots[i] = beat(names[i]);
        if (!*slots[i]) {
            // Clears state_ as well, so a callback that still arrives does nothing.
            stop();
            gameObject()->engine().destroy(this);
            throw Error(std::string("Lua table ") + names[i] + " not exists");
        }
    }
}

void LuaLooper::update() {
    if (!state_ || !update_) return;
    const engine::Time& time = gameObject()->engine().time();
    // The table itself is the first argument, followed by the two times.
    update_.callSelf(time.deltaTime(), time.unscaledDeltaTime());
    state_->collectReferences();
}

void LuaLooper::lateUpdate() {
    if (!state_ || !lateUpdate_) return;
    lateUpdate_.callSelf();
    state_->collectReferences(StepCollectCount);
}

void LuaLooper::fixedUpdate() {
    if (!state_ || !fixedUpdate_) return;
    fixedUpdate_.callSelf(gameObject()->engine().time().fixedDeltaTime());
}

void LuaLooper::stop() {
    update_.release();
    lateUpdate_.release();
    fixedUpdate_.release();
    state_ = nullptr;
}

void LuaLooper::onDestroy() {
    if (state_) stop();
}

} // namespace lua
