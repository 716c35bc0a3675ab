/*
 * Tests how a JSON template becomes a tree of game objects. Parsing comes first and refuses
 * malformed texts; spawning then builds the objects with factories looked up by type name. The
 * fake components and transform record what their factories were given, so a test can read the
 * result from the scene. Sprites are reached through the resolver, in bundles registered with the
 * engine. The fixture's copy passes a registry of its own; the last test leaves it out and gets
 * the engine's, which starts empty.
 */
#include "platform/bundle/ObjectTemplate.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/ScriptComponent.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace bundle;
using nlohmann::json;

namespace {

// Stand-ins for the widgets that later layers register.
class FakeImage : public engine::ScriptComponent {
public:
    std::shared_ptr<Sprite> sprite;
    // -1 shows that onCreate has not run, which a count of 0 could not.
    int childrenAtAwake = -1;
    void onCreate() override { childrenAtAwake = gameObject()->transform()->childCount(); }
};

class FakeLabel : public engine::ScriptComponent {
public:
    std::string text;
};

class FakeRect : public engine::Transform {
public:
    float width = 0;
};

class ObjectTemplateTest : public ::testing::Test {
protected:
    ObjectTemplateTest() {
        registry.addComponent("Image", [](engine::GameObject& go, const json& settings, const AssetResolver& resolver) {
            auto* image = go.addComponent<FakeImage>();
            if (settings.contains("sprite")) image->sprite = resolver.resolveAs<Sprite>(settings["sprite"]);
        });
        registry.addComponent("Text", [](engine::GameObject& go, const json& settings, const AssetResolver&) {
            // at throws when text is missing. The "factory refuses" case depends on this: spawn
            // has to turn it into a TemplateError that names the component.
            go.addComponent<FakeLabel>()->text = settings.at("text").get<std::string>();
        });
        registry.addTransform("UiTransform", [](const json& settings, const AssetResolver&) {
            auto rect = std::make_unique<FakeRect>();
            rect->width = settings.value("width", 0.0f);
            // Places the transform inside the factory, before a position from the template is
            // applied.
            if (settings.contains("placedAt")) rect->setLocalPosition({settings["placedAt"].get<float>(), 0, 0});
            return rect;
        });
    }

    std::shared_ptr<ObjectTemplate> parse(const std::string& text) {
        return ObjectTemplate::parse("Panel.template", "ui_main", text);
    }
    engine::GameObject* copy(const ObjectTemplate& t) { return t.spawn(fx.engine(), registry); }

    // Members are built in order of declaration and destroyed in reverse, so the log capture
    // outlives the engine fixture.
    testsupport::LogCapture log;
    testsupport::EngineFixture fx{[](engine::Engine& e) {
        BundleRegistry::install(e);
        ComponentFactoryRegistry::install(e);
    }};
    ComponentFactoryRegistry registry;
};

// Image names no sprite and Title no transform, so leaving them out is covered too. Two tests
// count the root's two children; adding one here changes both.
const char* const panel = R"({
  "name": "ShopPanel", "layer": 5,
  "transform": {"type": "UiTransform", "width": 300, "position": [1, 2, 3], "scale": [2, 2, 2]},
  "components": [{"type": "Image"}],
  "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "Shop"}]},
    {"name": "Hidden", "active": false, "transform": {"rotation": [0, 90, 0]}}
  ]})";

TEST_F(ObjectTemplateTest, CopiesTheTreeWithItsSettings) {
    auto t = parse(panel);
    engine::GameObject* root = copy(*t);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "ShopPanel");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_TRUE(root->active());
    auto* rect = dynamic_cast<FakeRect*>(root->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->width, 300);
    EXPECT_EQ(rect->localPosition(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(rect->localScale(), (engine::Vector3{2, 2, 2}));
    ASSERT_EQ(root->transform()->childCount(), 2);
    auto* title = root->transform()->child(0)->gameObject();
    EXPECT_EQ(title->getComponent<FakeLabel>()->text, "Shop");
    auto* hidden = root->transform()->child(1)->gameObject();
    EXPECT_FALSE(hidden->active());
    EXPECT_FLOAT_EQ(hidden->transform()->localEulerAngles().y, 90);
}

// A count of 2 shows that onCreate ran after the children were attached. Woken before that, Image
// would have counted 0; not woken, it would still hold -1.
TEST_F(ObjectTemplateTest, ComponentsWakeOnceTheWholeTreeStands) {
    auto t = parse(panel);
    engine::GameObject* root = copy(*t);
    EXPECT_EQ(root->getComponent<FakeImage>()->childrenAtAwake, 2);
}

// The parent stands at x = 100. The template's 5 must stay the local x; treating it as a world
// position would give 5 - 100 = -95.
TEST_F(ObjectTemplateTest, CopiesUnderAParentKeepLocalValues) {
    engine::GameObject* layer = fx.engine().createObject("layer1");
    layer->transform()->setLocalPosition({100, 0, 0});
    auto t = parse(R"({"name": "W", "transform": {"position": [5, 0, 0]}})");
    engine::GameObject* root = t->spawn(fx.engine(), registry, layer->transform());
    EXPECT_EQ(root->transform()->parent(), layer->transform());
    EXPECT_EQ(root->transform()->localPosition(), (engine::Vector3{5, 0, 0}));
}

// A position left out differs from a position of zero: without one the factory's 7 stays, while
// [0, 0, 0] overwrites it.
TEST_F(ObjectTemplateTest, ATransformThatPlacesItselfKeepsItsPositionWhenTheTemplateGivesNone) {
    auto own = parse(R"({"name": "W", "transform": {"type": "UiTransform", "placedAt": 7}})");
    EXPECT_EQ(copy(*own)->transform()->localPosition(), (engine::Vector3{7, 0, 0}));
    auto given = parse(R"({"name": "W", "transform": {"type": "UiTransform", "placedAt": 7, "position": [0, 0, 0]}})");
    EXPECT_EQ(copy(*given)->transform()->localPosition(), (engine::Vector3{0, 0, 0}));
}

TEST_F(ObjectTemplateTest, SpriteOfAnotherLoadedBundleResolves) {
    BundleWriter atlas("atlas_main");
    atlas.add("icon_gold.png", testmedia::png(12, 8));
    // The atlas has to be registered before the copy, because the sprite reference names its
    // bundle and a bundle that is not loaded makes the copy fail.
    auto atlasBundle = BundleRegistry::of(fx.engine())->add(AssetBundle::loadFromMemory(atlas.toBytes()));
    auto t = parse(
        R"({"name": "P", "components": [{"type": "Image", "sprite": {"bundle": "atlas_main",
          "asset": "icon_gold"}}]})");
    engine::GameObject* root = copy(*t);
    auto sprite = root->getComponent<FakeImage>()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width(), 12);
    // Equal pointers mean one sprite object: the resolver and a direct load share it, and the
    // reference without .png finds the same asset.
    EXPECT_EQ(sprite, atlasBundle->loadAsset("icon_gold.png"));
}

