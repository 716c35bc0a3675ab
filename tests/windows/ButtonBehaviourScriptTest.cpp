/*
 * Checks that the sprites given to a ButtonBehaviourScript reach the button once the component has
 * started, and that the pointer and the interactable flag then choose which one shows. The art
 * images are squares of different sizes, so the width of the shown sprite tells the state: 2
 * normal, 3 highlighted, 4 pressed, 5 disabled. Pointer events go in through the test bed's
 * router.
 */
#include "windows/ButtonBehaviourScript.h"

#include <gtest/gtest.h>

#include "TestMedia.h"
#include "UiTestBed.h"
#include "platform/ui/drawing/Image.h"
#include "windows/WidgetFactories.h"

namespace windows {

namespace {

// A button (x 590–690, y 310–410) whose look another object's component sets, with all four
// sprites, beside one without a pressed sprite.
const char* const panel = R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "ButtonBehaviourScript", "button": "Ok", "normalSprite": {"bundle": "art", "asset": "normal"},
                  "highlightedSprite": {"bundle": "art", "asset": "high"},
                  "pressedSprite": {"bundle": "art", "asset": "down"},
                  "disabledSprite": {"bundle": "art", "asset": "off"}}],
  "children": [
    {"name": "Ok", "transform": {"type": "UiTransform"}, "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Plain", "transform": {"type": "UiTransform", "anchoredPosition": [300, 0]},
     "components": [{"type": "Image"}, {"type": "Button"},
                    {"type": "ButtonBehaviourScript", "normalSprite": {"bundle": "art", "asset": "normal"}}]}
  ]})";

TEST(ButtonBehaviourScriptTest, TheButtonSwapsSpritesByStateOnceTheComponentStarts) {
    uitest::UiTestBed bed;
    registerWidgetFactories(bed.registry);
    bed.build({{"art/normal.png", testmedia::png(2, 2)},
               {"art/high.png", testmedia::png(3, 3)},
               {"art/down.png", testmedia::png(4, 4)},
               {"art/off.png", testmedia::png(5, 5)},
               {"panel/Panel.template", panel}});
    bed.spawn("panel");
    auto* ok = bed.find("Panel/Ok")->getComponent<ui::Button>();
    auto* image = bed.find("Panel/Ok")->getComponent<ui::Image>();
    EXPECT_EQ(image->sprite(), nullptr) << "nothing before the start";
    // The component applies its sprites when it starts, which takes a frame; the check above
    // relies on none having run since the spawn.
    bed.fx.frame();
    // No sprite counts as width 0, so a missing one fails the comparison without a null
    // dereference.
    const auto shown = [&] { return image->shownSprite() ? image->shownSprite()->width() : 0; };
    EXPECT_EQ(ok->transition(), ui::Control::Transition::Sprites);
    EXPECT_EQ(shown(), 2) << "normal";
    bed.router().move({640, 360});
    EXPECT_EQ(shown(), 3) << "highlighted";
    bed.router().press({640, 360});
    EXPECT_EQ(shown(), 4) << "pressed: the pressed sprite is part of the sprite state";
    bed.router().release({640, 360});
    // The pointer is released and moved off the button first, so neither press nor hover is left
    // when it is disabled.
    bed.router().move({100, 100});
    ok->setInteractable(false);
    EXPECT_EQ(shown(), 5) << "disabled";

    auto* plain = bed.find("Panel/Plain")->getComponent<ui::Image>();
    // Plain is 300 to the right of Ok, whose centre is at x 640, hence 940.
    bed.router().press({940, 360});
    EXPECT_EQ(plain->shownSprite()->width(), 2) << "without a pressed sprite a pressed button shows its own";
}

} // namespace

} // namespace windows
