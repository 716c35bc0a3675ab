// A screen that keeps its picture between frames draws again only what changed: each of its
// pictures must be, byte for byte, what a whole repaint of the same frame onto a new screen gives,
// and show a change on the very frame it happens, in canvases and in the world.
#include "WorldScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/bundle/Sprite.h"
#include "platform/desktop/FrameDamage.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Text.h"
#include "platform/world/WorldSprite.h"

namespace {

using desktoptest::WorldScene;

std::shared_ptr<bundle::Sprite> checkered(const std::string& name, int side) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool light = (x / 3 + y / 3) % 2 == 0;
            const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
            pixels.insert(pixels.end(), {byte(light ? 250 : 40), byte(x * 9), byte(y * 9), byte(light ? 255 : 160)});
        }
    }
    return std::make_shared<bundle::Sprite>(name, "checks", side, side, std::move(pixels));
}

// Where two pictures of one size differ: how many pixels, and the rectangle around them.
std::string differences(const desktop::Picture& a, const desktop::Picture& b) {
    int count = 0, x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const auto i = static_cast<std::size_t>((y * a.width() + x) * 4);
            if (std::equal(a.rgba().begin() + static_cast<long>(i), a.rgba().begin() + static_cast<long>(i) + 4,
                           b.rgba().begin() + static_cast<long>(i)))
                continue;
            ++count;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    return ": " + std::to_string(count) + " pixels in (" + std::to_string(x0) + ", " + std::to_string(y0) + ") to (" +
           std::to_string(x1) + ", " + std::to_string(y1) + ")";
}

// The world scene without its render target (whose frames are always drawn whole), with a
// canvas of overlapping, scaled, faded images and texts over it.
class KeptPictureTest : public ::testing::Test {
protected:
    KeptPictureTest() {
        scene.mini->setEnabled(false);
        scene.engine().destroyImmediate(scene.engine().find("Canvas/Minimap"));
        canvas = scene.engine().find("Canvas");
        const auto art = checkered("checks", 17);
        for (int i = 0; i < 12; ++i) {
            auto* image = add("Image", 20.5f + static_cast<float>(i * 23), 40.25f + static_cast<float>((i * 37) % 150),
                              41, 29)
                              ->addComponent<ui::Image>();
            image->setSprite(art);
            image->setColor({1, 1, 1, i % 3 == 0 ? 0.6f : 1.0f});
            images.push_back(image);
        }
        for (int i = 0; i < 3; ++i) {
            auto* text = add("Label", 30.0f + static_cast<float>(i * 90), 200, 100, 24)->addComponent<ui::Text>();
            text->setText("Label " + std::to_string(i));
            text->setColor({1, 1, 1, 1});
            texts.push_back(text);
        }
    }
    engine::GameObject* add(const std::string& name, float x, float y, float w, float h) {
        engine::GameObject* o = scene.engine().createObject(name, std::make_unique<ui::UiTransform>());
        o->transform()->setParent(canvas->transform(), false);
        static_cast<ui::UiTransform*>(o->transform())->setPlacement({0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h});
        return o;
    }
    static void move(ui::Image* image, float dx, float dy) {
        auto* rect = static_cast<ui::UiTransform*>(image->transform());
        rect->setAnchoredPosition({rect->anchoredPosition().x + dx, rect->anchoredPosition().y + dy});
    }
    // A frame run and shown on the kept screen; the same frame drawn whole onto a new screen is
    // the picture it must give.
    desktop::Picture shoot() {
        scene.fx.frame();
        const render::Frame& frame = render::Graphics::of(scene.engine()).buildFrame();
        kept.draw(frame);
        desktop::SoftwareScreen whole(WorldScene::width, WorldScene::height, fonts);
        whole.draw(frame);
        const desktop::Picture shown = kept.picture();
        EXPECT_TRUE(shown.rgba() == whole.picture().rgba()) << "the kept picture differs from a whole repaint"
                                                            << differences(shown, whole.picture());
        EXPECT_EQ(kept.lastFrame().submissions, whole.lastFrame().submissions);
        EXPECT_EQ(kept.lastFrame().quads, whole.lastFrame().quads);
        EXPECT_EQ(kept.lastFrame().texts, whole.lastFrame().texts);
        EXPECT_EQ(kept.lastFrame().clears, whole.lastFrame().clears);
        return shown;
    }

    WorldScene scene;
    desktop::FontLibrary fonts;
    desktop::SoftwareScreen kept{WorldScene::width, WorldScene::height, fonts};
    engine::GameObject* canvas = nullptr;
    std::vector<ui::Image*> images;
    std::vector<ui::Text*> texts;
};

