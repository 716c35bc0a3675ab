// Windows outlive a restart of the scripts, and with them what the discarded scripts tied to their
// widgets.
#include <gtest/gtest.h>

#include "WindowGame.h"
#include "platform/engine/Engine.h"
#include "startup/LuaClient.h"

namespace windows {

namespace {

using namespace windowgame;

bool scriptsRunAgain(WindowGame& game) {
    const startup::LuaClient* client = startup::LuaClient::Instance(game.fx.engine());
    return client && client->luaState() && !client->restarting();
}

// After Util.ReStart clicks, toggles, drags and a running number animation reach functions of the
// discarded state: they are dropped without a call and without an error. A function the scripts
// removed themselves is still refused, as it was before the restart.
TEST(RestartedViewsTest, WidgetFunctionsOfTheDiscardedScriptsAreDroppedQuietly) {
    WindowGame game;
    ASSERT_TRUE(game.runUntil("soundReady"));
    game.openWindow("ShopPanel");
    game.run(R"(
        local view = views.ShopPanel
        local function note() end
        view:AddButtonClick(child('ShopPanel', 'Buy'), note)
        child('ShopPanel', 'Sell'):GetComponent('Button'):AddClickListener(note)
        view:AddToggleValueChanged(child('ShopPanel', 'Music'), note)
        view:AddEndDrag(child('ShopPanel', 'Gem'), note)
        child('ShopPanel', 'Slot'):GetComponent('WidgetForDrag').EndDragDelegate = WidgetForDrag.Vector2Delegate(note)
        view:AddNumberAnimation(note, 0, 100, 1, note)
        Util.ReStart())");
    ASSERT_TRUE(game.fx.runUntil([&game] { return scriptsRunAgain(game); }, 200));
    const std::size_t errorsBefore = game.engine().errorCount();
    for (const engine::Vector2 at : {buy, sell, music}) {
        game.click(at);
        game.fx.frame();
    }
    game.drag(gem, background);
    game.drag(slot, background);
    game.fx.advance(1.5);
    EXPECT_EQ(game.engine().errorCount(), errorsBefore);
    EXPECT_FALSE(game.log.contains("released Lua function")) << game.log.messages().back();

    game.run(
        "local view = views.ShopPanel or "
        "Engine.GameObject.Find('Canvas/layer2/ShopPanel'):GetComponent('UILuaBehaviour') "
        "local buy = Engine.GameObject.Find('Canvas/layer2/ShopPanel/Buy') "
        "view:AddButtonClick(buy, function() end) view:RemoveClick(buy)");
    game.click(buy);
    game.fx.frame();
    EXPECT_EQ(game.engine().errorCount(), errorsBefore + 1);
    EXPECT_TRUE(game.log.contains("attempt to call a released Lua function reference"));
}

} // namespace

} // namespace windows
