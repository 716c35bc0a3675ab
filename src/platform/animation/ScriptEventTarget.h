#pragma once
#include <string>

#include "platform/animation/EventTarget.h"
#include "platform/lua/LuaTable.h"

namespace animation {

// A player's events going to a script table: an event "Step" with argument 3 calls
// script:Step(3); one without an argument calls script:Step().
class ScriptEventTarget final : public EventTarget {
public:
    explicit ScriptEventTarget(lua::LuaTable script) : script_(std::move(script)) {}
    const lua::LuaTable& script() const { return script_; }
    void call(const std::string& function, const bundle::ClipEventValue& argument) override;

private:
    lua::LuaTable script_;
};

} // namespace animation
