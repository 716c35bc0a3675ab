#pragma once
#include <map>
#include <string>

#include "ScriptHostFixture.h"
#include "support/GameSource.h"

namespace windows {

// The scripts' view of the UI as a game meets it: the script host running the given Main.lua,
// the first scene's "Canvas" (1280 × 720, scale 1), the engine's template types (the toolkit's and
// the UI subsystem's), and asset bundles built by bundletool from source files given by path
// ("window/Window.template") into the built-in folder, which scripts open by name (OpenBundle).
class UiScriptFixture {
public:
    explicit UiScriptFixture(const std::map<std::string, std::string>& files = {},
                             const std::string& main = "function Main() end");

    // Runs Lua in the script host's state; a Lua error fails the test.
    void run(const std::string& code) const { host.run(code); }
    // The value of an expression as text ("nil" for nil).
    std::string eval(const std::string& expression) const { return host.eval(expression); }
    // The message of the error that running `code` raised, or "<no error>".
    std::string errorOf(const std::string& code) const { return host.errorOf(code); }
    // One frame of `seconds` of game time.
    void step(double seconds) { host.fx.engine().step(seconds); }

    startup::ScriptHostFixture host;
};

} // namespace windows
