// The UI toolkit's types and the drag widget as scripts see them: reading and setting what
// windows need, listeners made from Lua functions, and pointer input from the event system.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestMedia.h"
#include "UiScriptFixture.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/events/PointerRouter.h"

namespace windows {

namespace {

// On the 1280 × 720 canvas: Ok (x 590–690, y 310–410), Check (x 290–390, y 310–410, its Mark shown
// while on), Gem (x 890–990, y 310–410; can be dragged) and Slot (x 890–990, y 60–160).
const char* const window = R"({
  "name": "Window",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Title", "transform": {"type": "UiTransform", "anchoredPosition": [0, 300]},
     "components": [{"type": "Text", "text": "Old"}]},
    {"name": "Ok", "transform": {"type": "UiTransform"},
     "components": [{"type": "Image", "sprite": {"asset": "a"}}, {"type": "Button"}]},
    {"name": "Check", "transform": {"type": "UiTransform", "anchoredPosition": [-300, 0]},
     "components": [{"type": "Image"}, {"type": "Toggle", "onGraphic": "Mark"}],
     "children": [{"name": "Mark", "transform": {"type": "UiTransform"},
                   "components": [{"type": "Image", "pointerTarget": false}]}]},
    {"name": "Gem", "transform": {"type": "UiTransform", "anchoredPosition": [300, 0]},
     "components": [{"type": "Image", "sprite": {"asset": "b"}}, {"type": "WidgetForDrag", "matching": "gem"}]},
    {"name": "Slot", "transform": {"type": "UiTransform", "anchoredPosition": [300, -250]},
     "components": [{"type": "Image", "sprite": {"asset": "a"}}, {"type": "WidgetForDrag", "drag": false,
       "matching": "gem"}]}
  ]})";

// Handles stay in globals so that the chunks run by the tests can reach them; only the lookup
// helper is local to Main.
const char* const main = R"(
function Main()
    Art = OpenBundle("window")
    Win = Art:LoadAsset("Window"):Spawn(Engine.GameObject.Find("Canvas"))
    local function find(path, type) return Win.transform:Find(path):GetComponent(type) end
    Title, Ok, OkImage = find("Title", "Text"), find("Ok", "Button"), find("Ok", "Image")
    Check = find("Check", "Toggle")
    Gem, Slot = find("Gem", "WidgetForDrag"), find("Slot", "WidgetForDrag")
end
)";

class UiTypesScriptTest : public ::testing::Test {
protected:
    // The two pictures differ in size so that a sprite's width tells them apart: 2 is "a", 3 is
    // "b". The sprite checks below depend on that.
    UiScriptFixture ui{{{"window/Window.template", window},
                        {"window/a.png", testmedia::png(2, 2)},
                        {"window/b.png", testmedia::png(3, 3)}},
                       main};
    ui::PointerRouter& router() { return ui::PointerRouter::of(ui.host.fx.engine()); }
    // Press and release at one point, which a button or toggle takes as a click.
    void tap(engine::Vector2 at) {
        router().press(at);
        router().release(at);
    }
};

// A window's frame as a script slices it: the 9 × 9 sprite has borders of 3 on every side
// (bundle.json, through bundletool).
TEST(SlicedImageScriptTest, AScriptSlicesAnImageAndReadsTheSpritesBorders) {
    // The borders are listed as left, bottom, right, top: 3, 2, 1 and 4. Of the 9 pixels, that
    // leaves a middle 5 wide and 3 high, so no slice is empty. Four different values also show up
    // any mix-up of sides.
    UiScriptFixture ui{
        {{"frame/Frame.template", R"({"name": "Frame", "transform": {"type": "UiTransform", "sizeDelta": [300, 200]},
                                                     "components": [{"type": "Image", "sprite": {"asset": "edge"}}]})"},
         {"frame/edge.png", testmedia::png(9, 9)},
         {"frame/bundle.json", R"({"sprites": {"edge.png": {"borders": [3, 2, 1, 4]}}})"}},
        R"(
function Main()
    Win = OpenBundle("frame"):LoadAsset("Frame"):Spawn(Engine.GameObject.Find("Canvas"))
    FrameImage = Win:GetComponent("Image")
end
)"};
    // Counts the quads of the whole screen, read afresh at each call. It stands for the image
    // alone only because the frame is the one thing drawn in this test.
    const auto quads = [&] {
        const auto list = ui::DrawList::ofScreen(ui.host.fx.engine());
        return std::count_if(list.items.begin(), list.items.end(),
                             [](const ui::DrawItem& i) { return std::holds_alternative<ui::QuadItem>(i); });
    };
    EXPECT_EQ(ui.eval("FrameImage.drawKind .. ',' .. tostring(FrameImage.fillCentre)"), "simple,true");
    EXPECT_EQ(quads(), 1);
    ui.run(R"(
        FrameImage.drawKind = "sliced"
        FrameImage.fillCentre = false
    )");
    EXPECT_EQ(ui.eval("FrameImage.drawKind .. ',' .. tostring(FrameImage.fillCentre)"), "sliced,false");
    // Slicing cuts the image into 3 × 3 = 9 quads, and the unfilled centre takes one away.
    EXPECT_EQ(quads(), 8) << "the frame without its centre";
    const auto s = [&](const char* side) { return ui.eval(std::string("FrameImage.sprite.") + side); };
    // The four digits are joined as text in the order of bundle.json, so "3214" checks each side
    // against its own entry.
    EXPECT_EQ(s("borderLeft") + s("borderBottom") + s("borderRight") + s("borderTop"), "3214");
    const std::string refused = ui.errorOf("FrameImage.drawKind = 'mosaic'");
    EXPECT_NE(refused.find("an image's draw kind is \"simple\", \"sliced\", \"tiled\", not \"mosaic\""),
              std::string::npos)
        << refused;
    EXPECT_NE(ui.errorOf("FrameImage.sprite.borderLeft = 1"), "<no error>") << "borders are read-only";
    // The refused name raised an error before anything was changed, so the earlier kind still
    // holds.
    EXPECT_EQ(ui.eval("FrameImage.drawKind"), "sliced");
}

