#include "platform/desktop/DesktopWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdlib>

#include "PictureProbe.h"
#include "UiTestBed.h"
#include "WorldScene.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/desktop/WindowPicture.h"
#include "platform/render/Camera.h"
#include "platform/world/WorldSprite.h"
#include "platform/render/Graphics.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/UiTransform.h"
#include "support/XvfbDisplay.h"

namespace {

using desktoptest::pixelIs;

// One virtual display for the window tests, made the display of this process while they run.
class DesktopWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new testsupport::XvfbDisplay(1280, 800);
        // SDL's X11 driver finds its server through DISPLAY, so this has to come before the first
        // window. The last argument, 1, replaces an inherited value. If the display did not start,
        // the variable stays as it was and SetUp() fails the tests.
        if (display_->running()) ::setenv("DISPLAY", display_->name().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
        ::unsetenv("DISPLAY");
    }
    void SetUp() override { ASSERT_TRUE(display_->running()) << display_->error(); }

    // An image in the top-left quarter of the screen that records its pointer events, and a plain
    // one in the bottom-right quarter.
    void addTargets() {
        const auto quarter = [&](const char* name, engine::Vector2 min, engine::Vector2 max, engine::Color color) {
            engine::GameObject* o = bed.engine().createObject(name, std::make_unique<ui::UiTransform>());
            o->transform()->setParent(bed.canvas()->transform(), false);
            static_cast<ui::UiTransform*>(o->transform())->setPlacement(min, max, {0.5f, 0.5f}, {0, 0}, {0, 0});
            o->addComponent<ui::Image>()->setColor(color);
            o->addComponent<uitest::Probe>(bed.events);
        };
        quarter("TopLeft", {0, 0.5f}, {0.5f, 1}, {1, 0, 0, 1});
        quarter("BottomRight", {0.5f, 0}, {1, 0.5f}, {0, 0, 1, 1});
    }
    // Pumps the window's events, each time with a frame that handles them, until the condition
    // holds, for at most two seconds.
    bool pumpUntil(desktop::DesktopWindow& window, const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            window.pumpEvents(bed.engine());
            bed.fx.frame();
            if (condition()) return true;
        }
        return false;
    }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 7;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    static testsupport::XvfbDisplay* display_;
    uitest::UiTestBed bed;
};

testsupport::XvfbDisplay* DesktopWindowTest::display_ = nullptr;

TEST_F(DesktopWindowTest, TheScreenIsTheDrawingAreaAndFollowsAResize) {
    desktop::DesktopWindow window("test", 320, 240);
    window.pumpEvents(bed.engine());
    EXPECT_EQ(bed.engine().screen().width(), 320);
    EXPECT_EQ(bed.engine().screen().height(), 240);
    SDL_SetWindowSize(window.window(), 400, 300);
    EXPECT_TRUE(pumpUntil(window, [&] { return bed.engine().screen().width() == 400; })) << "the resize never arrived";
    EXPECT_EQ(bed.engine().screen().height(), 300);
    // The canvas follows the screen on its next look.
    addTargets();
    const ui::DrawList list = ui::DrawList::ofScreen(bed.engine());
    ASSERT_EQ(list.items.size(), 2u);
    const auto& bottomRight = std::get<ui::QuadItem>(list.items[1]);
    // Corner 2 is the top-right one, in pixels with y up: this quarter runs from (200, 0) to (400,
    // 150).
    EXPECT_FLOAT_EQ(bottomRight.corners[2].x, 400);
    EXPECT_FLOAT_EQ(bottomRight.corners[2].y, 150);
}

