/*
 * Runs emitters inside a whole engine and checks the quads that reach the render list. Components
 * are made from JSON through the factory registry, so parsing and refusals are tested along with
 * drawing. A test steps the engine with fx.frame() to bring particles to life, then calls quads(),
 * which builds the picture without stepping time. Positions are compared in screen pixels, with y
 * counted upwards.
 */
#include "platform/effects/Emitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/effects/CanvasEmitter.h"
#include "platform/effects/EffectWorld.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Image.h"
#include "platform/world/WorldSprite.h"
#include "support/EngineFixture.h"
#include "support/ServiceSetUp.h"

namespace effects {
namespace {

using engine::Vector2;
using render::QuadItem;

// A camera at the origin showing 7.2 units on the default 1280 × 720 screen: 100 pixels a unit,
// world (0, 0) at pixel (640, 360). Frames of a quarter second.
class EmitterTest : public ::testing::Test {
protected:
    // The camera has to exist for world particles to reach the picture. At 100 pixels a unit,
    // world (1, 1) lands at (740, 460).
    EmitterTest() {
        engine::GameObject* o = fx.engine().createObject("Camera");
        o->transform()->setPosition({0, 0, -10});
        o->addComponent<render::Camera>()->setViewHeight(7.2f);
    }
    // Adds a component as a template (or a script's AddComponent) would: the refusal's text, or "".
    std::string add(engine::GameObject& o, const std::string& type, const std::string& fields) {
        // Parsing happens inside the try, so malformed JSON comes back as text just like a refused
        // field. The resolver is a local, made anew for each call.
        const bundle::AssetResolver resolver("art", bundle::BundleRegistry::of(fx.engine()));
        try {
            (*bundle::ComponentFactoryRegistry::of(fx.engine()).component(type))(o, nlohmann::json::parse(fields),
                                                                                 resolver);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // The position is set before the component is added, so the first births happen at the given
    // place. A refusal is recorded with EXPECT because ASSERT can't be used in a function that
    // returns a value; the test then goes on with whatever getComponent finds.
    Emitter* emitter(const std::string& name, const std::string& fields, engine::Vector3 at = {}) {
        engine::GameObject* o = fx.engine().createObject(name);
        o->transform()->setPosition(at);
        EXPECT_EQ(add(*o, "Emitter", fields), "");
        return o->getComponent<Emitter>();
    }
    // Copies the quads out, so a result stays valid when a later call builds the frame again. List
    // order is drawing order, which the sorting tests rely on; items of other kinds are skipped.
    std::vector<QuadItem> quads() {
        const render::Frame& frame = render::Graphics::of(fx.engine()).buildFrame();
        std::vector<QuadItem> out;
        for (const auto& item : frame.list.items) {
            if (const auto* q = std::get_if<QuadItem>(&item)) out.push_back(*q);
        }
        return out;
    }
    // Corners 0 and 2 are opposite each other, so their mean is the middle even of a turned quad.
    static Vector2 centre(const QuadItem& q) { return (q.corners[0] + q.corners[2]) * 0.5f; }

    // A quarter second is exact in binary, so several frames add up without rounding.
    testsupport::EngineFixture fx{testsupport::installPlatformServices, 0.25};
};

// With no rate, the single burst is the only source of births, and a life of 10 s outlasts the
// frames run here.
constexpr const char* kOneStill = R"({"perSecond": 0, "speed": 0, "life": 10, "size": 0.5, "bursts": [{"count": 1}]})";

TEST_F(EmitterTest, ParticlesAreDrawnAsQuadsOfTheirSizeWhereTheyAre) {
    Emitter* e = emitter("Sparks", R"({"perSecond": 0, "speed": 0, "life": 10, "size": 0.5, "blendMode": "additive",
                                       "color": [1, 0.5, 0, 1], "bursts": [{"count": 3}]})",
                         {1, 1, 0});
    // The burst comes with the first step; before it there would be nothing to draw.
    fx.frame();
    EXPECT_EQ(e->player().simulation().count(), 3u);
    const auto q = quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_NEAR(centre(q[0]).x, 740, 0.01);
    EXPECT_NEAR(centre(q[0]).y, 460, 0.01);
    // The difference between opposite corners is the width only because the quads are not turned.
    EXPECT_NEAR(q[0].corners[2].x - q[0].corners[0].x, 50, 0.01) << "0.5 units are 50 pixels";
    EXPECT_EQ(q[0].blend, render::BlendMode::Additive);
    EXPECT_EQ(q[0].color, (engine::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(q[0].source, e->gameObject());
}

// The two emitters differ only in their space, so a difference in where their particles end up
// comes from that setting.
TEST_F(EmitterTest, LocalParticlesFollowTheEmitterAndWorldOnesStayWhereTheyWereBorn) {
    Emitter* follows = emitter("Follows", R"({"perSecond": 0, "speed": 0, "life": 10, "size": 0.2, "space": "local",
                                             "bursts": [{"count": 1}]})",
                               {1, 0, 0});
    Emitter* stays = emitter("Stays", R"({"perSecond": 0, "speed": 0, "life": 10, "size": 0.2, "space": "world",
                                         "bursts": [{"count": 1}]})",
                             {1, 0, 0});
    // Both particles must be born before the emitters move. Moved first, both would be born at x 2
    // and the two spaces would look the same.
    fx.frame();
    follows->transform()->setPosition({2, 0, 0});
    stays->transform()->setPosition({2, 0, 0});
    fx.frame();
    const auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    // Quads are matched by source and not by index, since nothing here fixes which emitter is
    // drawn first.
    for (const QuadItem& quad : q) {
        // Born at x 1; the emitters then moved to x 2.
        const float want = quad.source == follows->gameObject() ? 840.0f : 740.0f;
        EXPECT_NEAR(centre(quad).x, want, 0.01) << quad.source->name();
    }
}

