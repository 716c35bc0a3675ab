/*
 * Builds a small game out of content written in code, starts it and lets tests steer it through
 * Lua and the pointer. The constructor writes the sources, builds them into the engine's built-in
 * folder, spoils one bundle, and steps frames until the Lua client is initialised. From then on
 * run() and eval() work on the client's main Lua state, and runUntil() polls a Lua condition there
 * while frames pass. With the default script, windows enter the Lua tables `windows` and `views`
 * at their Start event, which is what openWindow() waits for. click() and drag() feed the engine's
 * pointer router and step no frames themselves.
 */
#include "WindowGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "FirstScene.h"
#include "TestMedia.h"
#include "platform/audio/SoundDevice.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/lua/LuaState.h"
#include "platform/ui/events/PointerRouter.h"
#include "platform/ui/TemplateFactories.h"
#include "startup/LuaClient.h"
#include "windows/WidgetFactories.h"

namespace windows {

namespace {

// A constant level is easy to find again in rendered sound: 0.25 × 32768 gives samples of 8192.
// The 4400 sample frames hold two samples each, 8800 in all, and last about 92 ms at 48000 Hz, a
// little over nine game frames. The level has to stay below 1, since 32768 does not fit into 16
// bits.
std::string clickSound() {
    const auto level = static_cast<std::int16_t>(std::lround(WindowGame::clickLevel * 32768));
    return testmedia::wav(2, 48000, std::vector<std::int16_t>(WindowGame::clickFrames * 2, level));
}

// A button or toggle square with a text label in the title font.
std::string labelled(const std::string& name, int x, int y, const std::string& widget, const std::string& extra = "") {
    // `extra` is pasted inside the widget's component object right after its type, so it has to
    // begin with a comma. Nothing is escaped, so the name must not hold quotes or backslashes. The
    // label's anchors span its parent with a size delta of zero, so it fills the whole 160 × 80
    // square.
    return R"({"name": ")" + name + R"(", "transform": {"type": "UiTransform", "position": [)" + std::to_string(x) +
           ", " + std::to_string(y) + R"(, 0], "sizeDelta": [160, 80]},
      "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "button"}}, {"type": ")" +
           widget + "\"" + extra + R"(}],
      "children": [{"name": "Label", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]},
                    "components": [{"type": "Text", "text": ")" +
           name + R"(", "font": {"bundle": "font_main", "asset": "title"}, "alignment": "center"}]}]})";
}

// The root's position and scale are deliberately odd, and the opened window is expected not to
// show them: Buy, 150 left of the centre, is at 640 - 150 = 490 and not at a halved or shifted
// place. Toggle's "onGraphic" is the name of a child, so Check has to keep its name. Gem and Slot
// share the text "gold", so a drop of one on the other matches.
const std::string shopPanel = R"({
  "name": "ShopPanel",
  "transform": {"type": "UiTransform", "position": [120, -40, 5], "scale": [0.5, 0.5, 1], "sizeDelta": [600, 500]},
  "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "frame"}, "pointerTarget": false}],
  "children": [
    {"name": "Title", "transform": {"type": "UiTransform", "position": [0, 200, 0], "sizeDelta": [400, 60]},
     "components": [{"type": "Text", "text": "Shop", "font": {"bundle": "font_main", "asset": "title"}, "fontSize": 36,
       "pointerTarget": false},
                    {"type": "Outline", "color": [0, 0, 0, 1]}]},
    {"name": "Gold", "transform": {"type": "UiTransform", "position": [-250, 200, 0], "sizeDelta": [10, 10]},
     "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "icon_gold"},
       "pointerTarget": false}]},
    )" + labelled("Buy", -150, 0, "Button") +
                              R"(,
    )" + labelled("Sell", 150, 0, "Button") +
                              R"(,
    {"name": "Music", "transform": {"type": "UiTransform", "position": [0, -150, 0], "sizeDelta": [60, 60]},
     "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "button"}}, {"type": "Toggle",
       "onGraphic": "Check"}],
     "children": [{"name": "Check", "transform": {"type": "UiTransform", "sizeDelta": [40, 40]},
                   "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "check"},
                     "pointerTarget": false}]}]},
    {"name": "Plain", "transform": {"type": "UiTransform", "position": [0, 150, 0], "sizeDelta": [60, 60]},
     "components": [{"type": "Image"}]},
    {"name": "Gem", "transform": {"type": "UiTransform", "position": [-250, -150, 0], "sizeDelta": [60, 60]},
     "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "icon_gold"}},
                    {"type": "WidgetForDrag", "drag": true, "matching": "gold"}]},
    {"name": "Slot", "transform": {"type": "UiTransform", "position": [250, -150, 0], "sizeDelta": [60, 60]},
     "components": [{"type": "Image"}, {"type": "WidgetForDrag", "drag": false, "matching": "gold"}]}
  ]})";