TEST_F(UiTypesScriptTest, ScriptsReadAndSetWhatWindowsShow) {
    // The wrong name is tried inside pcall, whose second result is the error message; the
    // alignment set before it must survive, as the next check shows.
    ui.run(R"(
        Title.text = "Shop"
        Title.color = Color.New(1, 0, 0, 0.5)
        Title.alignment = "center"
        OkImage.sprite = Art:LoadAsset("b")
        wrongAlignment = select(2, pcall(function() Title.alignment = "middle" end))
    )");
    EXPECT_EQ(ui.eval("Title.text .. ',' .. Title.color.r .. ',' .. Title.color.a .. ',' .. Title.alignment"),
              "Shop,1,0.5,center");
    // The image began with "a", 2 wide, so a width of 3 proves the new sprite is in place.
    EXPECT_EQ(ui.eval("OkImage.sprite.width"), "3");
    EXPECT_NE(ui.eval("wrongAlignment").find("no text alignment is named \"middle\""), std::string::npos);
    // The template gives Ok no size, so 100 is the default, and the rectangle's width agrees with
    // it.
    EXPECT_EQ(ui.eval("tostring(Ok.uiTransform.sizeDelta.x) .. ',' .. Ok.uiTransform.rect.width"), "100,100");
    // Both ways to the transform must give the same Lua value, or scripts could not compare them
    // or use them as table keys.
    EXPECT_EQ(ui.eval("Ok.uiTransform == Ok.transform"), "true") << "one handle per object";
    EXPECT_EQ(ui.eval("tostring(Engine.Canvas.WillDraw(function() end))"), "WillDraw")
        << "the canvas's kind sits in its class";
    // Assigning nil takes the sprite off the image, and reading it back gives nil and not an empty
    // handle.
    ui.run("OkImage.sprite = nil");
    EXPECT_EQ(ui.eval("OkImage.sprite"), "nil");
}

// The sprite a sprite load hands to a script is one an image can keep: it outlives the atlas
// bundle, which goes soon after the load.
TEST_F(UiTypesScriptTest, ASpriteFromTheAssetManagerStaysOnTheImage) {
    // The load is asked for only after the manager has finished its start, which the coroutine
    // waits for. The callback gives the sprite to the image and keeps no reference of its own.
    ui.run(R"(
        local am = AssetManager.instance
        coroutine.start(function()
            coroutine.www(am:WaitInit())
            am:LoadAssetSpriteAsync("window", "b", function(sprite) OkImage.sprite = sprite end)
        end)
    )");
    // The width is 2 from the template until the callback runs, so reaching 3 marks the end of the
    // load.
    ASSERT_TRUE(ui.host.fx.runUntil([&] { return ui.eval("OkImage.sprite.width") == "3"; }, 120));
    ui.host.fx.advance(3);
    // Lua frees an object that has a finalizer only in the cycle after the one that ran it, hence
    // two collections. After them the image has to hold the sprite by itself.
    ui.run("collectgarbage() collectgarbage()");
    EXPECT_EQ(ui.eval("OkImage.sprite.width"), "3");
}