TEST_F(DesktopWindowTest, TheMouseDrivesTheEventSystemWithYTurnedUp) {
    desktop::DesktopWindow window("test", 320, 240);
    addTargets();
    // Near the top-left corner in window coordinates: the top-left image.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 20));
    push(mouseButton(SDL_MOUSEBUTTONUP, 20, 20));
    // A touch's mouse copy is left to the finger events.
    push(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 220, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(pumpUntil(window, [&] { return bed.events.size() >= 3; }));
    // The wait ends at the third event. One more pump gives a touch copy that got through the
    // chance to show up as a press on BottomRight.
    window.pumpEvents(bed.engine());
    EXPECT_EQ(bed.events, (std::vector<std::string>{"TopLeft:press", "TopLeft:release", "TopLeft:click"}));
}

TEST_F(DesktopWindowTest, TheFirstFingerOnATouchScreenIsThePointer) {
    desktop::DesktopWindow window("test", 320, 240);
    addTargets();
    push(finger(SDL_FINGERDOWN, 0.9f, 0.9f));
    // This finger lands at (32, 24), over TopLeft, so accepting it would add a TopLeft press to
    // the list.
    SDL_Event second = finger(SDL_FINGERDOWN, 0.1f, 0.1f);
    second.tfinger.fingerId = 8;  // a second finger is ignored while the first is down
    push(second);
    push(finger(SDL_FINGERUP, 0.9f, 0.9f));
    EXPECT_TRUE(pumpUntil(window, [&] { return bed.events.size() >= 3; }));
    EXPECT_EQ(bed.events, (std::vector<std::string>{"BottomRight:press", "BottomRight:release", "BottomRight:click"}));
}

TEST_F(DesktopWindowTest, ClosingTheWindowIsARequestToQuit) {
    desktop::DesktopWindow window("test", 320, 240);
    EXPECT_FALSE(window.closeRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(pumpUntil(window, [&] { return window.closeRequested(); }));
}

TEST_F(DesktopWindowTest, ThePictureReadBackIsWhatWasDrawn) {
    desktop::DesktopWindow window("test", 320, 240);
    window.pumpEvents(bed.engine());
    addTargets();
    desktop::FontLibrary fonts;
    desktop::Painter painter(window.renderer(), fonts);
    SDL_SetRenderDrawColor(window.renderer(), 0, 255, 0, 255);
    SDL_RenderClear(window.renderer());
    painter.draw(ui::DrawList::ofScreen(bed.engine()), 320, 240);
    // The read comes before present(), because SDL leaves the back buffer's content undefined
    // after presenting.
    const desktop::Picture p = window.readPixels();
    ASSERT_EQ(p.width(), 320);
    EXPECT_TRUE(pixelIs(p, 40, 40, {255, 0, 0}));
    EXPECT_TRUE(pixelIs(p, 280, 200, {0, 0, 255}));
    EXPECT_TRUE(pixelIs(p, 280, 40, {0, 255, 0})) << "the clear colour where nothing is drawn";
    window.present();
}

// One renderer for both: the window (OpenGL on Mesa's software rasteriser here, the GPU on a
// player's machine) draws the world's frame as the software screen of screenshots does, within
// what filtering and rounding give.
TEST_F(DesktopWindowTest, TheWindowDrawsTheWorldAsTheSoftwareScreenDoes) {
    desktoptest::WorldScene scene;
    desktop::DesktopWindow window("world", desktoptest::WorldScene::width, desktoptest::WorldScene::height);
    window.pumpEvents(scene.engine());
    scene.fx.frame();
    desktop::FontLibrary fonts;
    desktop::Picture windowed;
    {
        desktop::Painter painter(window.renderer(), fonts);
        SDL_SetRenderDrawColor(window.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(window.renderer());
        painter.draw(render::Graphics::of(scene.engine()).buildFrame(), scene.width, scene.height);
        windowed = window.readPixels();
        window.present();
    }
    desktop::SoftwareScreen software(scene.width, scene.height, fonts);
    software.draw(render::Graphics::of(scene.engine()).buildFrame());
    const desktop::Picture soft = software.picture();
    ASSERT_EQ(windowed.width(), soft.width());
    ASSERT_EQ(windowed.height(), soft.height());
    for (const auto& probe : desktoptest::WorldScene::probes) {
        EXPECT_TRUE(pixelIs(windowed, probe.x, probe.y, probe.want, 3)) << "window: " << probe.what;
    }
    // Every pixel within 6 of the other picture's in each channel but for a few on the edges.
    int differing = 0;
    for (int y = 0; y < soft.height(); ++y) {
        for (int x = 0; x < soft.width(); ++x) {
            const auto s = soft.at(x, y);
            differing += pixelIs(windowed, x, y, {s[0], s[1], s[2]}, 6) ? 0 : 1;
        }
    }
    EXPECT_LE(differing, soft.width() * soft.height() / 200) << differing << " pixels differ";
}

// The window keeps its picture in a texture and draws only what changed into it: what it presents
// after each change is, byte for byte, what a whole repaint straight into the window gives; a frame
// that changes nothing presents nothing, and a resize draws the picture whole at its new size.
TEST_F(DesktopWindowTest, TheKeptWindowPictureShowsEachChangeAsAWholeRepaintDoes) {
    desktoptest::WorldScene scene;
    scene.mini->setEnabled(false);  // a render target's frames are drawn whole
    scene.engine().destroyImmediate(scene.engine().find("Canvas/Minimap"));
    desktop::DesktopWindow window("kept", desktoptest::WorldScene::width, desktoptest::WorldScene::height);
    window.pumpEvents(scene.engine());
    desktop::FontLibrary fonts;
    desktop::Painter painter(window.renderer(), fonts);
    desktop::WindowPicture kept(window.renderer(), window.pixelFormat());
    const auto frame = [&] {
        scene.fx.frame();
        return &render::Graphics::of(scene.engine()).buildFrame();
    };
    // What the window shows after `show`, and what a whole repaint of the same frame shows.
    const auto compare = [&](const render::Frame& shown) {
        EXPECT_TRUE(kept.show(shown, painter, window.drawingSize(), true));
        const desktop::Picture picture = window.readPixels();
        window.present();
        SDL_SetRenderDrawColor(window.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(window.renderer());
        painter.draw(shown, window.drawingSize().x, window.drawingSize().y);
        EXPECT_TRUE(picture.rgba() == window.readPixels().rgba()) << "the kept picture differs from a whole repaint";
        window.present();
        return picture;
    };
    desktop::Picture before = compare(*frame());
    EXPECT_FALSE(kept.show(*frame(), painter, window.drawingSize(), false)) << "nothing changed: nothing presented";
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a sprite moved", [&] { scene.engine().find("Tinted")->transform()->setPosition({-1.03f, 0.1f, 0}); }},
        {"a sprite's colour",
         [&] { scene.engine().find("Tinted")->getComponent<world::WorldSprite>()->setColor({0, 1, 0, 0.5f}); }},
        {"a sprite hidden", [&] { scene.engine().find("Normal")->setActive(false); }},
        {"the camera moved", [&] { scene.main->transform()->setPosition({0.1f, -0.07f, -10}); }},
        {"the window resized", [&] {
             SDL_SetWindowSize(window.window(), 300, 200);
             pumpUntil(window, [&] { return window.drawingSize().x == 300; });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const desktop::Picture after = compare(*frame());
        EXPECT_FALSE(after.rgba() == before.rgba()) << "the change is not shown on its frame";
        before = after;
    }
}

} // namespace
