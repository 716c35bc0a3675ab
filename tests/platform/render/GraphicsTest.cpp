/*
 * Checks how Graphics turns cameras and world items into a frame: a list of draw items, and passes
 * that each own a range of it. A fake source offers items at chosen rectangles and sort places,
 * and its quads carry the item's number in their colour, so the tests can read the final order
 * back. The same source answers the pointer tests. Further tests cover render targets, the named
 * sorting layers and texture keys.
 */
#include "platform/render/Graphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenSource.h"
#include "platform/render/SortKey.h"
#include "platform/render/Texture.h"
#include "support/EngineFixture.h"

namespace {

using engine::Rect;
using engine::Vector2;
using render::Camera;
using render::Graphics;

// Items at world rectangles with their sort places; each draws one plain quad whose colour's red
// is its number, so that a frame's order reads back as numbers.
class FakeSource : public render::WorldSource {
public:
    struct Item {
        Rect bounds;
        render::SortKey key;
        int layer = 0; // the object layer a camera's mask picks
        bool target = true;
    };
    std::vector<Item> items;
    // Counts the calls of prepare, so that a test can tell once per frame from once per camera.
    int prepared = 0;

    void prepare() override { ++prepared; }
    void collect(const render::CameraView& view, const Rect& area, render::CandidateSink& out) override {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Rect& b = items[i].bounds;
            // The edges count as inside, so a rectangle that only touches the area is still
            // collected.
            const bool meets = b.x <= area.xMax() && area.x <= b.xMax() && b.y <= area.yMax() && area.y <= b.yMax();
            // The index is the item's identity: it comes back in emit and hits, so the vector must
            // not be reordered between collecting and drawing.
            if (meets && view.sees(items[i].layer)) out.add(static_cast<std::uint32_t>(i), items[i].key);
        }
    }
    void emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) override {
        render::QuadItem q;
        const Rect& b = items[item].bounds;
        // The corners run from the lower left up, across and down again, converted to pixels one
        // by one, so a turned camera would give a turned quad.
        q.corners = {view.worldToPixel({b.x, b.y}), view.worldToPixel({b.x, b.yMax()}),
                     view.worldToPixel({b.xMax(), b.yMax()}), view.worldToPixel({b.xMax(), b.y})};
        // A float holds small whole numbers exactly, so order() gets the same number back with a
        // cast.
        q.color = {static_cast<float>(item), 0, 0, 1};
        q.clip = view.pixelRect;
        out.items.emplace_back(q);
    }
    // Uses only the world point; items with target set to false are drawn but let the pointer pass
    // to what lies below.
    bool hits(const render::CameraView&, std::uint32_t item, Vector2 world, Vector2) override {
        const Rect& b = items[item].bounds;
        return items[item].target && world.x >= b.x && world.x <= b.xMax() && world.y >= b.y && world.y <= b.yMax();
    }
    engine::GameObject* objectOf(std::uint32_t) override { return nullptr; }
};

// Adds exactly one empty text item per frame, so the screen pass can be recognised by its length
// of 1.
class ScreenItems : public render::ScreenSource {
public:
    void appendScreenItems(render::DrawList& out) override { out.items.emplace_back(render::TextItem{}); }
};

class GraphicsTest : public ::testing::Test {
protected:
    GraphicsTest() {
        graphics().addWorldSource(source);
        graphics().setScreenSource(&screen);
    }
    // Takes the source and the screen items out while both still exist. Members are destroyed in
    // reverse order, so these two go before the engine, which would otherwise be left with
    // pointers to dead objects.
    ~GraphicsTest() override {
        graphics().removeWorldSource(source);
        graphics().setScreenSource(nullptr);
    }
    Graphics& graphics() { return Graphics::of(fx.engine()); }
    Camera* camera(float x = 0, float y = 0) {
        engine::GameObject* o = fx.engine().createObject("Camera");
        o->transform()->setPosition({x, y, -10});
        return o->addComponent<Camera>();
    }
    // The items' numbers of one pass, in drawing order.
    static std::vector<int> order(const render::Frame& frame, std::size_t pass) {
        // A pass covers the items from begin up to but not including end. std::get throws for
        // anything but a quad, so this works for passes of world items and not for the screen pass
        // with its text item.
        std::vector<int> out;
        for (std::size_t i = frame.passes[pass].begin; i < frame.passes[pass].end; ++i) {
            out.push_back(static_cast<int>(std::get<render::QuadItem>(frame.list.items[i]).color.r));
        }
        return out;
    }

    // Declared before the source and the screen items so that the engine outlives them. Only
    // Graphics is installed here, not the full set of platform services.
    testsupport::EngineFixture fx{[](engine::Engine& e) { Graphics::install(e); }};
    FakeSource source;
    ScreenItems screen;
};