TEST_F(UiTypesScriptTest, ClickListenersAreUiEventActionsMadeFromLuaFunctions) {
    // A listener can be a plain function or an EventAction made from a function and a table; the
    // table is passed as the first argument, which is how the second one reads its tag "s".
    ui.run(R"(
        clicks = ""
        function OnOk() clicks = clicks .. "f" end
        Ok:AddClickListener(OnOk)
        Ok:AddClickListener(Engine.Events.EventAction(function(self) clicks = clicks .. self.tag end, {tag = "s"}))
    )");
    tap({640, 360});
    // Listeners are called in the order they were added.
    EXPECT_EQ(ui.eval("clicks"), "fs");
    // A button that is not interactable keeps its listeners but does not call them on a click.
    ui.run("Ok.interactable = false");
    tap({640, 360});
    EXPECT_EQ(ui.eval("clicks .. ',' .. Ok.state"), "fs,disabled");
    // The listener is removed by passing the same function again, so a script must keep a
    // reference to it; an equal but new function would be another value. Only the tagged listener
    // is left to add its "s".
    ui.run("Ok.interactable = true Ok:RemoveClickListener(OnOk)");
    tap({640, 360});
    EXPECT_EQ(ui.eval("clicks .. ',' .. Ok.clickListenerCount"), "fss,1");
    // Click from a script goes to the listeners too, and with none left it changes nothing.
    ui.run("Ok:ClearClickListeners() Ok:Click()");
    EXPECT_EQ(ui.eval("clicks .. ',' .. Ok.clickListenerCount"), "fss,0");
}

TEST_F(UiTypesScriptTest, TogglesTellTheirListenersOfChanges) {
    // Setting the state tells the listener, the quiet setter does not: one "true;" is recorded
    // although the toggle ends up off.
    ui.run(R"(
        seen = ""
        function OnChange(on) seen = seen .. tostring(on) .. ";" end
        Check:AddChangeListener(OnChange)
        Check.on = true
        Check:SetOnQuietly(false)
    )");
    EXPECT_EQ(ui.eval("seen .. tostring(Check.on)"), "true;false");
    // The middle of Check, where its Mark also lies; the Mark is no pointer target, so it does not
    // take the click from the toggle.
    tap({340, 360});
    EXPECT_EQ(ui.eval("seen .. tostring(Check.on)"), "true;true;true") << "a click flips it";
    // The same function value is given back for removal, so switching the toggle off adds no
    // entry.
    ui.run("Check:RemoveChangeListener(OnChange) Check.on = false");
    EXPECT_EQ(ui.eval("seen .. Check.changeListenerCount"), "true;true;0");
}

TEST_F(UiTypesScriptTest, TheDragWidgetsFieldsAndHandlerFromScripts) {
    EXPECT_EQ(ui.eval("tostring(Gem.drag) .. ',' .. Gem.matching .. ',' .. tostring(Slot.drag)"), "true,gem,false");
    ui.run(R"(
        Gem.EndDragDelegate = WidgetForDrag.Vector2Delegate(function(at) ended = at end)
        kind = tostring(Gem.EndDragDelegate)
    )");
    EXPECT_EQ(ui.eval("kind"), "Vector2Delegate");
    // The drag starts on Gem's centre, moves off in two steps and ends on Slot's centre, so the
    // release is both a drop on Slot and the end of Gem's drag.
    router().press({940, 360});
    router().move({940, 300});
    router().move({940, 110});
    router().release({940, 110});
    // The handler gets the point of release, not the start or the distance moved.
    EXPECT_EQ(ui.eval("ended.x .. ',' .. ended.y"), "940,110");
    // Both widgets have the matching text "gem", so Slot's picture changes from "a" (2 wide) to
    // Gem's "b" (3 wide).
    EXPECT_EQ(ui.eval("Slot.transform:GetComponent('Image').sprite.width"), "3") << "matched, it took the gem's sprite";

    // Here the handlers are called directly with an event made in Lua, and the delegate is a bare
    // function this time. Slot first gets "a" back; otherwise it would still show Gem's sprite and
    // a wrong match would go unseen.
    ui.run(R"(
        Gem.matching = nil
        Gem.EndDragDelegate = function(at) ended = at end
        local e = Engine.UI.PointerEvent.New()
        e.position = Vector2.New(5, 6)
        e.dragObject = Gem.gameObject
        Slot.transform:GetComponent('Image').sprite = Art:LoadAsset("a")
        Slot:OnDrop(e)
        Gem:OnEndDrag(e)
        stillA = Slot.transform:GetComponent('Image').sprite.width
    )");
    // The count covers the whole test, so it also shows that the matching drop before it logged no
    // failure.
    EXPECT_EQ(ui.host.log.count("信息匹配失败"), 1u) << "an absent text matches no text";
    // A width of 2 means the drop left Slot's sprite alone, while the end of the drag is still
    // reported, with the event's own position 5, 6.
    EXPECT_EQ(ui.eval("stillA .. ',' .. ended.x .. ',' .. ended.y .. ',' .. tostring(Gem.matching)"), "2,5,6,nil");
}

} // namespace

} // namespace windows