// Also the source of brokenpanel, whose built file is overwritten afterwards.
const char* const tipPanel = R"({"name": "TipPanel", "transform": {"type": "UiTransform", "sizeDelta": [200, 100]},
  "components": [{"type": "Image", "color": [1, 1, 0.8, 1]}]})";

const char* const clickTemplate = R"({"name": "sound_click", "components": [
  {"type": "SoundSource", "clip": {"asset": "click"}, "loop": false, "volume": 1.0, "playAtStart": false}]})";

} // namespace

// `soundReady` stays nil until the load is through, so a test can wait for it with
// runUntil("soundReady"). Start fills `windows` and `views` before its event is appended, so a
// test that sees the event can use both tables at once.
const char* const WindowGame::recordingMain = R"(
events, windows, views = {}, {}, {}

function Main()
    -- The click sound loaded ahead, so that a click is heard in its own frame.
    coroutine.start(function()
        coroutine.www(AudioManager.instance:LoadAudioSource("sound_click"))
        soundReady = true
    end)
end

function uiFuncCall(event, view)
    if event == "Start" then
        windows[view.name] = view
        views[view.name] = view:GetComponent("UILuaBehaviour")
    end
    events[#events + 1] = event .. ":" .. tostring(view)
end

-- The child object at a path below a window.
function child(window, path)
    return windows[window].transform:Find(path).gameObject
end
)";

// `device` and `sound` are bound to the engine inside `fx`. Members are made in the order the
// class declares them, so `fx` has to stay declared ahead of both.
WindowGame::WindowGame(const std::string& mainLua, const std::map<std::string, std::string>& extra)
    : device(audio::SoundDevice::of(fx.engine())), sound(device) {
    content.write("atlas_main/icon_gold.png", testmedia::png(24, 16, 0xffd700ffu));
    content.write("atlas_main/button.png", testmedia::png(16, 16, 0x3060c0ffu));
    content.write("atlas_main/check.png", testmedia::png(8, 8, 0x20a020ffu));
    content.write("atlas_main/frame.png", testmedia::png(32, 32, 0x404040ffu));
    content.write("font_main/title.ttf", testmedia::font("Title"));
    content.write("shoppanel/ShopPanel.template", shopPanel);
    content.write("tippanel/TipPanel.template", tipPanel);
    // The children's names tell which of the two templates a window was made from. The listed
    // order is the reverse of the alphabetical one, so a test can tell whether bundle.json was
    // followed.
    content.write("twopanel/First.template", R"({"name": "First", "children": [{"name": "FromFirst"}]})");
    content.write("twopanel/Second.template", R"({"name": "Second", "children": [{"name": "FromSecond"}]})");
    content.write("twopanel/bundle.json", R"({"order": ["Second.template", "First.template"]})");
    content.write("iconpanel/icon.png", testmedia::png(4, 4));
    content.write("brokenpanel/BrokenPanel.template", tipPanel);
    content.write("oddpanel/OddPanel.template", R"({"name": "OddPanel", "components": [{"type": "NoSuchWidget"}]})");
    content.write("sound_click/click.wav", clickSound());
    content.write("sound_click/sound_click.template", clickTemplate);
    content.write("lua/Main.lua", mainLua);
    content.write(extra);
    // Some windows are broken on purpose (an unknown widget type): the build does not check them.
    content.buildInto(fx.builtin().path(), testsupport::GameSource::Checks::Off);
    // Has to follow the build, which packs a sound bundle to this same path.
    fx.builtin().write("data/brokenpanel", "this is no bundle");

    // The scene is started by its build index, so it has to be registered under it first.
    FirstScene::registerWith(fx.engine());
    fx.engine().startFirstScene(FirstScene::kBuildIndex);
    // At most 60 frames, 0.6 s of game time. The client may not exist in the first of them, so its
    // instance is tested before it is asked.
    fx.runUntil(
        [this] {
            return startup::LuaClient::Instance(fx.engine()) && startup::LuaClient::Instance(fx.engine())->bInited();
        },
        60);
}

