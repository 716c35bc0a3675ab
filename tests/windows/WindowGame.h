#pragma once
#include <map>
#include <string>

#include "RenderedSound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Vector2.h"
#include "startup/EngineSetup.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/GameSource.h"

namespace audio {
class SoundDevice;
}

namespace windows {

// A game with windows as it ships: window bundles built by bundletool beside an atlas bundle, a
// font bundle and the click sound, the first scene (start-up object and canvas) started as the
// application starts it, and the scripts running through the real start-up and script host. The
// sound device renders every frame and keeps what it rendered; the pointer is the event system's.
//
// Frames are 10 ms of game time. The screen is 1280 × 720, so canvas units are pixels and a
// window in a layer has its centre at (640, 360).
//
// Windows (bundle: first template, dependencies):
//   ShopPanel (shoppanel: atlas_main, font_main), 600 × 500: Title (text with an outline), Gold
//     (an image of icon_gold, 24 × 16 pixels, sized 10 × 10), Buy at (490, 360) and Sell at
//     (790, 360) (buttons 160 × 80 with labels), Music at (640, 210) (a toggle 60 × 60 with its
//     check mark), Plain at (640, 510) (an image without a button, toggle or drag widget), Gem at
//     (390, 210) (a drag widget that can be dragged) and Slot at (890, 210) (one that cannot).
//   TipPanel (tippanel: no dependencies), a 200 × 100 image.
//   TwoPanel (twopanel): two templates, "Second" listed first.
//   IconPanel (iconpanel): a sprite and no template.
//   BrokenPanel (brokenpanel): its file holds no bundle.
//   OddPanel (oddpanel): a template with a component type nobody knows.
//
// The default Main.lua keeps every uiFuncCall as a word in `events` ("Start:ShopPanel
// (GameObject)", "OnShow:ShopPanel", ...), the view objects by name in `windows`, and their view
// components in `views`.
class WindowGame {
public:
    static constexpr double frameSeconds = 0.01;
    static constexpr float clickLevel = 0.25f;  // sound_click's samples, 4400 sample frames
    static constexpr std::size_t clickFrames = 4400;
    static const char* const recordingMain;

    // Extra source files (path below the source tree: text) are added before the build.
    explicit WindowGame(const std::string& mainLua = recordingMain,
                        const std::map<std::string, std::string>& extra = {});
    ~WindowGame();

    engine::Engine& engine() { return fx.engine(); }
    void run(const std::string& lua) const;
    // The value of a Lua expression as text ("nil" for nil).
    std::string eval(const std::string& expression) const;
    // The recorded events, joined by single spaces.
    std::string events() const { return eval("table.concat(events, ' ')"); }
    void clearEvents() const { run("events = {}"); }
    // Steps frames until the Lua condition holds; fails the test after maxFrames.
    bool runUntil(const std::string& luaCondition, int maxFrames = 200);
    // Creates the window from Lua and steps frames until it has started.
    void openWindow(const std::string& name, int layer = 1);
    // The object at a "/"-separated path below the canvas ("layer2/ShopPanel/Buy").
    engine::GameObject* find(const std::string& pathBelowCanvas);
    // A press and a release at one screen point, as a tap or a mouse click.
    void click(engine::Vector2 at);
    // A press, moves in steps of at most 50 pixels, and a release where the moves end.
    void drag(engine::Vector2 from, engine::Vector2 to);
    // Registry references the script state holds now.
    std::size_t liveReferences() const;

    testsupport::LogCapture log;
    testsupport::GameSource content;
    // Set up as the runner sets its engine up.
    testsupport::EngineFixture fx{[](engine::Engine& e) { startup::EngineSetup::install(e); }, frameSeconds};
    audio::SoundDevice& device;
    testsupport::RenderedSound sound;
};

namespace windowgame {
inline const engine::Vector2 buy{490, 360}, sell{790, 360}, music{640, 210}, plain{640, 510}, gem{390, 210},
    slot{890, 210}, background{100, 650};
}

} // namespace windows
