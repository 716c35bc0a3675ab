#include "startup/LuaConst.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Engine.h"

namespace startup {

namespace {

TEST(LuaConstTest, ValuesComeFromTheEngineLocations) {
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
}

TEST(LuaConstTest, EachEngineStartsFromItsOwnLocationsAndDefaults) {
    std::optional<engine::Engine> first(std::in_place, engine::EngineConfig{"/p", "/s", "/app"});
    LuaConst::zip() = false;
    LuaConst::luaResDir() = "/elsewhere";
    first.reset();
    engine::Engine second(engine::EngineConfig{"/q", "/t", "/other"});
    EXPECT_TRUE(LuaConst::zip());
    EXPECT_EQ(LuaConst::luaResDir(), "/q/Android/Lua");
    EXPECT_EQ(LuaConst::luaDir(), "/other/Lua");
}

TEST(LuaConstTest, NeedsARunningEngine) {
    EXPECT_THROW(LuaConst::zip(), std::logic_error);
}

} // namespace

} // namespace startup