TEST_F(KeptPictureTest, EachChangeIsShownOnItsFrameAsAWholeRepaintShowsIt) {
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"an image moved by a fraction of a pixel", [this] { move(images[4], 0.5f, -3.25f); }},
        {"an image moved under others", [this] { move(images[0], 9, 4); }},
        {"a text changed", [this] { texts[1]->setText("Changed"); }},
        {"a colour changed", [this] { images[6]->setColor({1, 0.2f, 0.2f, 0.8f}); }},
        {"an image hidden", [this] { images[7]->gameObject()->setActive(false); }},
        {"an image destroyed", [this] { scene.engine().destroy(images[8]->gameObject()); }},
        {"a sprite renderer moved",
         [this] { scene.engine().find("Tinted")->transform()->setPosition({-1, 0.1f, 0}); }},
        {"a sprite renderer destroyed", [this] { scene.engine().destroy(scene.engine().find("Over")); }},
        {"the main camera moved", [this] { scene.main->transform()->setPosition({0.13f, 0.2f, -10}); }},
        {"a camera's background", [this] { scene.side->setBackgroundColor({1, 0, 1, 1}); }},
        {"a texture set by pixels", [this] { scene.drawn->fill({1, 0.5f, 0, 1}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shoot();
        const desktop::Picture before = shoot();
        c.change();
        const desktop::Picture after = shoot();
        EXPECT_FALSE(after.rgba() == before.rgba()) << "the change is not shown on its frame";
        shoot();  // the frame after it, with nothing changed
    }
}

TEST_F(KeptPictureTest, AnUnchangedFrameDrawsNothingAndKeepsItsFigures) {
    shoot();
    const std::size_t submissions = kept.lastFrame().submissions;
    const desktop::Picture before = kept.picture();
    // Paint a mark over the kept picture: a frame that draws nothing leaves it there.
    SDL_SetRenderDrawColor(kept.renderer(), 255, 0, 255, 255);
    const SDL_Rect mark{0, 0, 4, 4};
    SDL_RenderFillRect(kept.renderer(), &mark);
    SDL_RenderFlush(kept.renderer());
    scene.fx.frame();
    kept.draw(render::Graphics::of(scene.engine()).buildFrame());
    EXPECT_FALSE(kept.picture().rgba() == before.rgba()) << "the unchanged frame was painted";
    EXPECT_EQ(kept.lastFrame().submissions, submissions);
    kept.forget();
    EXPECT_TRUE(shoot().rgba() == before.rgba()) << "a forgotten picture is drawn whole";
}

TEST_F(KeptPictureTest, AMovedImageRedrawsOnlyTheAreaAroundIt) {
    shoot();
    const desktop::Picture before = shoot();
    // Mark a corner far from the image: a partial redraw leaves it, a whole one paints it over.
    SDL_SetRenderDrawColor(kept.renderer(), 255, 0, 255, 255);
    const SDL_Rect mark{316, 236, 4, 4};
    SDL_RenderFillRect(kept.renderer(), &mark);
    SDL_RenderFlush(kept.renderer());
    move(images[2], 2, 0);
    scene.fx.frame();
    kept.draw(render::Graphics::of(scene.engine()).buildFrame());
    const std::size_t corner = (static_cast<std::size_t>(238) * WorldScene::width + 318) * 4;
    EXPECT_EQ(kept.picture().rgba()[corner], 255) << "the frame was drawn whole";
    EXPECT_EQ(kept.picture().rgba()[corner + 1], 0);
}

TEST_F(KeptPictureTest, ManyRandomMovesStayExact) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> shift(-6, 6);
    std::uniform_int_distribution<std::size_t> which(0, images.size() - 1);
    shoot();
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        for (int moved = 0; moved < 1 + frame % 3; ++moved) move(images[which(random)], shift(random), shift(random));
        if (frame % 7 == 0)
            texts[static_cast<std::size_t>(frame) % texts.size()]->setText("frame " + std::to_string(frame));
        shoot();
    }
}

// What the damage of a frame is against the last one, without a screen.
TEST(FrameDamageTest, WhatAFrameChangesAgainstTheLast) {
    render::Frame frame;
    frame.passes.push_back({nullptr, {0, 0, 100, 100}, false, {}, 0, 2, nullptr});
    render::QuadItem a;
    a.corners = {{{10, 10}, {10, 20}, {20, 20}, {20, 10}}};
    a.color = {1, 1, 1, 1};
    a.clip = {0, 0, 100, 100};
    render::QuadItem b = a;
    b.corners = {{{50, 50}, {50, 60}, {60, 60}, {60, 50}}};
    frame.list.items = {a, b};
    desktop::FrameDamage damage;
    using Change = desktop::FrameDamage::Change;
    EXPECT_EQ(damage.compare(frame, 100, 100), Change::Whole) << "nothing known yet";
    EXPECT_EQ(damage.compare(frame, 100, 100), Change::None);
    // b moved up by 5: where it was and where it is, y down, with a margin of 2.
    std::get<render::QuadItem>(frame.list.items[1]).corners = {{{50, 55}, {50, 65}, {60, 65}, {60, 55}}};
    ASSERT_EQ(damage.compare(frame, 100, 100), Change::Area);
    EXPECT_EQ(damage.area().x, 48);
    EXPECT_EQ(damage.area().y, 33);
    EXPECT_EQ(damage.area().w, 14);
    EXPECT_EQ(damage.area().h, 19);
    // An item taken out: the area it covered.
    frame.list.items.erase(frame.list.items.begin());
    frame.passes[0].end = 1;
    ASSERT_EQ(damage.compare(frame, 100, 100), Change::Area);
    EXPECT_EQ(damage.area().x, 8);
    EXPECT_EQ(damage.area().y, 78);
    EXPECT_EQ(damage.area().w, 14);
    EXPECT_EQ(damage.area().h, 14);
    EXPECT_EQ(damage.compare(frame, 100, 120), Change::Whole) << "a screen of another size";
    frame.passes[0].clear = true;
    EXPECT_EQ(damage.compare(frame, 100, 120), Change::Whole) << "a pass that clears now";
    frame.passes[0].target = std::make_shared<render::Texture>("target", 8, 8, true);
    EXPECT_EQ(damage.compare(frame, 100, 120), Change::Whole);
    EXPECT_EQ(damage.compare(frame, 100, 120), Change::Whole) << "a render target's pass is always drawn";
}

} // namespace
