/*
 * Builds the Lua state for the tests, on an engine of its own, and closes it again.
 */
#include "platform/lua/LuaTestState.h"

namespace luatest {

LuaTestState::LuaTestState(testsupport::EngineFixture::SetUp setUp)
    : fixture_(std::move(setUp)), state_(std::make_unique<lua::LuaState>(fixture_.engine())) {
    // The map is searched at each request, so tests can add scripts after construction. An absent
    // name gives nullopt, and the second function supplies the text for the error.
    state_->setScriptLoader({[this](const std::string& name) -> std::optional<std::string> {
                                 auto it = scripts.find(name);
                                 if (it == scripts.end()) return std::nullopt;
                                 return it->second;
                             },
                             [](const std::string& name) { return "\n\tno file '" + name + ".lua'"; }});
    state_->start();
}

// Closes the state while the engine and the log capture still exist.
LuaTestState::~LuaTestState() { state_.reset(); }

std::string LuaTestState::errorOf(const std::string& source) {
    try {
        run(source);
    } catch (const lua::Error& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace luatest
