/*
 * Follows a window from a script's CreateWindow call, through the loading of its bundle and
 * dependencies, to a copy under one of the canvas's three layers that sends its view events. A
 * script's layer number n leads to the object named with n + 1, so layer 1 is found at layer2.
 * Loading takes frames, so the tests step until the expected events or views turn up before they
 * look at the tree. Failures split in two: a bundle that yields no window is reported to the
 * scripts as createError, while a fault found after the copy is only logged. The canvas itself,
 * the manager's single instance and SetNativeSize are checked beside this.
 */
#include "windows/UIManager.h"

#include <gtest/gtest.h>

#include "FirstScene.h"
#include "WindowGame.h"
#include "platform/bundle/Font.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiTransform.h"
#include "resources/AssetManager.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "windows/UILuaBehaviour.h"

namespace windows {

namespace {

using engine::Vector3;

// ---- the first scene ----

TEST(FirstSceneTest, TheCanvasFollowsTheScreenFromTheStoredDesignSize) {
    // The stored size counts only as a whole pair of positive numbers. {1920, 0} lacks a height,
    // so the width is dropped too and the result is 1280 x 720; {-5, 600} falls back the same way.
    const struct {
        int width, height;  // stored; 0 stores nothing
        float expectedWidth, expectedHeight;
    } cases[] = {{0, 0, 1280, 720}, {1920, 1080, 1920, 1080}, {1920, 0, 1280, 720}, {-5, 600, 1280, 720}};
    for (const auto& c : cases) {
        testsupport::EngineFixture fx{testsupport::installFrameworkServices};
        // Both settings have to be stored before build, which reads them. The test is for
        // non-zero, not for positive, so -5 really is stored and has to be turned down by build.
        if (c.width) fx.engine().settings().setInt(FirstScene::kReferenceWidthSetting, c.width);
        if (c.height) fx.engine().settings().setInt(FirstScene::kReferenceHeightSetting, c.height);
        FirstScene::build(fx.engine());
        engine::GameObject* canvas = fx.engine().find("Canvas");
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(canvas->getComponent<ui::Canvas>(), nullptr);
        const auto* scaler = canvas->getComponent<ui::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->mode(), ui::CanvasScaler::Mode::FollowScreen);
        EXPECT_EQ(scaler->referenceSize().x, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(scaler->referenceSize().y, c.expectedHeight) << c.width << " x " << c.height;
        ASSERT_EQ(canvas->transform()->childCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(canvas->transform()->child(i)->gameObject()->name(), "layer" + std::to_string(i + 1));
        EXPECT_NE(fx.engine().find("GameManager"), nullptr) << "the start-up object sits beside the canvas";
    }
}

// ---- the instance ----

TEST(UIManagerInstanceTest, TheFirstReadTakesTheCanvasAndLaterReadsReturnTheSameManager) {
    WindowGame game;
    engine::GameObject* canvas = game.engine().find("Canvas");
    UIManager& manager = UIManager::instance(game.engine());
    EXPECT_EQ(&UIManager::instance(game.engine()), &manager);
    // Exactly one component on the canvas: the second read found the first manager and did not add
    // another.
    EXPECT_EQ(canvas->getComponents<UIManager>().size(), 1u);
    EXPECT_EQ(manager.canvasScaler.get(), canvas->getComponent<ui::CanvasScaler>());
    EXPECT_EQ(game.eval("UIManager.instance == UIManager.instance"), "true");
    EXPECT_EQ(game.eval("UIManager.instance.Canvas == Engine.GameObject.Find('Canvas'):GetComponent('Canvas')"),
              "true");
    EXPECT_EQ(
        game.eval("UIManager.instance.CanvasScaler == Engine.GameObject.Find('Canvas'):GetComponent('CanvasScaler')"),
        "true");
    EXPECT_EQ(game.eval("UIManager.instance.gameObject.name"), "Canvas");
    // select('#', ...) counts the returned values, so 0 means that nothing came back; a returned
    // nil would count as 1.
    EXPECT_EQ(game.eval("select('#', UIManager.instance:pass())"), "0");
}

// ---- creating windows ----

TEST(UIManagerTest, ShopPanelOnLayerOneLandsUnderLayerTwoAtTheOriginWithScaleOne) {
    WindowGame game;
    game.run("UIManager.instance:CreateWindow('ShopPanel', 1)");
    // CreateWindow returns before the window exists, so frames are stepped until the script side
    // has received its view.
    ASSERT_TRUE(game.runUntil("views.ShopPanel ~= nil"));
    engine::GameObject* panel = game.find("layer2/ShopPanel");
    ASSERT_NE(panel, nullptr) << "named as the script asked, not as the bundle is";
    EXPECT_TRUE(panel->activeInTree());
    // The template places its root at (120, -40, 5) with scale 0.5: the layer's origin wins.
    EXPECT_EQ(panel->transform()->localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(panel->transform()->localScale(), (Vector3{1, 1, 1}));
    // With the local position at zero the panel sits in the middle of the 1280 x 720 canvas: 1280
    // / 2 = 640 and 720 / 2 = 360.
    EXPECT_EQ(panel->transform()->position(), (Vector3{640, 360, 0}));
    EXPECT_NE(panel->getComponent<UILuaBehaviour>(), nullptr);
    EXPECT_EQ(game.events(), "Start:ShopPanel (GameObject) OnShow:ShopPanel");

    // What the dependencies brought: the atlas's sprites and the font bundle's font.
    const auto* gold = game.find("layer2/ShopPanel/Gold")->getComponent<ui::Image>();
    // A null sprite here would mean that the copy was made without the sprites of its atlas. The
    // width then shows that it is the expected one.
    ASSERT_NE(gold->sprite(), nullptr);
    EXPECT_EQ(gold->sprite()->width(), 24);
    const auto* title = game.find("layer2/ShopPanel/Title")->getComponent<ui::Text>();
    ASSERT_NE(title->font(), nullptr);
    EXPECT_EQ(title->font()->familyName(), "Title");
    EXPECT_NE(game.find("layer2/ShopPanel/Title")->getComponent<ui::Outline>(), nullptr);
}

TEST(UIManagerTest, WhereWindowsGoAndWhatTheyAreMadeOf) {
    const struct {
        const char* call;
        const char* path;       // expected below the canvas
        const char* absent;     // a path that must not be there
    } cases[] = {
        {"CreateWindow('TipPanel')", "layer1/TipPanel", ""},                          // the name alone: layer 1
        {"CreateWindow('tippanel', 2)", "layer3/tippanel", ""},                        // the case given is the name
        {"CreateWindow('TwoPanel', 0)", "layer1/TwoPanel/FromSecond", "layer1/TwoPanel/FromFirst"},  // the first asset
    };
    for (const auto& c : cases) {
        WindowGame game;
        game.run(std::string("UIManager.instance:") + c.call);
        // One window sends two events, Start and OnShow, so two entries mean that it is up.
        ASSERT_TRUE(game.runUntil("#events == 2")) << c.call;
        EXPECT_NE(game.find(c.path), nullptr) << c.call;
        if (*c.absent) {
            EXPECT_EQ(game.find(c.absent), nullptr) << c.call;
        }
    }
}

TEST(UIManagerTest, TheSameNameTwiceMakesTwoWindows) {
    WindowGame game;
    game.run("UIManager.instance:CreateWindow('TipPanel', 0) UIManager.instance:CreateWindow('TipPanel', 0)");
    // Two events for each window: only with four recorded are both of them started and shown.
    ASSERT_TRUE(game.runUntil("#events == 4"));
    const auto* layer = game.find("layer1")->transform();
    ASSERT_EQ(layer->childCount(), 2);
    EXPECT_EQ(layer->child(0)->gameObject()->name(), "TipPanel");
    EXPECT_EQ(layer->child(1)->gameObject()->name(), "TipPanel");
}

// With one fetch at a time, the scheduler takes the newest request first: TipPanel, asked for
// second, finishes while ShopPanel's dependencies still wait, and so appears first.
TEST(UIManagerTest, WindowsAppearInTheOrderTheirBatchesFinish) {
    WindowGame game;
    // Set before either call, so that it holds for both windows' requests. With several fetches at
    // a time the order of finishing would depend on timing.
    resources::AssetManager::instance(game.engine()).mMaxCount = 1;
    game.run("UIManager.instance:CreateWindow('ShopPanel', 0) UIManager.instance:CreateWindow('TipPanel', 0)");
    ASSERT_TRUE(game.runUntil("#events == 4"));
    EXPECT_EQ(game.events(),
              "Start:TipPanel (GameObject) OnShow:TipPanel Start:ShopPanel (GameObject) OnShow:ShopPanel");
    const auto* layer = game.find("layer1")->transform();
    ASSERT_EQ(layer->childCount(), 2);
    // A new window is added behind those already in its layer, so the child order repeats the
    // order of appearance.
    EXPECT_EQ(layer->child(0)->gameObject()->name(), "TipPanel");
    EXPECT_EQ(layer->child(1)->gameObject()->name(), "ShopPanel");
}

// ---- failures ----

TEST(UIManagerTest, AWindowWhoseBundleCannotBeReadIsOneCreateErrorAndNothingElse) {
    for (const char* name : {"BrokenPanel", "NoSuchPanel", "OddPanel"}) {
        WindowGame game;
        game.run(std::string("UIManager.instance:CreateWindow('") + name + "', 1)");
        // A fixed number of frames instead of a wait for the error, so that a second report or a
        // late view event would still be caught.
        game.fx.frames(100);
        EXPECT_EQ(game.events(), std::string("createError:") + name) << "exactly one call, no view events";
        EXPECT_EQ(game.log.countContaining("createError: "), 1u) << name;
        EXPECT_EQ(game.find("layer2")->transform()->childCount(), 0) << name;
        EXPECT_EQ(game.engine().find(name), nullptr) << name << ": no copy anywhere";
    }
}

// Found after the copy: logged, never reported to the scripts, and no copy is left.
TEST(UIManagerTest, AFirstAssetThatIsNoObjectOrALayerOutOfRangeIsOnlyLogged) {
    // The refused layers are the nearest ones outside the range, one above 2 and one below 0.
    const struct {
        const char* call;
        const char* logged;
    } cases[] = {
        {"CreateWindow('IconPanel', 0)",
         "the first asset of the window bundle iconpanel, icon.png (Sprite), is not a scene object"},
        {"CreateWindow('TipPanel', 3)", "window TipPanel cannot go to layer 3: layers are 0 to 2"},
        {"CreateWindow('TipPanel', -1)", "window TipPanel cannot go to layer -1: layers are 0 to 2"},
    };
    for (const auto& c : cases) {
        WindowGame game;
        // Start-up loading has to be over before the objects are counted, or objects it adds later
        // would look like copies left behind.
        ASSERT_TRUE(game.runUntil("soundReady"));
        const std::size_t objects = game.engine().objectCount();
        game.run(std::string("UIManager.instance:") + c.call);
        // Nothing reaches the scripts in these cases, so there is no event to wait for and the
        // frames are simply run.
        game.fx.frames(60);
        EXPECT_EQ(game.events(), "") << c.call;
        EXPECT_EQ(game.log.countContaining(c.logged), 1u) << c.call;
        EXPECT_EQ(game.log.countContaining("createError"), 0u) << c.call;
        EXPECT_EQ(game.engine().objectCount(), objects) << c.call << ": the copy is removed";
    }
}

// No form takes the count given: the bindings' error; a form that does, with a wrong argument:
// that argument's error.
TEST(UIManagerTest, WrongArgumentsFromScriptsRaiseTheBindingsErrors) {
    WindowGame game;
    // The method call passes the manager as argument 1, which makes the window name #2 and the
    // layer #3. Called with a dot instead, the name itself lands in place 1 and is refused as no
    // UIManager. 2^31 is 2147483648, one more than the largest 32-bit int.
    const struct {
        const char* call;
        const char* error;
    } cases[] = {
        {"m:CreateWindow()", "invalid arguments to method: UIManager.CreateWindow"},
        {"m:CreateWindow('TipPanel', 1, 2)", "invalid arguments to method: UIManager.CreateWindow"},
        {"UIManager.CreateWindow('TipPanel', 1)", "bad argument #1 to 'CreateWindow' (UIManager expected, got string)"},
        {"m:CreateWindow('TipPanel', 'two')", "bad argument #3 to 'CreateWindow' (number expected, got string)"},
        {"m:CreateWindow({}, 1)", "bad argument #2 to 'CreateWindow' (string expected, got table)"},
        // A layer that is no whole number is refused, not cut to fit (1e300 would become 2147483647).
        {"m:CreateWindow('TipPanel', 1e300)", "bad argument #3 to 'CreateWindow' (whole number expected, got 1e+300)"},
        {"m:CreateWindow('TipPanel', 0/0)", "bad argument #3 to 'CreateWindow' (whole number expected, got nan)"},
        {"m:CreateWindow('TipPanel', -1/0)", "bad argument #3 to 'CreateWindow' (whole number expected, got -inf)"},
        {"m:CreateWindow('TipPanel', 1.5)", "bad argument #3 to 'CreateWindow' (whole number expected, got 1.5)"},
        {"m:CreateWindow('TipPanel', 2^31)",
         "bad argument #3 to 'CreateWindow' (whole number expected, got 2147483648)"},
        {"m:pass(1)", "no overload for method takes '2' arguments"},
    };
    for (const auto& c : cases) {
        // `m` is fetched inside the protected function, and select(2, ...) keeps just the message
        // that pcall returns after false.
        EXPECT_EQ(
            game.eval(std::string("select(2, pcall(function() local m = UIManager.instance ") + c.call + " end))"),
            c.error)
            << c.call;
    }
    // A window takes frames to load, so one requested by mistake would show its events only after
    // these.
    game.fx.frames(30);
    EXPECT_EQ(game.events(), "") << "no call made a window";
}

// ---- SetNativeSize ----

TEST(UIManagerTest, SetNativeSizeGivesAnImageItsSpritesPixelsAndLeavesOtherObjectsAlone) {
    WindowGame game;
    game.openWindow("ShopPanel");
    // Despite its name this returns the transform of a child, not its size.
    const auto size = [&](const char* path) { return game.find(std::string("layer2/ShopPanel/") + path)->transform(); };
    // transform() gives the general transform type, while the size is a property of the UI one,
    // hence the casts. Both pointers are used unchecked, so the two children must have UI
    // transforms.
    auto* gold = dynamic_cast<ui::UiTransform*>(size("Gold"));
    auto* title = dynamic_cast<ui::UiTransform*>(size("Title"));
    // Three calls that must change nothing: a component that is no image, the object that carries
    // the image, and nil.
    game.run("local am = AssetManager.instance "
             "am:SetNativeSize(child('ShopPanel', 'Title'):GetComponent('Text')) "
             "am:SetNativeSize(child('ShopPanel', 'Gold')) "
             "am:SetNativeSize(nil)");
    // Still the size from the template, although this object has an Image: the component itself
    // has to be passed.
    EXPECT_EQ(gold->sizeDelta(), (engine::Vector2{10, 10})) << "the object itself is no image";
    EXPECT_EQ(title->sizeDelta(), (engine::Vector2{400, 60}));
    game.run("AssetManager.instance:SetNativeSize(child('ShopPanel', 'Gold'):GetComponent('Image'))");
    // With the Image passed, the size becomes the sprite's own 24 x 16 pixels in place of 10 x 10.
    EXPECT_EQ(gold->sizeDelta(), (engine::Vector2{24, 16}));
    EXPECT_EQ(gold->size(), (engine::Vector2{24, 16}));
}

} // namespace

} // namespace windows
