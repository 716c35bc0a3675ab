#include "platform/desktop/ScreenOverlay.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include "PictureProbe.h"
#include "UiTestBed.h"
#include "platform/bundle/Sprite.h"
#include "platform/desktop/ErrorOverlay.h"
#include "platform/desktop/FrameTimeGraph.h"
#include "platform/desktop/FrontEnd.h"
#include "platform/desktop/HotKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

using desktoptest::inkIn;
using desktoptest::pixelIs;

constexpr desktoptest::Rgb kBlack{0, 0, 0};

// Frames of a front end that takes a screenshot of each, read back as a picture.
class OverlayScreens {
public:
    explicit OverlayScreens(int frames) {
        desktop::FrontEndOptions options;
        options.width = 640;
        options.height = 360;
        for (int i = 1; i <= frames; ++i) options.screenshots.push_back({i, dir.file(std::to_string(i) + ".png")});
        frontEnd = std::make_unique<desktop::FrontEnd>(bed.engine(), options);
    }
    desktop::Picture frame() {
        ++number;
        frontEnd->beginFrame(number);
        bed.fx.frame();
        frontEnd->endFrame(number);
        const auto png = bundle::Sprite::decodePng(
            "shot", "", engine::FileSystem::readFile(dir.file(std::to_string(number) + ".png")));
        return desktop::Picture(png->width(), png->height(), png->pixels());
    }

    uitest::UiTestBed bed;
    testsupport::TempDir dir;
    std::unique_ptr<desktop::FrontEnd> frontEnd;
    long number = 0;
};

// The panel across the top: its colour at the margin's corner, and lines of text in it, the title,
// the message and each line of the traceback; gone again once cleared.
TEST(ScreenOverlayTest, AnErrorIsShownOverTheGameWithItsTracebackUntilCleared) {
    OverlayScreens screens(3);
    auto overlay = std::make_shared<desktop::ErrorOverlay>();
    screens.frontEnd->addOverlay(overlay);
    EXPECT_TRUE(inkIn(screens.frame(), 0, 0, 640, 360, kBlack).count == 0) << "nothing shown while no error is";

    overlay->show("hot reload: a script error", "Main.lua:4: attempt to index local 'rules' (a nil value)",
                  "stack traceback:\n\tMain.lua:4: in function <Main.lua:2>");
    const desktop::Picture shown = screens.frame();
    EXPECT_TRUE(pixelIs(shown, 15, 10, {37, 5, 5}, 6));
    EXPECT_TRUE(pixelIs(shown, 9, 30, {242, 64, 51}, 6)) << "the panel's edge";
    EXPECT_TRUE(pixelIs(shown, 5, 5, kBlack)) << "the margin";
    const desktoptest::Ink text = inkIn(shown, 20, 12, 630, 150, {37, 5, 5});
    EXPECT_EQ(text.bands(), 4) << "title, message and two traceback lines";

    overlay->clear();
    EXPECT_TRUE(inkIn(screens.frame(), 0, 0, 640, 360, kBlack).count == 0);
}

TEST(ScreenOverlayTest, TheGraphShowsTheLastFramesOnceToggled) {
    OverlayScreens screens(2);
    auto graph = std::make_shared<desktop::FrameTimeGraph>();
    screens.frontEnd->addOverlay(graph);
    for (int i = 0; i < 300; ++i) graph->add(i == 299 ? 0.05 : 0.010);
    ASSERT_EQ(graph->frames().size(), desktop::FrameTimeGraph::kFrames);
    EXPECT_DOUBLE_EQ(graph->frames().back(), 0.05) << "the newest last";
    EXPECT_TRUE(inkIn(screens.frame(), 0, 0, 640, 360, kBlack).count == 0) << "hidden until toggled";

    graph->toggle();
    const desktop::Picture shown = screens.frame();
    // Bars stand on the graph's floor (8 pixels above the bottom): a 10 ms frame green, the last,
    // 50 ms, red to the top of the graph.
    EXPECT_TRUE(pixelIs(shown, 100, 360 - 10, {77, 230, 102}, 6));
    EXPECT_TRUE(pixelIs(shown, 8 + 239, 360 - 8 - 95, {242, 77, 64}, 6));
    EXPECT_TRUE(pixelIs(shown, 100, 360 - 8 - 95, {0, 0, 0}, 6)) << "above a short bar, the panel (black, alpha .7)";
    EXPECT_GT(inkIn(shown, 8, 360 - 8 - 100 - 18, 248, 360 - 8 - 100, {0, 0, 0}).count, 50) << "the label";
}

// The developer's keys are seen beside the game's handling of the events: pressing F3 twice runs
// the action twice, at the next poll; other keys and key repeats do nothing.
TEST(ScreenOverlayTest, HotKeysRunTheirActionsAtTheNextPoll) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        desktop::HotKeys keys;
        int toggles = 0;
        keys.add("F3", [&] { ++toggles; });
        EXPECT_THROW(keys.add("no such key", [] {}), std::invalid_argument);
        const auto press = [](SDL_Keycode code, bool repeat) {
            SDL_Event event{};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = code;
            event.key.repeat = repeat ? 1 : 0;
            SDL_PushEvent(&event);
        };
        press(SDLK_F3, false);
        press(SDLK_F3, true);
        press(SDLK_F2, false);
        press(SDLK_F3, false);
        EXPECT_EQ(toggles, 0);
        keys.poll();
        EXPECT_EQ(toggles, 2);
        keys.poll();
        EXPECT_EQ(toggles, 2);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL_Quit frees what SDL keeps of its event queue and watches.
    SDL_Quit();
}

} // namespace
