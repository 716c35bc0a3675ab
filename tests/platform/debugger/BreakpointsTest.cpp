/*
 * Checks how breakpoints set by file path are found again from the chunk names that Lua reports.
 * Each test fills a Breakpoints object through set, keeps the ids it returns and compares them
 * with what at gives for a chunk and line. The anyOnLine checks cover the question of a line
 * alone, whatever the file.
 */
#include "platform/debugger/Breakpoints.h"

#include <gtest/gtest.h>

namespace debugger {
namespace {

// Keeps the order in which at returns its hits, so a case can compare against a plain list; an
// empty list means that no breakpoint matches.
std::vector<int> idsAt(const Breakpoints& b, const char* chunk, int line) {
    std::vector<int> ids;
    for (const auto& hit : b.at(chunk, line)) ids.push_back(hit.id);
    return ids;
}

// The leading @ or =, a lua/ prefix, backslashes and a missing .lua must make no difference:
// "@lua/demo/Game.lua", "@demo\Game.lua" and "@demo/Game" all lead to demo/Game.lua.
TEST(BreakpointsTest, AChunkFindsTheBreakpointsOfItsScriptsFile) {
    Breakpoints b("/game/lua/");
    const auto main = b.set("/game/lua/Main.lua", {{4, ""}, {9, "n > 2"}});
    const auto game = b.set("/game/lua/demo/Game.lua", {{4, ""}});
    const auto elsewhere = b.set("/copy/of/demo/Lobby.lua", {{12, ""}});
    const struct {
        const char* chunk;
        int line;
        std::vector<int> ids;
    } cases[] = {
        {"@lua/Main.lua", 4, {main[0].id}},
        {"@lua/demo/Game.lua", 4, {game[0].id}},
        {"@Main.lua", 4, {main[0].id}},
        {"@Main", 9, {main[1].id}},
        {"@demo/Game", 4, {game[0].id}},
        {"@demo\\Game.lua", 4, {game[0].id}},
        {"@Game", 4, {}}, // another script of that file name
        {"@demo/Game", 9, {}},
        // A path outside the folder: whatever script its end spells, whole names only.
        {"@demo/Lobby", 12, {elsewhere[0].id}},
        {"@Lobby", 12, {elsewhere[0].id}},
        {"@obby", 12, {}},
        {"=Main.lua", 4, {main[0].id}},
        {"", 4, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(idsAt(b, c.chunk, c.line), c.ids) << c.chunk << ":" << c.line;
    EXPECT_EQ(main[1].condition, "n > 2");
    EXPECT_TRUE(b.anyOnLine(4));
    EXPECT_TRUE(b.anyOnLine(12));
    EXPECT_FALSE(b.anyOnLine(5));
    // Numbers below zero or far past the last breakpoint must answer false as well.
    EXPECT_FALSE(b.anyOnLine(-1));
    EXPECT_FALSE(b.anyOnLine(1000));
}

TEST(BreakpointsTest, SettingAFileReplacesItsBreakpointsAndNoneClearsIt) {
    // The folder is given without its final slash here, and chunks must still match.
    Breakpoints b("/game/lua");
    b.set("/game/lua/Main.lua", {{4, ""}});
    const auto again = b.set("/game/lua/Main.lua", {{6, ""}});
    EXPECT_TRUE(idsAt(b, "@Main", 4).empty());
    EXPECT_EQ(idsAt(b, "@Main", 6), std::vector<int>{again[0].id});
    EXPECT_FALSE(b.anyOnLine(4));
    b.set("/game/lua/Main.lua", {});
    EXPECT_TRUE(b.empty());
    EXPECT_FALSE(b.anyOnLine(6));
}

TEST(BreakpointsTest, ScriptsAreShownAsFilesOfTheScriptFolder) {
    EXPECT_EQ(Breakpoints("/game/lua/").fileOf("demo/Game"), "/game/lua/demo/Game.lua");
    // With no script folder the path stays relative.
    EXPECT_EQ(Breakpoints().fileOf("demo/Game"), "demo/Game.lua");
    EXPECT_EQ(Breakpoints::scriptOfChunk("@Main.lua"), "Main");
    EXPECT_EQ(Breakpoints::scriptOfChunk("@lua/net/proto/Login.lua"), "net/proto/Login");
    EXPECT_EQ(Breakpoints::scriptOfChunk("@net/proto/Login"), "net/proto/Login");
}

} // namespace
} // namespace debugger
