#pragma once
#include <string>

#include "ScriptTree.h"
#include "startup/EngineSetup.h"
#include "platform/engine/GameObject.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace startup {

class LuaClient;

// An engine whose built-in directory holds the resource texts, an empty dependency manifest and
// the given scripts; persistent scripts are used unverified (no script key) while it lives.
class ScriptHostFixture {
public:
    ScriptHostFixture();
    ~ScriptHostFixture();

    // Writes the built-in scripts (key "lua" holds Main.lua.bytes and the top-level modules).
    void builtinScripts(const ScriptTree& tree);
    void persistentScripts(const ScriptTree& tree, const std::vector<std::string>& only = {});
    // Adds the host to a scene object; its creation runs the scripts (errors leave here).
    LuaClient& addHost();
    // The value of a Lua expression in the running state, as text ("nil" for nil).
    std::string eval(const std::string& expression) const;
    // Runs Lua in the running state; a Lua error, or no state, fails the test.
    void run(const std::string& code) const;
    // The message of the error that running `code` raised, or "<no error>".
    std::string errorOf(const std::string& code) const;

    testsupport::LogCapture log;
    // Set up as the runner sets its engine up.
    testsupport::EngineFixture fx{[](engine::Engine& e) { EngineSetup::install(e); }};
    engine::GameObject* hostObject = nullptr;

private:
    std::string scriptKey_;
};

} // namespace startup