WindowGame::~WindowGame() = default;

// The assertion leaves only this function: without a state the test is marked as failed but goes
// on. The "=" in the chunk name makes Lua show it as plain "test" in error messages.
void WindowGame::run(const std::string& lua) const {
    lua::LuaState* state = startup::LuaClient::GetMainState(fx.engine());
    ASSERT_NE(state, nullptr);
    state->doString(lua, "=test");
}

// The text is wrapped in tostring(), so it has to be an expression; a statement would not compile.
// Without a state the answer is "<no state>", which runUntil() takes as a condition not yet met.
std::string WindowGame::eval(const std::string& expression) const {
    lua::LuaState* state = startup::LuaClient::GetMainState(fx.engine());
    if (!state) return "<no state>";
    return state->eval<std::string>("return tostring(" + expression + ")");
}

// Only the value true counts. Lua takes 1 or a table for true as well, but their text differs from
// "true", so such a condition has to be written as a comparison like `x ~= nil`.
bool WindowGame::runUntil(const std::string& luaCondition, int maxFrames) {
    return fx.runUntil([&] { return eval(luaCondition) == "true"; }, maxFrames);
}

// The name is pasted both into a quoted Lua string and behind `views.`, so it has to be a valid
// Lua identifier. A main script other than the default one needs a global `views` table filled the
// same way, or the wait cannot end well.
void WindowGame::openWindow(const std::string& name, int layer) {
    run("UIManager.instance:CreateWindow('" + name + "', " + std::to_string(layer) + ")");
    runUntil("views." + name + " ~= nil");
}

// Null when nothing lies at the path. The canvas itself has to exist, so this is for use after the
// first scene has started.
engine::GameObject* WindowGame::find(const std::string& pathBelowCanvas) {
    engine::Transform* t = fx.engine().find("Canvas")->transform()->find(pathBelowCanvas);
    return t ? t->gameObject() : nullptr;
}

void WindowGame::click(engine::Vector2 at) {
    auto& router = ui::PointerRouter::of(fx.engine());
    router.press(at);
    router.release(at);
}

// The step count is the distance divided by 50 and rounded up: Gem to Slot is 500 pixels and takes
// 10 moves, while 510 pixels would take 11 of about 46. With t = 1 the last move arrives at `to`,
// where the release follows. A drag of no length still makes one move.
void WindowGame::drag(engine::Vector2 from, engine::Vector2 to) {
    auto& router = ui::PointerRouter::of(fx.engine());
    router.press(from);
    const engine::Vector2 way{to.x - from.x, to.y - from.y};
    const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(way.x, way.y) / 50)));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        router.move({from.x + way.x * t, from.y + way.y * t});
    }
    router.release(to);
}

// Needs the main state to exist, unlike run() and eval(), which cope without one.
std::size_t WindowGame::liveReferences() const {
    return startup::LuaClient::GetMainState(fx.engine())->runtime().liveReferences();
}

} // namespace windows
