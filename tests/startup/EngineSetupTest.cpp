#include "startup/EngineSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptHostFixture.h"
#include "ScriptTree.h"
#include "platform/engine/Engine.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/Toolkit.h"
#include "platform/web/TransferDriver.h"
#include "startup/LuaClient.h"
#include "startup/LuaConst.h"

namespace startup {

namespace {

// A game that keeps every kind of engine service busy: a looping tween, a file fetch in a
// coroutine, the single connection object and a profiler name.
const char* const busyMain = R"(
    function Main()
        value = 0
        Tween.Tweens.To(Tween.Core.Getter_double(function() return value end),
                        Tween.Core.Setter_double(function(v) value = v end), 1, 0.1):SetLoops(-1)
        coroutine.start(function()
            local fetch = Engine.WebFetch.New(Engine.Application.streamingAssetsPath .. "/version.txt")
            coroutine.www(fetch)
            fetched = fetch.text
        end)
        client = Singleton_ZeRedido_NetClient.GetInstance()
        LuaProfiler.GetID(NAME)
    end)";

std::unique_ptr<ScriptHostFixture> busyGame(const std::string& name) {
    auto game = std::make_unique<ScriptHostFixture>();
    ScriptTree tree;
    tree.script("lua", "Main.lua.bytes", "NAME = '" + name + "'\n" + busyMain);
    game->builtinScripts(tree);
    game->addHost();
    return game;
}

TEST(EngineSetupTest, AskingBeforeTheSetUpNamesWhatIsMissing) {
    testsupport::EngineFixture bare;
    EXPECT_THROW(tween::TweenRunner::of(bare.engine()), engine::ServiceMissing);
    EXPECT_THROW(ui::Toolkit::of(bare.engine()), engine::ServiceMissing);
    EXPECT_THROW(web::TransferDriver::of(bare.engine()), engine::ServiceMissing);
    EXPECT_THROW(LuaConst::of(bare.engine()), engine::ServiceMissing);
    EXPECT_EQ(bare.engine().services().count(), 0u) << "asking made none of them";
}

// Two engines set up as the runner sets one up, with their scripts running side by side, go in
// either order; the one left runs on with its own services (the sanitizer build holds the rest).
TEST(EngineSetupTest, TwoSetUpEnginesRunSideBySideAndGoInEitherOrder) {
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "the first engine goes first" : "the second engine goes first");
        auto first = busyGame("first");
        auto second = busyGame("second");
        for (int i = 0; i < 10; ++i) {
            first->fx.frame();
            second->fx.frame();
        }
        EXPECT_EQ(first->eval("fetched"), "1.0.0\n");
        EXPECT_EQ(second->eval("fetched"), "1.0.0\n");
        EXPECT_EQ(first->eval("LuaProfiler.list[1]"), "first") << "each engine keeps its own names";
        EXPECT_EQ(second->eval("LuaProfiler.list[1]"), "second");
        EXPECT_EQ(first->eval("client == Singleton_ZeRedido_NetClient.GetInstance()"), "true");
        EXPECT_NE(&LuaConst::of(first->fx.engine()), &LuaConst::of(second->fx.engine()));
        std::unique_ptr<ScriptHostFixture>& goes = firstGoesFirst ? first : second;
        std::unique_ptr<ScriptHostFixture>& stays = firstGoesFirst ? second : first;
        goes.reset();
        const std::string before = stays->eval("value");
        for (int i = 0; i < 3; ++i) stays->fx.frame();
        EXPECT_NE(stays->eval("value"), before) << "the engine left runs its tweens on";
        EXPECT_NE(LuaClient::Instance(stays->fx.engine()), nullptr);
        stays.reset();
    }
}

} // namespace

} // namespace startup
