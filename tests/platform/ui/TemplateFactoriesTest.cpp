/*
 * Spawns objects from JSON templates and checks what the factories make of the fields: sizes and
 * places, widget state, canvas scale, and the error text for fields they refuse. Each test starts
 * with its own UiTestBed, whose registry maps a component's "type" to the factory that builds it.
 * A template arrives either from a bundle that was built and opened first, or straight from
 * ObjectTemplate::parse; either way the fields reach the components, or are refused, when spawn()
 * runs. World and pointer positions assume the bed's default 1280 × 720 screen.
 */
#include "platform/ui/TemplateFactories.h"

#include <gtest/gtest.h>

#include "BundleBuilder.h"
#include "TestMedia.h"
#include "UiTestBed.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/layout/LineLayout.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/controls/ScrollView.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/textinput/TextInput.h"
#include "platform/ui/layout/TileLayout.h"
#include "platform/ui/controls/Toggle.h"
#include "platform/ui/UiTransform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using engine::Vector2;

namespace {

// Gives null when the object has a plain transform. The callers use the result directly, so pass
// objects whose template or creation gave them a UiTransform.
ui::UiTransform* rectOf(engine::GameObject* o) { return dynamic_cast<ui::UiTransform*>(o->transform()); }

// The windows of the sample content tree (tests/fixtures/content-tree), built by bundletool, on the
// canvas; the drag widget comes from another layer, so a stand-in takes its place.
TEST(TemplateFactoriesTest, TheSampleTreesWindowsBuildAndTakeThePointer) {
    uitest::UiTestBed bed;
    // The factory accepts the type and attaches nothing. Without an entry under this name the
    // registry would have no factory for the component when the windows are spawned.
    bed.registry.addComponent("WidgetForDrag",
                              [](engine::GameObject&, const nlohmann::json&, const bundle::AssetResolver&) {});
    testsupport::TempDir out;
    bundletool::BundleBuilder(std::string(GC_SOURCE_DIR) + "/tests/fixtures/content-tree", out.path(), "1.0.0").run();
    std::vector<std::shared_ptr<bundle::AssetBundle>> open;
    // The order matters twice: spawn() below picks a bundle by its place in this list, so 2 is
    // "ui_main" and 3 is "shoppanel", and a bundle put in front would shift both.
    for (const char* name : {"common", "atlas_main", "ui_main", "shoppanel"}) {
        open.push_back(bundle::BundleRegistry::of(bed.engine())
                           ->add(bundle::AssetBundle::loadFromFile(out.file(std::string("data/") + name))));
    }
    // Takes the first asset of the bundle as its template, so this works just for bundles whose
    // first asset name is an ObjectTemplate. The copy goes directly under the canvas.
    const auto spawn = [&](std::size_t index) {
        auto tmpl = open[index]->loadAsset<bundle::ObjectTemplate>(open[index]->assetNames().front());
        return tmpl->spawn(bed.engine(), bed.registry, bed.canvas()->transform());
    };
    // The main panel has to come first: siblings added later lie on top, and the click test below
    // relies on the shop covering the main panel.
    engine::GameObject* main = spawn(2);
    engine::GameObject* shop = spawn(3);

    EXPECT_EQ(rectOf(main)->size(), (Vector2{1280, 720})) << "the main panel fills the canvas";
    // The paths must follow the object names in the sample tree. find() gives null for a path it
    // does not know, and the results here are used directly.
    auto* title = bed.find("MainPanel/Title")->getComponent<ui::Text>();
    EXPECT_EQ(title->text(), "Demo");
    EXPECT_EQ(title->fontSize(), 36);
    EXPECT_EQ(bed.find("MainPanel/Title")->getComponent<ui::Outline>()->color(), (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(rectOf(bed.find("MainPanel/Title"))->anchoredPosition(), (Vector2{0, 300}))
        << "position becomes the anchored one";
    EXPECT_EQ(bed.find("MainPanel/GoldIcon")->getComponent<ui::Image>()->sprite()->textureName(), "atlas_main");
    EXPECT_TRUE(bed.find("ShopPanel/Toggle")->getComponent<ui::Toggle>()->on());
    EXPECT_EQ(rectOf(shop)->size(), (Vector2{600, 800}));

    // The shop's toggle (100 × 100) and the main panel's shop button (200 × 80) both sit at
    // (640, 60): the window added later lies on top and takes the click.
    auto clicks = std::make_shared<int>(0);
    // The action holds its own share of the counter, so the count stays valid for as long as the
    // button keeps the action.
    bed.find("MainPanel/ShopButton")->getComponent<ui::Button>()->clicked().add(ui::UiAction([clicks] { ++*clicks; }));
    bed.router().press({640, 60});
    bed.router().release({640, 60});
    // Both halves are needed to show who got the click: the button's count stays 0, and the
    // toggle, which was on after the spawn, has flipped to off.
    EXPECT_EQ(*clicks, 0);
    EXPECT_FALSE(bed.find("ShopPanel/Toggle")->getComponent<ui::Toggle>()->on()) << "the toggle on top took the click";
    // An inactive window no longer takes the pointer, so the same press and release at the same
    // point now reach what lay underneath.
    shop->setActive(false);
    bed.router().press({640, 60});
    bed.router().release({640, 60});
    EXPECT_EQ(*clicks, 1) << "through the label to the button";
}

// What the window manager does with a window: copy it at the scene's root, hang it under a layer
// keeping its world place, then put it at local position 0 and scale 1.
TEST(TemplateFactoriesTest, AStretchedWindowFillsItsLayerAfterTheWindowManagersSteps) {
    uitest::UiTestBed bed;
    // At a fixed scale of 2 the 1280 × 720 screen is 640 × 360 canvas units. The sizes below are
    // in those units, the corners in screen pixels.
    bed.canvas()->addComponent<ui::CanvasScaler>()->setFixedScale(2);
    bed.fx.frame();
    engine::GameObject* layer = bed.engine().createObject("layer1", std::make_unique<ui::UiTransform>());
    layer->transform()->setParent(bed.canvas()->transform(), false);
    // Anchors at opposite corners and a zero sizeDelta make the layer exactly as large as the
    // canvas, so the insets of the window are the only difference in the result.
    rectOf(layer)->setPlacement({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    bed.build({{"win/Win.template",
                R"({"name": "Win", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
               "sizeDelta": [-40, -40]}, "components": [{"type": "Image"}]})"}});
    auto b = bed.bundle("win");
    // No parent is passed, so the copy starts at the scene's root, where its stretched anchors
    // have no layer to fill yet.
    engine::GameObject* window = b->loadAsset<bundle::ObjectTemplate>("Win")->spawn(bed.engine(), bed.registry);
    // Keeping the world place rewrites the local values to suit the new parent. The next two calls
    // replace them, which puts the window's pivot on the layer's pivot at the layer's own scale.
    // The anchors and sizeDelta survive all three steps, and the size comes from them.
    window->transform()->setParent(layer->transform(), true);
    window->transform()->setLocalPosition({0, 0, 0});
    window->transform()->setLocalScale({1, 1, 1});
    EXPECT_EQ(rectOf(window)->size(), (Vector2{600, 320})) << "640 × 360 canvas units less the insets";
    // The sizeDelta of -40 leaves 20 units free on each side, which is 40 pixels at scale 2. So
    // the window runs from 40 to 1280 - 40 = 1240 across and from 40 to 720 - 40 = 680 up. Index 0
    // is the lower-left corner and 2 the upper-right.
    const auto corners = rectOf(window)->worldCorners();
    EXPECT_EQ(corners[0], (engine::Vector3{40, 40, 0}));
    EXPECT_EQ(corners[2], (engine::Vector3{1240, 680, 0}));
}

// Covers two fields whose effect depends on something outside the template: the scaler's on the
// screen size, and nativeSize on the pixel size of the sprite, which comes from another bundle.
TEST(TemplateFactoriesTest, CanvasScalerAndNativeSizeComeFromTheirFields) {
    uitest::UiTestBed bed;
    // The badge is written as stretched over its parent on purpose. With "nativeSize" the anchors
    // have to collapse to a point, because under stretched anchors the size would still depend on
    // the parent and could not stay at the picture's 24 × 12.
    bed.build({{"art/badge.png", testmedia::png(24, 12)},
               {"hud/Hud.template", R"({"name": "Overlay", "transform": {"type": "UiTransform"},
                 "components": [{"type": "Canvas", "sortOrder": 3},
                                {"type": "CanvasScaler", "mode": "follow-screen", "referenceSize": [640, 360],
                                  "heightWeight": 1}],
                 "children": [{"name": "Badge", "transform": {"type": "UiTransform", "anchorMin": [0, 0],
                   "anchorMax": [1, 1]},
                               "components": [{"type": "Image", "sprite": {"bundle": "art", "asset": "badge"},
                                 "nativeSize": true}]}]})"}});
    auto b = bed.bundle("hud");
    // Spawned without a parent, so the overlay's canvas is a root of its own beside the bed's
    // canvas and not nested in it.
    engine::GameObject* overlay = b->loadAsset<bundle::ObjectTemplate>("Hud")->spawn(bed.engine(), bed.registry);
    auto* canvas = overlay->getComponent<ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    // No frame runs in this test, so the canvas is brought up to date by hand before its scale is
    // read.
    canvas->refresh();
    EXPECT_EQ(canvas->sortOrder(), 3);
    EXPECT_FLOAT_EQ(canvas->pixelScale(), 2) << "720 high against 360";
    auto* badge = rectOf(overlay->transform()->find("Badge")->gameObject());
    EXPECT_EQ(badge->anchorMax(), badge->anchorMin()) << "native size gives up the stretch";
    EXPECT_EQ(badge->size(), (Vector2{24, 12}));
    // Both canvases are in the list. The one with sort order 3 has to come last, after the bed's
    // own canvas.
    EXPECT_EQ(ui::Canvas::onScreen(bed.engine()).back(), canvas);
}

// The widgets' and layouts' fields reach them, paths included.
TEST(TemplateFactoriesTest, WidgetAndLayoutFieldsComeFromTheirTemplates) {
    uitest::UiTestBed bed;
    // The numbers are chosen so that a mix-up shows: the four paddings differ, as do both cell
    // sides and both spacings, and several values need correcting on the way in, such as a letter
    // in a pin and 4.4 for a slider of whole numbers.
    bed.build({{"form/Form.template", R"({"name": "Form", "transform": {"type": "UiTransform", "sizeDelta": [400, 300]},
      "components": [{"type": "LineLayout", "axis": "horizontal", "spacing": 6, "padding": [1, 2, 3, 4],
        "childAlignment": "center",
                      "childWidth": "fit", "childHeight": "fill"}, {"type": "FitToContent", "width": "minimum"}],
      "children": [
        {"name": "Pin", "transform": {"type": "UiTransform"},
         "components": [{"type": "Image"}, {"type": "TextInput", "value": "12a34567", "display": "Text",
           "contentKind": "pin",
                         "maxLength": 6, "mask": "•", "editable": false}, {"type": "LayoutHints", "minimum": [50, -1]}],
         "children": [{"name": "Text", "transform": {"type": "UiTransform"}, "components": [{"type": "Text"}]}]},
        {"name": "Level", "transform": {"type": "UiTransform"},
         "components": [{"type": "Image"}, {"type": "Slider", "minimum": 1, "maximum": 5, "value": 4.4,
           "integerOnly": true,
                         "axis": "vertical", "reversed": true, "knob": "Knob"}, {"type": "LayoutHints",
                           "excluded": true}],
         "children": [{"name": "Knob", "transform": {"type": "UiTransform"}, "components": [{"type": "Image"}]}]},
        {"name": "Grid", "transform": {"type": "UiTransform"},
         "components": [{"type": "TileLayout", "cellSize": [10, 20], "spacing": [1, 2], "columns": 3,
           "stretchCells": true},
                        {"type": "ScrollView", "content": "Grid", "scrollsX": true, "scrollsY": false, "edges": "stop",
                          "wheelStep": 12}]}]})"}});
    engine::GameObject* form = bed.spawn("form");
    // The layout pass runs in the frame. Before it the form would not yet have the fitted width
    // that the last expectation reads.
    bed.fx.frame();
    const auto* pin = form->transform()->find("Pin")->gameObject()->getComponent<ui::TextInput>();
    // The initial value goes through the same limits as typed text. From "12a34567" the pin kind
    // drops the "a", leaving 1234567, and maxLength 6 then cuts the 7. Cutting first would have
    // left just five digits.
    EXPECT_EQ(pin->text(), "123456");
    // The mask replaces what is shown, one mark for each of the six characters, while text() keeps
    // the real value.
    EXPECT_EQ(pin->shownText(), "••••••");
    EXPECT_FALSE(pin->editable());
    const auto* level = form->transform()->find("Level")->gameObject()->getComponent<ui::Slider>();
    // With integerOnly, 4.4 is rounded to the whole number 4.
    EXPECT_EQ(level->value(), 4);
    EXPECT_EQ(level->axis(), ui::Slider::Axis::Vertical);
    // The knob was given as a path in the template. This stops the test if the path led nowhere,
    // since the next line reads through the pointer.
    ASSERT_NE(level->knob(), nullptr);
    // The value 4 lies (4 - 1) / (5 - 1) = 0.75 of the way along. Reversed, that is counted from
    // the other end, 1 - 0.75 = 0.25, and the axis is vertical, so it shows in y.
    EXPECT_EQ(level->knob()->anchorMin().y, 0.25f) << "reversed: 4 of 1 to 5 stands a quarter up";
    const auto* line = form->getComponent<ui::LineLayout>();
    EXPECT_EQ(line->padding(), (engine::RectOffset{1, 2, 3, 4}));
    // The two sizing modes are set apart in the template, "fit" for the width and "fill" for the
    // height, so a swap of the two fields would show here.
    EXPECT_EQ(line->childHeight(), ui::LineLayout::ChildSizing::Fill);
    const auto* tiles = form->transform()->find("Grid")->gameObject()->getComponent<ui::TileLayout>();
    EXPECT_EQ(tiles->columns(), 3);
    EXPECT_EQ(tiles->cellSize(), (Vector2{10, 20}));
    const auto* scroll = form->transform()->find("Grid")->gameObject()->getComponent<ui::ScrollView>();
    EXPECT_EQ(scroll->edgeMode(), ui::ScrollView::EdgeMode::Stop);
    EXPECT_TRUE(scroll->scrollsX());
    EXPECT_FALSE(scroll->scrollsY());
    EXPECT_EQ(scroll->wheelStep(), 12);
    // The form fits its width to its minimum: padding 3, Pin's 50, the grid's 3 columns of 10, 1 apart.
    EXPECT_EQ(rectOf(form)->size().x, 1 + 50 + 6 + 32 + 2);
}

// The limit is treated differently by source: a template with 1001 is refused when spawned, as the
// table in the next test shows, while the setter takes the call, keeps 1000 and logs the reason.
TEST(TemplateFactoriesTest, TheLargestFontSizeIsTakenAndALargerOneFromCodeIsDrawnAtIt) {
    uitest::UiTestBed bed;
    testsupport::LogCapture log;
    bed.build({{"art/tile.png", testmedia::png(2, 2)}});
    auto tmpl =
        bundle::ObjectTemplate::parse("W.template", "art", R"({"name": "W", "transform": {"type": "UiTransform"},
        "components": [{"type": "Text", "fontSize": 1000}]})");
    auto* text = tmpl->spawn(bed.engine(), bed.registry)->getComponent<ui::Text>();
    EXPECT_EQ(text->fontSize(), 1000);
    // Exactly 1000 is within the limit, so the template must load without a message. This has to
    // be checked before the setter call below, which logs one.
    EXPECT_FALSE(log.contains("font size"));
    text->setFontSize(1001);
    EXPECT_EQ(text->fontSize(), 1000);
    // The message names the object, so it can be found in a large scene, and one call must give
    // one line.
    EXPECT_EQ(
        log.count("Text on 'W': font size 1001 is above 1000, the largest a text is drawn at; it is drawn at 1000"),
        1u);
}

// Checks that each mistake is reported with the field or value at fault and with the path of the
// object, and that it stops the spawn instead of being skipped.
TEST(TemplateFactoriesTest, BadFieldsAreRefusedWithTheFieldAndTheObject) {
    uitest::UiTestBed bed;
    // One build serves the whole table. The font is there for the row that puts an asset of the
    // wrong type into a sprite field: the asset exists, so the refusal is about its type and not
    // its name.
    bed.build({{"art/tile.png", testmedia::png(2, 2)}, {"art/title.ttf", testmedia::font("Demo")}});
    // Each row holds a label for failure output, the JSON of one faulty component, and a piece of
    // the expected message. The piece is searched for within the message, so a row may give as
    // much or as little of the wording as it means to fix.
    const struct {
        const char* why;
        const char* object;
        const char* message;
    } cases[] = {
        {"misspelt field", R"({"type": "Image", "colour": [1, 1, 1]})", "unknown field \"colour\""},
        {"colour of two numbers", R"({"type": "Image", "color": [1, 1]})", "field \"color\""},
        {"size as text", R"({"type": "Text", "fontSize": "big"})", "field \"fontSize\""},
        {"a size past the largest", R"({"type": "Text", "fontSize": 1001})",
         "field \"fontSize\" must be a whole number from 1 to 1000, not 1001"},
        {"unknown alignment", R"({"type": "Text", "alignment": "middle"})", "\"middle\""},
        {"unknown transition", R"({"type": "Button", "transition": "fade"})", "\"fade\""},
        {"unknown state colour", R"({"type": "Button", "colors": {"hover": [1, 1, 1]}})", "unknown field \"hover\""},
        {"a font where a sprite goes", R"({"type": "Image", "sprite": {"bundle": "art", "asset": "title"}})",
         "is a Font"},
        {"unknown draw kind", R"({"type": "Image", "drawKind": "mosaic"})",
         "field \"drawKind\" must be one of \"simple\", \"sliced\", \"tiled\", not \"mosaic\""},
        {"centre fill as text", R"({"type": "Image", "fillCentre": "no"})", "field \"fillCentre\""},
        {"unknown scaler mode", R"({"type": "CanvasScaler", "mode": "stretch"})", "\"stretch\""},
        {"unknown content kind", R"({"type": "TextInput", "contentKind": "phone"})",
         "field \"contentKind\" must be one of \"standard\", \"integer\", \"decimal\", \"alphanumeric\", \"name\", "
         "\"email\", \"password\", \"pin\", not \"phone\""},
        {"a mask of two characters", R"({"type": "TextInput", "mask": "**"})", "field \"mask\" must be one character"},
        {"a length as text", R"({"type": "TextInput", "maxLength": "8"})", "field \"maxLength\""},
        {"an axis as a number", R"({"type": "Slider", "axis": 1})",
         "field \"axis\" must be one of \"horizontal\", \"vertical\", not 1"},
        {"unknown edge mode", R"({"type": "ScrollView", "edges": "bounce"})",
         "\"spring\", \"stop\", \"open\", not \"bounce\""},
        {"padding of three", R"({"type": "LineLayout", "padding": [1, 2, 3]})",
         "field \"padding\" must be a list of four whole numbers"},
        {"unknown child sizing", R"({"type": "LineLayout", "childWidth": "stretch"})", "\"keep\", \"fit\", \"fill\""},
        {"negative columns", R"({"type": "TileLayout", "columns": -2})", "field \"columns\""},
        {"unknown fit", R"({"type": "FitToContent", "height": "content"})", "\"none\", \"minimum\", \"preferred\""},
        {"misspelt hint", R"({"type": "LayoutHints", "preferredSize": [1, 1]})", "unknown field \"preferredSize\""},
    };
    for (const auto& c : cases) {
        // The component sits on a child and not on the root, so that the message has to give the
        // path "W/Item" and the root's name alone would not do.
        const std::string text =
            std::string(R"({"name": "W", "children": [{"name": "Item", "transform": {"type": "UiTransform"},
            "components": [)") +
            c.object + "]}]}";
        // Parsing stays outside the try block: these texts are valid JSON templates, and the
        // refusal is expected from spawn(), where the factories read the fields.
        auto tmpl = bundle::ObjectTemplate::parse("W.template", "art", text);
        try {
            tmpl->spawn(bed.engine(), bed.registry);
            // Reached when spawn() did not throw. It records the failure and the loop goes on, so
            // one accepted mistake does not hide the rows after it. An exception of another type
            // is not caught and fails the test.
            ADD_FAILURE() << "accepted: " << c.why;
        } catch (const bundle::TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.why << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("W/Item"), std::string::npos) << c.why << ": " << e.what();
        }
    }
    // In a UiTransform "position" sets the anchored position too, so with both fields present
    // there would be two values for one place. The template is refused rather than letting one of
    // them win.
    auto both = bundle::ObjectTemplate::parse(
        "W.template", "art",
        R"({"name": "W", "transform": {"type": "UiTransform", "position": [1, 2, 3], "anchoredPosition": [1, 2]}})");
    EXPECT_THROW(both->spawn(bed.engine(), bed.registry), bundle::TemplateError);
    EXPECT_EQ(bed.canvas()->transform()->childCount(), 0) << "nothing is left behind";
}

} // namespace
