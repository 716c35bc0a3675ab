/*
 * Starts a throwaway engine to see which names its Lua state really offers, and writes editor and
 * linter settings from that. BoundState brings up the script state over a scratch folder; run
 * binds the lazy classes, takes the annotations, and subtracts the globals of a plain LuaJIT state
 * to find those the framework adds. The results are copied into strings and sets, so the engine is
 * gone before the three output files are written.
 */
#include "testkit/AnnotationsCommand.h"

#include <lua.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "platform/lua/ApiAnnotations.h"
#include "platform/lua/LuaState.h"
#include "startup/EngineSetup.h"
#include "startup/LuaClient.h"
#include "startup/LuaConst.h"

namespace testkit {

namespace {

namespace fs = std::filesystem;

// The functions a game defines that the framework calls, and the test kit's: globals a game sets.
const char* const kGameGlobals[] = {"Main", "uiFuncCall", "onServerMessage", "disconnectFromServer",
                                    "OnApplicationQuit", "OnApplicationForeground", "OnApplicationBackground",
                                    "OnLevelWasLoaded", "OnExternalMessage", "test", "beforeMain"};

// The names of a table's string keys.
std::set<std::string> keysOf(lua_State* L, int index) {
    std::set<std::string> keys;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // The type is tested first because lua_tostring turns a number key into a string in place,
        // which would confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING) keys.insert(lua_tostring(L, -2));
        // Drops the value but keeps the key, from which lua_next continues.
        lua_pop(L, 1);
    }
    return keys;
}

// The globals a plain LuaJIT state has, with its standard libraries.
std::set<std::string> standardGlobals() {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::set<std::string> keys = keysOf(L, LUA_GLOBALSINDEX);
    lua_close(L);
    return keys;
}

// The set is sorted, so equal names give equal text from run to run. Every entry ends in a comma,
// the last one included, and the callers build their text around that.
std::string quotedList(const std::set<std::string>& names, const std::string& indent) {
    std::string text;
    for (const std::string& n : names) text += indent + "\"" + n + "\",\n";
    return text;
}

// A script state as the script host makes it, in an engine of its own over a scratch folder.
class BoundState {
public:
    BoundState() {
        std::string pattern = (fs::temp_directory_path() / "gameclient-annotations-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the pattern holds the folder's real
        // name afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch folder can be made");
        folder_ = pattern;
        fs::create_directories(folder_ + "/lua");
        fs::create_directories(folder_ + "/builtin");
        engine::FileSystem::writeFileAtomic(folder_ + "/lua/Main.lua", "function Main() end\n");
        engine::FileSystem::writeFileAtomic(folder_ + "/builtin/version.txt", "1.0.0\n");
        engine_ = std::make_unique<engine::Engine>(
            engine::EngineConfig{folder_ + "/persistent", folder_ + "/builtin", folder_ + "/app"});
        startup::EngineSetup::install(*engine_);
        // The script settings are made before the LuaClient component is added and stepped, so the
        // client finds the scratch folder's scripts when it starts.
        startup::LuaConst::of(*engine_).zip = false;
        startup::LuaConst::of(*engine_).luaResDir = folder_ + "/lua";
        engine_->createObject("GameManager")->addComponent<startup::LuaClient>();
        engine_->step(1.0 / 60);
        // Asked for after a frame has run, and tested, so state() never returns a reference made
        // from null.
        state_ = startup::LuaClient::GetMainState(*engine_);
        if (!state_) throw std::runtime_error("the script state did not start");
    }
    ~BoundState() {
        // The engine goes before the folder that its directories lie in.
        engine_.reset();
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    BoundState(const BoundState&) = delete;
    BoundState& operator=(const BoundState&) = delete;
    lua::LuaState& state() { return *state_; }

private:
    std::string folder_;
    std::unique_ptr<engine::Engine> engine_;
    // Borrowed from the engine and not freed here; it must not be used once the engine is gone.
    lua::LuaState* state_ = nullptr;
};

} // namespace

int AnnotationsCommand::run(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].starts_with("-")) {
        std::cerr << "usage: gameclient annotations DIR\n"
                     "Writes DIR/.gameclient/gameclient.lua (the bound API's annotations for Lua language servers),\n"
                     "DIR/.luarc.json and DIR/.luacheckrc; DIR is a game's source tree (docs/editor-setup.md).\n";
        // Asking for help is a success and gives 0; any other line that lands here gives 2.
        return args.size() == 1 && (args[0] == "--help" || args[0] == "-h") ? 0 : 2;
    }
    const std::string dir = args[0];
    // Remembers the console setting so that both the normal path and the catch block can put it
    // back. The engine's log lines stay off the console meanwhile.
    const bool console = engine::Log::console();
    engine::Log::setConsole(false);
    std::string meta;
    std::set<std::string> bound;
    std::set<std::string> scriptGlobals;
    try {
        // Lives just for this block: its destructor removes the engine and the scratch folder,
        // also when something below throws.
        BoundState host;
        lua::LuaState& state = host.state();
        // Classes bound on their first require are bound now, so that they are annotated too.
        for (const std::string& name : state.runtime().lazyClasses())
            state.doString("require \"" + name + "\"", "=annotations");
        const lua::ApiAnnotations annotations(state.runtime());
        meta = annotations.metaFile();
        bound = annotations.globals();
        const std::set<std::string> plain = standardGlobals();
        for (const std::string& name : keysOf(state.L(), LUA_GLOBALSINDEX)) {
            // Main is left out because the scratch script defined it; it is listed among the
            // game's own globals instead.
            if (!plain.contains(name) && name != "Main") scriptGlobals.insert(name);
        }
    } catch (const std::exception& e) {
        engine::Log::setConsole(console);
        std::cerr << "gameclient annotations: " << e.what() << "\n";
        return 2;
    }
    engine::Log::setConsole(console);
    // Adds the names the annotations report; the set drops those already found.
    scriptGlobals.insert(bound.begin(), bound.end());
    const std::set<std::string> gameGlobals(std::begin(kGameGlobals), std::end(kGameGlobals));
    // JSON allows no comma after the last element, and quotedList ends in one, so the "_" entry
    // closes the list without it.
    const std::string luarc =
        "{\n"
        "  \"$schema\": \"https://raw.githubusercontent.com/LuaLS/vscode-lua/master/setting/schema.json\",\n"
        "  \"runtime.version\": \"LuaJIT\",\n"
        "  \"workspace.library\": [\".gameclient\"],\n"
        "  \"workspace.ignoreDir\": [\".gameclient\"],\n"
        "  \"diagnostics.globals\": [\n" +
        quotedList(gameGlobals, "    ") + "    \"_\"\n  ]\n}\n";
    // A Lua table may end in a comma, so the lists need no closing entry here. luacheck lets a
    // game read the names in read_globals but not set them, while those in globals may be set.
    const std::string luacheck =
        "-- Written by gameclient annotations: the globals of the framework's script state.\n"
        "std = \"luajit\"\n"
        "read_globals = {\n" +
        quotedList(scriptGlobals, "  ") + "}\n-- What a game defines for the framework to call.\nglobals = {\n" +
        quotedList(gameGlobals, "  ") + "}\n";
    try {
        // Makes the game's folder too when it is missing, before the first file goes into it.
        fs::create_directories(fs::path(dir) / ".gameclient");
        engine::FileSystem::writeFileAtomic(dir + "/.gameclient/gameclient.lua", meta);
        engine::FileSystem::writeFileAtomic(dir + "/.luarc.json", luarc);
        engine::FileSystem::writeFileAtomic(dir + "/.luacheckrc", luacheck);
    } catch (const std::exception& e) {
        std::cerr << "gameclient annotations: " << e.what() << "\n";
        return 2;
    }
    std::cout << "wrote " << dir << "/.gameclient/gameclient.lua, " << dir << "/.luarc.json and " << dir
              << "/.luacheckrc\n";
    return 0;
}

} // namespace testkit
