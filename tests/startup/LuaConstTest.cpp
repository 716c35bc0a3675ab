/*
 * Installs the script constants on engines made from plain path strings and checks that the
 * directories are derived from those paths, that each engine keeps a set of its own, and that
 * asking before the install throws.
 */
#include "startup/LuaConst.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace startup {

namespace {

TEST(LuaConstTest, ValuesComeFromTheEngineLocations) {
    engine::Engine e(engine::EngineConfig{"/p", "/s", "/app"});
    LuaConst& c = LuaConst::install(e);
    EXPECT_EQ(c.luaDir, "/app/Lua");
    EXPECT_EQ(c.protoFileDir, "/s");
    EXPECT_TRUE(c.zip);
    EXPECT_EQ(c.osDir, "Android");
    EXPECT_EQ(c.luaResDir, "/p/Android/Lua");
    EXPECT_EQ(c.zbsDir, "/p/Android/Lua/mobdebug/");
    EXPECT_TRUE(c.openLuaSocket);
    EXPECT_FALSE(c.openLuaDebugger);
    EXPECT_EQ(&LuaConst::of(e), &c);
}

TEST(LuaConstTest, EachEngineHasItsOwnFromItsOwnLocations) {
    engine::Engine first(engine::EngineConfig{"/p", "/s", "/app"});
    engine::Engine second(engine::EngineConfig{"/q", "/t", "/other"});
    // One value of the first set is changed before the second install and one after it, so sharing
    // between the engines would show in either order.
    LuaConst::install(first).zip = false;
    LuaConst::install(second);
    LuaConst::of(first).luaResDir = "/elsewhere";
    EXPECT_TRUE(LuaConst::of(second).zip);
    EXPECT_EQ(LuaConst::of(second).luaResDir, "/q/Android/Lua");
    EXPECT_EQ(LuaConst::of(second).luaDir, "/other/Lua");
}

TEST(LuaConstTest, AskingBeforeTheSetUpIsAnError) {
    engine::Engine e(engine::EngineConfig{"/p", "/s", "/app"});
    // `of` looks up what `install` made and makes nothing itself.
    EXPECT_THROW(LuaConst::of(e), engine::ServiceMissing);
}

} // namespace

} // namespace startup