TEST_F(GraphicsTest, LayersComeBeforeOrderInLayerWhichComesBeforeDistance) {
    const Rect everywhere{-1, -1, 2, 2};
    source.items = {
        {everywhere, {1, -50, 0}}, // 0: the upper layer wins over any order below it
        {everywhere, {0, 10, 0}},  // 1
        {everywhere, {0, 3, 20}},  // 2: farther, but its order comes first
        {everywhere, {0, 3, 5}},   // 3
        {everywhere, {0, 3, 50}},  // 4: the farthest of order 3 goes first
        {everywhere, {0, -2, 0}},  // 5
        {everywhere, {0, 10, 0}},  // 6: the same place as 1: the order they came in
    };
    camera();
    const render::Frame& frame = graphics().buildFrame();
    ASSERT_EQ(frame.passes.size(), 2u) << "the camera's, then the screen canvases'";
    // Item 5 has the lowest order, -2. Order 3 follows from far to near: distances 50, 20 and 5
    // are items 4, 2 and 3. Items 1 and 6 tie at order 10 and keep their arrival order, and item 0
    // comes last because its layer is higher, despite its order of -50.
    EXPECT_EQ(order(frame, 0), (std::vector<int>{5, 4, 2, 3, 1, 6, 0}));
    EXPECT_EQ(frame.passes[1].end - frame.passes[1].begin, 1u);
    // The pass for the screen canvases belongs to no camera, so code that walks the passes has to
    // expect a null one.
    EXPECT_EQ(frame.passes[1].camera, nullptr);
    EXPECT_EQ(source.prepared, 1) << "once per frame, for every camera";
}

TEST_F(GraphicsTest, ItemsOfEqualPlaceComeInRunsOfOneTextureAndBlendMode) {
    const Rect everywhere{-1, -1, 2, 2};
    using B = render::BlendMode;
    source.items = {
        {everywhere, {0, 0, 0, 2, B::Normal}},   {everywhere, {0, 0, 0, 1, B::Normal}},
        {everywhere, {0, 0, 0, 2, B::Additive}}, {everywhere, {0, 0, 0, 1, B::Normal}},
        {everywhere, {0, 0, 0, 2, B::Normal}},
    };
    camera();
    // The last two key fields are the texture and the blend mode. Texture 1 gives the run 1, 3;
    // texture 2 gives 0, 4 with normal blending and then 2, the additive one. Within a run the
    // arrival order stays.
    EXPECT_EQ(order(graphics().buildFrame(), 0), (std::vector<int>{1, 3, 0, 4, 2}));
}

