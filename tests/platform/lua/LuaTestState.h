#pragma once
#include <map>
#include <string>

#include "platform/lua/Lua.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace luatest {

// An engine with a started Lua state whose script loader reads from an in-memory map, and
// helpers that run Lua and read back what it raised.
class LuaTestState {
public:
    // An engine set up as `setUp` says (the platform's services by default).
    explicit LuaTestState(testsupport::EngineFixture::SetUp setUp = testsupport::installPlatformServices);
    ~LuaTestState();

    testsupport::EngineFixture& fixture() { return fixture_; }
    engine::Engine& engine() { return fixture_.engine(); }
    lua::LuaState& state() { return *state_; }
    lua_State* L() { return state_->L(); }
    testsupport::LogCapture& log() { return log_; }

    std::map<std::string, std::string> scripts;

    void run(const std::string& source) { state_->doString(source, "=test"); }
    // The message of the error that running `source` raised, or "<no error>".
    std::string errorOf(const std::string& source);
    template <class R>
    R eval(const std::string& expression) {
        return state_->eval<R>("return " + expression);
    }

private:
    testsupport::LogCapture log_;
    testsupport::EngineFixture fixture_;
    std::unique_ptr<lua::LuaState> state_;
};

} // namespace luatest
