// The editor annotations as `gameclient annotations` writes them: a file LuaJIT loads, and in it
// every class and member the binding runtime bound, each with its types; beside it the language
// server's and the linter's configuration.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <regex>

#include "SourceRun.h"
#include "apps/testkit/KitGame.h"
#include "platform/engine/FileSystem.h"
#include "platform/lua/BoundApi.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaClient.h"
#include "testkit/GameSession.h"

namespace {

using kittest::KitGame;
using Kind = lua::BoundMember::Kind;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The whole name must match, so bound members whose names are not plain Lua identifiers are told
// apart and skipped below.
bool identifier(const std::string& name) { return std::regex_match(name, std::regex("[A-Za-z_][A-Za-z0-9_]*")); }

// The lines of the annotations from a class's ---@class line to the next class's.
std::string blockOf(const std::string& file, const std::string& klass) {
    // Dots and brackets in the name are escaped, so Engine.GameObject is searched as
    // Engine\.GameObject. The colon or line end required after it stops the search from taking a
    // longer name that begins the same way.
    const std::regex head("\n---@class " + std::regex_replace(klass, std::regex(R"([.\[\]])"), R"(\$&)") + "[:\n]");
    std::smatch m;
    // An empty result means that the class has no block; the caller asserts on it.
    if (!std::regex_search(file, m, head)) return {};
    const auto start = static_cast<std::size_t>(m.position(0));
    // The search starts one character on, because `start` is the line break in front of the
    // class's own header and would be found again. The last class has no header after it, and its
    // block runs to the end of the file.
    const auto next = file.find("\n---@class ", start + 1);
    return file.substr(start, next == std::string::npos ? std::string::npos : next - start);
}

// Two sources are compared: the text file the command writes, and the binding tables of a running
// session. The expected lines are built from the tables, so a newly bound member is checked
// without any change here.
TEST(AnnotationsTest, EveryBoundClassAndMemberIsAnnotatedWithItsTypes) {
    KitGame game;
    const auto r = game.gameclient("annotations " + game.root());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string path = game.root() + "/.gameclient/gameclient.lua";
    const std::string file = engine::FileSystem::readFile(path);

    lua_State* plain = luaL_newstate();
    // Loading compiles the file without running it, so a bare state with no libraries is enough.
    // On failure the message lies on that state's stack and has to be used before the state is
    // closed.
    const int loaded = luaL_loadfile(plain, path.c_str());
    EXPECT_EQ(loaded, 0) << (loaded ? lua_tostring(plain, -1) : "");
    lua_close(plain);

    // The live tables: the state the script host makes, its lazily bound classes bound too.
    const SourceRun built(game.root());
    testkit::GameSetup setup;
    setup.sourceDir = game.root();
    setup.builtinDir = built.builtinDir();
    setup.persistentDir = game.dir().file("persistent");
    testkit::GameSession session(setup);
    // The script host comes up during the first frames, and its main state is asked for after
    // them.
    for (int i = 0; i < 6; ++i) session.frame();
    lua::LuaState* state = startup::LuaClient::GetMainState(session.engine());
    ASSERT_NE(state, nullptr);
    const lua::Runtime& runtime = state->runtime();
    // Classes bound on demand are required one by one before the walk over classes(), so that
    // their members can be compared too.
    for (const std::string& name : runtime.lazyClasses()) state->doString("require \"" + name + "\"");
    lua::TypeContext types{runtime, {}, {}};
    std::size_t members = 0;
    for (const auto& klass : runtime.classes()) {
        SCOPED_TRACE(klass->fullName);
        const std::string block = blockOf(file, klass->fullName);
        ASSERT_FALSE(block.empty()) << "no ---@class " << klass->fullName;
        if (klass->base) {
            EXPECT_TRUE(has(block, "---@class " + klass->fullName + ": " + klass->base->fullName + "\n"));
        }
        for (const lua::BoundMember& m : runtime.membersOf(*klass)) {
            if (!identifier(m.name)) continue;
            ++members;
            // Properties become ---@field lines and have no function stub. One that cannot be
            // written to carries "read-only" after its type.
            if (m.kind == Kind::Property || m.kind == Kind::StaticProperty) {
                const std::string type = m.type(types);
                EXPECT_FALSE(type.empty()) << m.name;
                EXPECT_TRUE(has(block, "---@field " + m.name + " " + type + (m.writable ? "" : " read-only")))
                    << m.name;
                continue;
            }
            if (m.kind == Kind::ClassCall) continue;
            // Methods are written with a colon, as they take the object itself, and static
            // functions with a dot.
            const std::string stub = (m.kind == Kind::Method ? ":" : ".") + m.name + "(";
            EXPECT_TRUE(has(block, "\nfunction " + klass->fullName + stub)) << m.name;
            // Its first form's types stand right above it.
            const lua::BoundForm& form = m.forms.at(0);
            // Parameters are named a1, a2 and so on, since the tables hold types and no names. For
            // Engine.GameObject.Find this builds "---@param a1 string" and then "---@return
            // Engine.GameObject?".
            std::string header;
            for (std::size_t i = 0; i < form.params.size(); ++i) {
                header += "---@param a" + std::to_string(i + 1) + " " + form.params[i](types) + "\n";
            }
            for (const lua::TypeNamer result : form.results) header += "---@return " + result(types) + "\n";
            EXPECT_TRUE(has(block, header)) << m.name << " lacks\n" << header;
        }
    }
    for (const auto& [module, functions] : runtime.functions()) {
        for (const lua::BoundMember& f : functions) {
            // Functions bound under an empty module name are globals, which the file writes as
            // members of _G.
            EXPECT_TRUE(has(file, "\nfunction " + (module.empty() ? std::string("_G") : module) + "." + f.name + "("))
                << f.name;
        }
    }
    // Guards the loops above: with few or no members in the tables they would pass without having
    // compared much.
    EXPECT_GT(members, 300u) << "the whole bound API was looked at";
    // Finds a tag that is followed by nothing but spaces up to the end of its line.
    EXPECT_FALSE(std::regex_search(file, std::regex("---@(param a[0-9]+|field [A-Za-z_0-9]+|return) *\n")))
        << "a member without a type";

    // What a script writer looks up first, as the editor shows it.
    EXPECT_TRUE(has(file, "---@class Engine.GameObject: Engine.Object\n---@field name string\n"))
        << file.substr(0, 2000);
    EXPECT_TRUE(
        has(file, "---@param a1 string\n---@return Engine.GameObject?\nfunction Engine.GameObject.Find(a1) end\n"));
    // Matches just the first two key names, so keys added later in the list do not break the test.
    EXPECT_TRUE(std::regex_search(file, std::regex("---@alias KeyName \"backspace\"\\|\"tab\"\\|")));
    EXPECT_TRUE(
        has(file, "---@alias Engine.Application.LogCallback.Function fun(a1: string, a2: string, a3: integer)\n"));
    EXPECT_TRUE(has(file, "---@class Vector3\n---@field x number\n---@field y number\n---@field z number\n"));

    const std::string luarc = engine::FileSystem::readFile(game.root() + "/.luarc.json");
    EXPECT_TRUE(has(luarc, "\"runtime.version\": \"LuaJIT\"")) << luarc;
    EXPECT_TRUE(has(luarc, "\"workspace.library\": [\".gameclient\"]")) << luarc;
    const std::string luacheck = engine::FileSystem::readFile(game.root() + "/.luacheckrc");
    // The quotes and the comma belong to the text searched for, so an entry has to match whole and
    // not as part of a longer name. Three names must be listed, and coroutine must not be.
    for (const char* global : {"\"Engine\",", "\"UpdateBeat\",", "\"Vector3\",", "\"coroutine\","}) {
        if (std::string(global) == "\"coroutine\",") {
            EXPECT_FALSE(has(luacheck, global)) << "Lua's own libraries come from std = \"luajit\"";
        } else {
            EXPECT_TRUE(has(luacheck, global)) << global << "\n" << luacheck;
        }
    }
    EXPECT_TRUE(has(luacheck, "globals = {\n")) << luacheck;
    EXPECT_TRUE(has(luacheck, "  \"Main\",\n")) << luacheck;
}

} // namespace