TEST_F(GraphicsTest, EachCameraDrawsWhatItsViewAndItsMaskHoldIntoItsViewport) {
    // Half the screen is 640 × 720 pixels at 72 a unit, so each camera sees about 4.4 units to
    // either side and 5 up and down. Items near x 0 and x 100 therefore reach one camera each, and
    // the one at (40, 40) reaches neither.
    source.items = {
        {{-1, -1, 2, 2}, {}, 0},   // 0: in front of the left camera
        {{99, -1, 2, 2}, {}, 0},   // 1: in front of the right camera
        {{99.5f, 0, 1, 1}, {}, 3}, // 2: on layer 3, which the right camera leaves out
        {{40, 40, 1, 1}, {}, 0},   // 3: seen by nobody
    };
    Camera* left = camera(0, 0);
    left->setViewport({0, 0, 0.5f, 1});
    left->setBackgroundColor({1, 0, 0, 1});
    Camera* right = camera(100, 0);
    right->setViewport({0.5f, 0, 0.5f, 1});
    // Clears bit 3 alone, so item 2 is dropped by its layer although it lies in the view.
    right->setLayerMask(~(1u << 3));
    right->setClearMode(Camera::ClearMode::Nothing);
    right->setDepth(1);
    const render::Frame& frame = graphics().buildFrame();
    ASSERT_EQ(frame.passes.size(), 3u);
    EXPECT_EQ(frame.passes[0].camera, left);
    EXPECT_EQ(order(frame, 0), (std::vector<int>{0}));
    EXPECT_TRUE(frame.passes[0].clear);
    EXPECT_EQ(frame.passes[0].clearColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(frame.passes[0].viewport, (Rect{0, 0, 640, 720}));
    EXPECT_EQ(order(frame, 1), (std::vector<int>{1}));
    EXPECT_FALSE(frame.passes[1].clear);
    EXPECT_EQ(frame.passes[1].viewport, (Rect{640, 0, 640, 720}));

    right->setLayerMask(0xFFFFFFFFu);
    // With the full mask item 2 appears too; it has the same sort key as item 1 and so follows it.
    EXPECT_EQ(order(graphics().buildFrame(), 1), (std::vector<int>{1, 2}));
}

TEST_F(GraphicsTest, RenderTargetsDrawFirstAndAloneInTheTargetFrame) {
    source.items = {{{-1, -1, 2, 2}, {}}};
    camera()->setDepth(-5);
    Camera* minimap = camera();
    minimap->setDepth(3);
    auto texture = std::make_shared<render::Texture>("minimap", 64, 32, true);
    minimap->setTargetTexture(texture);
    const render::Frame& frame = graphics().buildFrame();
    // One pass for the target, one for the screen camera and one for the canvases. By depth alone
    // the screen camera, at -5, would come before the minimap at 3.
    ASSERT_EQ(frame.passes.size(), 3u);
    EXPECT_EQ(frame.passes[0].target, texture);
    EXPECT_EQ(frame.passes[0].viewport, (Rect{0, 0, 64, 32}));
    EXPECT_EQ(frame.passes[1].target, nullptr);
    const render::Frame& targets = graphics().buildTargetFrame();
    // The target frame leaves out both the screen camera and the canvases.
    ASSERT_EQ(targets.passes.size(), 1u);
    EXPECT_EQ(targets.passes[0].target, texture);
    try {
        // Reading a render target back needs something that really draws. This run has no front
        // end, so the call must throw and name the target.
        graphics().readBack(*texture);
        ADD_FAILURE() << "read back without a front end";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("render target minimap cannot be read back: nothing draws in this run"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(GraphicsTest, ThePointersRayFindsTheTopmostTargetOfTheTopmostCamera) {
    source.items = {
        {{-2, -2, 4, 4}, {0, 0, 0}},         // 0: under everything
        {{0, 0, 1, 1}, {0, 5, 0}},           // 1: over 0
        {{0, 0, 1, 1}, {0, 9, 0}, 0, false}, // 2: over 1, but lets the pointer through
        {{100, 0, 1, 1}, {0, 0, 0}},         // 3: only the second camera sees it
    };
    EXPECT_FALSE(graphics().raycast({640, 360})) << "no camera: nothing";
    camera();
    // 72 pixels a unit: (0.5, 0.5) lies at (676, 396).
    auto hit = graphics().raycast({676, 396});
    ASSERT_TRUE(hit);
    // Item 2 is on top here but is no pointer target, so the hit falls to item 1, whose order of 5
    // beats item 0.
    EXPECT_EQ(hit->item, 1u);
    EXPECT_NEAR(hit->world.x, 0.5f, 1e-4);
    // 72 pixels left of the centre is x -1, which only item 0 covers.
    EXPECT_EQ(graphics().raycast({640 - 72, 360})->item, 0u);
    EXPECT_FALSE(graphics().raycast({10, 10})) << "nothing there";

    Camera* over = camera(100, 0);
    over->setDepth(1);
    over->setViewport({0.5f, 0.5f, 0.5f, 0.5f}); // the upper-right quarter, 36 pixels a unit
    // This camera's rectangle is centred at (960, 540), and 18 pixels at 36 a unit are half a
    // unit, so the ray meets the world at (100.5, 0.5), inside item 3.
    hit = graphics().raycast({960 + 18, 540 + 18});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->item, 3u) << "the later camera lies over the first";
    EXPECT_EQ(hit->camera.get(), over);
    // The pixel lies inside the upper camera's viewport as well, but there it stands for about
    // (92.1, -4), where no item is. The search then goes on with the camera below.
    EXPECT_EQ(graphics().raycast({676, 396})->item, 1u)
        << "where the upper camera shows nothing to hit, the first camera's world takes the pointer";
}

TEST_F(GraphicsTest, SortingLayersAreNamedAndDefaultIsAlwaysAmongThem) {
    render::SortingLayers& layers = graphics().sortingLayers();
    EXPECT_EQ(layers.names(), (std::vector<std::string>{"Default"}));
    const auto generation = layers.generation();
    layers.set({"Back", "Default", "Front"});
    // The generation changes when a new list is set, which shows that indices looked up earlier
    // may no longer fit.
    EXPECT_NE(layers.generation(), generation);
    EXPECT_EQ(layers.indexOf("Front"), 2);
    EXPECT_EQ(layers.defaultIndex(), 1);
    EXPECT_EQ(layers.indexOf("Sky"), -1);
    // Each list breaks one rule: Default is missing, a name occurs twice, or a name is empty.
    const struct {
        std::vector<std::string> names;
        const char* error;
    } refused[] = {
        {{"Back", "Front"}, "the sorting layers must include \"Default\""},
        {{"Default", "Back", "Back"}, "the sorting layer \"Back\" is listed twice"},
        {{"Default", ""}, "a sorting layer needs a name"},
    };
    for (const auto& r : refused) {
        try {
            layers.set(r.names);
            ADD_FAILURE() << r.error;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), r.error);
        }
    }
    EXPECT_EQ(layers.names().size(), 3u) << "a refused list changes nothing";
    try {
        // Where indexOf answers -1 for an unknown name, checkedIndex throws and lists the layers
        // there are.
        layers.checkedIndex("Sky");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "no sorting layer is named \"Sky\" (the layers are Back, Default, Front)");
    }
}

TEST_F(GraphicsTest, TextureKeysStayForTheEnginesLife) {
    const auto a = graphics().textureKey("atlas_a");
    const auto b = graphics().textureKey("atlas_b");
    EXPECT_NE(a, b);
    EXPECT_EQ(graphics().textureKey("atlas_a"), a);
    render::Texture t("t", 1, 1);
    // A texture object keeps its key from call to call, and that key differs from the one given to
    // a name.
    EXPECT_EQ(graphics().textureKey(t), graphics().textureKey(t));
    EXPECT_NE(graphics().textureKey(t), a);
}

} // namespace
