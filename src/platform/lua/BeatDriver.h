#pragma once
#include <string>

#include "platform/engine/ScriptComponent.h"
#include "platform/lua/LuaTable.h"

namespace lua {

class LuaState;

// The beat driver: a component that raises the Lua beat events of one state. At its start it
// looks up the global tables UpdateBeat, LateUpdateBeat and FixedUpdateBeat; a missing one raises
// "Lua table {name} not exists" and the component removes itself. Then, per frame:
//   update       UpdateBeat(deltaTime, unscaledDeltaTime), then every released reference is freed;
//   late update  LateUpdateBeat(), then one step of freeing released references;
//   fixed step   FixedUpdateBeat(fixedDeltaTime).
// A Lua error in a beat leaves the handler as lua::Error (the engine logs it).
class BeatDriver : public engine::ScriptComponent {
public:
    BeatDriver() = default;
    ~BeatDriver() override;
    std::string typeName() const override { return "BeatDriver"; }

    void setState(LuaState* state) { state_ = state; }
    LuaState* state() const { return state_; }
    // Releases the beat events and forgets the state; the component stays, inert.
    void stop();

    const LuaTable& updateBeat() const { return update_; }
    const LuaTable& lateUpdateBeat() const { return lateUpdate_; }
    const LuaTable& fixedUpdateBeat() const { return fixedUpdate_; }

    // References freed per late-update step.
    static constexpr std::size_t StepCollectCount = 16;

    void start() override;
    void update() override;
    void afterUpdate() override;
    void fixedStep() override;
    void onDestroy() override;

private:
    LuaTable beat(const char* name);

    LuaState* state_ = nullptr;
    LuaTable update_;
    LuaTable lateUpdate_;
    LuaTable fixedUpdate_;
};

} // namespace lua