TEST_F(EmitterTest, EmittersSortAmongWorldSpritesByOrderInLayer) {
    engine::GameObject* back = fx.engine().createObject("Back");
    auto* sprite = back->addComponent<world::WorldSprite>();
    // A sprite of 4 × 4 pixels with 4 bytes each needs 64 bytes.
    sprite->setSprite(std::make_shared<bundle::Sprite>("s", "atlas", 4, 4, std::vector<std::uint8_t>(64, 255)));
    sprite->setOrderInLayer(1);
    Emitter* e = emitter("Front", kOneStill);
    fx.frame();
    // No further frame is run after the order changes: quads() builds the list anew, and the new
    // order must show in it at once.
    e->setOrderInLayer(2);
    auto q = quads();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1].source, e->gameObject()) << "drawn after (over) the sprite";
    e->setOrderInLayer(0);
    q = quads();
    EXPECT_EQ(q[0].source, e->gameObject());
}

TEST_F(EmitterTest, AnEmitterOutOfViewIsCulledAndAnInactiveOneIsNotStepped) {
    // At 50 units the particle is 5000 pixels from the middle of a screen that reaches 640 to each
    // side. It still counts as alive, so culling affects drawing and not simulation.
    Emitter* far = emitter("Far", kOneStill, {50, 0, 0});
    fx.frame();
    EXPECT_EQ(far->player().simulation().count(), 1u);
    EXPECT_TRUE(quads().empty());
    Emitter* idle = emitter("Idle", R"({"perSecond": 8})");
    // Made inactive before its first frame. Four frames are 1 s, in which a rate of 8 would have
    // given 8 particles; the time of 0 shows that it was not stepped at all, rather than stepped
    // without births.
    idle->gameObject()->setActive(false);
    fx.frames(4);
    EXPECT_EQ(idle->player().simulation().count(), 0u);
    EXPECT_FLOAT_EQ(idle->player().simulation().time(), 0);
}

TEST_F(EmitterTest, TheStoppedListenersAreToldOnceAndAFailingOneIsReportedWithItsPlace) {
    Emitter* e = emitter("Once", R"({"perSecond": 0, "life": 0.5, "repeats": false, "span": 0.25,
                                    "bursts": [{"count": 2}]})");
    int told = 0;
    e->player().stopped().add(ui::UiAction([&] { ++told; }));
    e->player().stopped().add(ui::UiAction([] { throw std::runtime_error("boom"); }));
    // Two frames are 0.5 s, when the span of 0.25 s is over but the particles are not. Four more
    // bring 1.5 s, well past the last death, and the count must still be 1 and not grow with each
    // idle frame.
    fx.frames(2);
    EXPECT_EQ(told, 0) << "particles still live";
    fx.frames(4);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(fx.engine().errorCount(), 1u) << "the failing listener is reported; the other still ran";
}

