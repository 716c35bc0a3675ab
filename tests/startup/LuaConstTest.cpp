#include "startup/LuaConst.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace {

TEST(LuaConstTest, ValuesComeFromTheEngineLocations) {
    LuaConst::reset();
    engine::Engine e(engine::EngineConfig{"/p", "/s", "/app"});
    EXPECT_EQ(LuaConst::luaDir(), "/app/Lua");
    EXPECT_EQ(LuaConst::protoFileDir(), "/s");
    EXPECT_TRUE(LuaConst::zip());
    EXPECT_EQ(LuaConst::osDir(), "Android");
    EXPECT_EQ(LuaConst::luaResDir(), "/p/Android/Lua");
    EXPECT_EQ(LuaConst::zbsDir(), "/p/Android/Lua/mobdebug/");
    EXPECT_TRUE(LuaConst::openLuaSocket());
    EXPECT_FALSE(LuaConst::openLuaDebugger());
    LuaConst::zip() = false;
    EXPECT_FALSE(LuaConst::zip()) << "scripts may change the switches";
    LuaConst::reset();
    EXPECT_TRUE(LuaConst::zip());
    LuaConst::reset();
}

} // namespace