// These texts are well formed, so parse accepts them and the fault comes up in the copy. In the
// first it lies in a child, so the parent has to go as well.
TEST_F(ObjectTemplateTest, FailedCopiesLeaveNothingInTheScene) {
    const struct {
        const char* label;
        const char* json;
        const char* expected;
    } cases[] = {
        {"unknown component", R"({"name": "P", "children": [{"name": "C", "components": [{"type": "Slider"}]}]})",
         "at P/C: unknown component type 'Slider'"},
        {"unknown transform", R"({"name": "P", "transform": {"type": "Warp"}})", "unknown transform type 'Warp'"},
        {"bundle not loaded",
         R"({"name": "P", "components": [{"type": "Image", "sprite": {"bundle": "nowhere", "asset": "x"}}]})",
         "bundle nowhere is not loaded"},
        {"factory refuses", R"({"name": "P", "components": [{"type": "Text"}]})", "component Text:"},
    };
    const std::size_t before = fx.engine().objectCount();
    for (const auto& c : cases) {
        auto t = parse(c.json);
        try {
            copy(*t);
            ADD_FAILURE() << c.label << " was copied";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.label << ": " << e.what();
        }
        EXPECT_EQ(fx.engine().objectCount(), before) << c.label;
    }
}

TEST_F(ObjectTemplateTest, MalformedTemplatesAreRefusedWhenRead) {
    std::string deep = R"({"name": "n")";
    // Nests maxDepth + 2 children below the root, which makes maxDepth + 3 levels. The next loop
    // closes them again to keep the text valid JSON; otherwise it would be refused for its syntax
    // and not for its depth.
    for (int i = 0; i < ObjectTemplate::maxDepth + 2; ++i) deep += R"(, "children": [{"name": "n")";
    for (int i = 0; i < ObjectTemplate::maxDepth + 2; ++i) deep += "}]";
    deep += "}";
    const struct {
        const char* label;
        std::string json;
    } cases[] = {
        {"not json", "{\"name\": "},
        {"no name", R"({"components": []})"},
        {"array", "[]"},
        {"bad active", R"({"name": "a", "active": "yes"})"},
        {"bad position", R"({"name": "a", "transform": {"position": [1, 2]}})"},
        {"bad children", R"({"name": "a", "children": {}})"},
        {"component without type", R"({"name": "a", "components": [{}]})"},
        {"too deep", deep},
    };
    for (const auto& c : cases) EXPECT_THROW(parse(c.json), TemplateError) << c.label;
}

TEST_F(ObjectTemplateTest, TemplateUnloadedWithItsBundleCannotBeCopied) {
    BundleWriter writer("ui_main");
    writer.add("Panel.template", R"({"name": "P"})");
    auto b = AssetBundle::loadFromMemory(writer.toBytes());
    auto t = b->loadAsset<ObjectTemplate>("Panel");
    ASSERT_NE(t, nullptr);
    // The test still holds the template by its shared pointer, so the object itself lives on;
    // after unload(true) it must refuse to be copied all the same.
    b->unload(true);
    EXPECT_THROW(copy(*t), TemplateError);
}

// A copy made without a registry uses its engine's: factories added there serve it, and a new
// engine starts with none.
TEST_F(ObjectTemplateTest, CopiesWithoutARegistryUseTheirEnginesFactories) {
    auto t = parse(R"({"name": "T", "components": [{"type": "Text", "text": "hi"}]})");
    EXPECT_THROW(t->spawn(fx.engine()), TemplateError) << "the engine's registry starts empty";
    // The same template succeeds once the factory is there, so types are looked up when spawning,
    // not when parsing.
    ComponentFactoryRegistry::of(fx.engine())
        .addComponent("Text", [](engine::GameObject& go, const json& settings, const AssetResolver&) {
            go.addComponent<FakeLabel>()->text = settings.at("text").get<std::string>();
        });
    EXPECT_EQ(&ComponentFactoryRegistry::of(fx.engine()), &ComponentFactoryRegistry::of(fx.engine()));
    engine::GameObject* root = t->spawn(fx.engine());
    EXPECT_EQ(root->getComponent<FakeLabel>()->text, "hi");
    // root came from the engine before the restart and is not used past here. The template is not
    // tied to that engine: it is tried again on the new one and fails for want of a Text factory.
    fx.restartEngine();
    EXPECT_EQ(ComponentFactoryRegistry::of(fx.engine()).component("Text"), nullptr);
    EXPECT_THROW(t->spawn(fx.engine()), TemplateError);
}

} // namespace