TEST_F(EmitterTest, TheSeedsOfEmittersMadeWithoutOneFollowTheOrderTheyAreMade) {
    Emitter* a = emitter("A", "{}");
    // B sits between the other two with a seed of its own, which must be kept as given, while the
    // two without one must differ.
    Emitter* b = emitter("B", R"({"seed": 99})");
    Emitter* c = emitter("C", "{}");
    EXPECT_EQ(b->player().seed(), 99u);
    EXPECT_NE(a->player().seed(), c->player().seed());
}

TEST_F(EmitterTest, ACanvasEmitterDrawsBetweenTheCanvassDrawablesInTheirOrder) {
    engine::GameObject* root = fx.engine().createObject("Canvas", std::make_unique<ui::UiTransform>());
    root->addComponent<ui::Canvas>();
    // Puts a node of 50 × 50 at (100, 100) from the canvas's bottom-left corner, pivot in the
    // middle. The nodes all lie on the same spot, so only the order of the calls, which is their
    // order under the canvas, tells them apart.
    const auto node = [&](const std::string& name) {
        engine::GameObject* o = fx.engine().createObject(name, std::make_unique<ui::UiTransform>());
        o->transform()->setParent(root->transform(), false);
        static_cast<ui::UiTransform*>(o->transform())->setPlacement({0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {50, 50});
        return o;
    };
    node("Under")->addComponent<ui::Image>();
    engine::GameObject* sparks = node("Sparks");
    // Stops the test on a refusal, because the checks below index into the quads that this emitter
    // gives.
    ASSERT_EQ(add(*sparks, "CanvasEmitter", R"({"perSecond": 0, "speed": 0, "life": 10, "size": 20,
                                               "bursts": [{"count": 2}]})"),
              "");
    node("Over")->addComponent<ui::Image>();
    fx.frame();
    std::string order;
    // Sparks appears twice in the expected text because each of its two particles is a quad of its
    // own.
    for (const QuadItem& q : quads()) order += q.source->name() + " ";
    EXPECT_EQ(order, "Under Sparks Sparks Over ");
    const auto q = quads();
    EXPECT_NEAR(centre(q[1]).x, 100, 0.01) << "at the object's pivot, in canvas units";
    // A size of 20 is 20 pixels here, where in the world it would be 2000.
    EXPECT_NEAR(q[1].corners[2].x - q[1].corners[0].x, 20, 0.01);
}

TEST_F(EmitterTest, BadSettingsAreRefusedNamingTheField) {
    // Each error is a part of the message and not the whole, so the rest of the wording may
    // change. The settings cover values out of range, ranges and keys in the wrong order, unknown
    // names and unsupported fields.
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"({"life": 0})",
         "field \"life\" must be a number or a list of two numbers (low, high), seconds from 0.001 up"},
        {R"({"life": [2, 1]})", "field \"life\" must be a number or a list of two numbers (low, high)"},
        {R"({"shape": {"kind": "star"}})",
         "field \"kind\" must be one of \"point\", \"circle\", \"cone\", \"box\", \"line\""},
        {R"({"bursts": [{"count": -1}]})", "field \"bursts\" must be a list of bursts"},
        {R"({"limit": 0})", "field \"limit\" must be a whole number from 1 to 100000"},
        {R"({"colorByLife": [[0.5, 1, 1, 1], [0.2, 1, 1, 1]]})", "field \"colorByLife\" must be a list of keys"},
        {R"({"sizeByLife": {"keys": []}})", "field \"sizeByLife\" must be a number, {\"between\""},
        {R"({"space": "screen"})", "field \"space\" must be one of \"world\", \"local\""},
        {R"({"lifetime": 2})", "unknown field \"lifetime\""},
        {R"({"shader": "glow"})", "custom shaders are not offered"},
        {R"({"sortingLayer": "Nowhere"})", "Nowhere"},
    };
    for (const auto& c : cases) {
        engine::GameObject* o = fx.engine().createObject("Bad");
        const std::string error = add(*o, "Emitter", c.fields);
        // If bad settings were accepted, add() would give an empty text, in which none of the
        // expected parts can be found, so the case fails.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.fields << " gave: " << error;
    }
}

} // namespace
} // namespace effects
