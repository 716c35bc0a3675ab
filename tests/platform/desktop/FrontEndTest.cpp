#include "platform/desktop/FrontEnd.h"

#include <gtest/gtest.h>

#include "UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/textinput/TextInput.h"
#include "support/TempDir.h"

namespace {

using engine::Vector2;

engine::GameObject* child(uitest::UiTestBed& bed, const char* name, engine::GameObject* parent, Vector2 anchorMin,
                          Vector2 anchorMax, Vector2 size) {
    engine::GameObject* object = bed.engine().createObject(name, std::make_unique<ui::UiTransform>());
    object->transform()->setParent(parent->transform(), false);
    static_cast<ui::UiTransform*>(object->transform())->setPlacement(anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, size);
    return object;
}

// A 300 × 40 field in the middle of the 1280 × 720 screen (x 490–790, y 340–380), its text
// filling it at size 20 from the top left.
ui::TextInput* makeField(uitest::UiTestBed& bed) {
    engine::GameObject* field = child(bed, "Field", bed.canvas(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 40});
    field->addComponent<ui::Image>();
    auto* text = child(bed, "Text", field, {0, 0}, {1, 1}, {0, 0})->addComponent<ui::Text>();
    text->setFontSize(20);
    text->setPointerTarget(false);
    auto* input = field->addComponent<ui::TextInput>();
    input->setDisplay(text);
    return input;
}

void tap(uitest::UiTestBed& bed, Vector2 at) {
    bed.router().press(at);
    bed.router().release(at);
}

// The front end lends the engine a measurer of its fonts; a field laid out with it keeps it, and
// with it the fonts, when the front end goes first. Under AddressSanitizer this shows that
// nothing the field measures with was freed under it.
TEST(FrontEndTest, AFieldMeasuredWithTheFrontEndsFontsStillHitTestsAndDrawsAfterTheFrontEndWent) {
    uitest::UiTestBed bed;
    ui::TextInput* input = makeField(bed);
    testsupport::TempDir dir;
    desktop::FrontEndOptions options;
    options.screenshots = {{1000, dir.file("never.png")}};  // pictures, so fonts, and no window
    auto frontEnd = std::make_unique<desktop::FrontEnd>(bed.engine(), options);
    bed.fx.frame();
    input->beginEdit();
    ui::KeyboardRouter::of(bed.engine()).text("WWWWWWWW");

    // The estimate puts the boundary of five letters of 12 at 60; the front end's W is wider.
    const Vector2 at{490 + 60, 360};
    tap(bed, at);
    const int withFonts = input->cursor();
    EXPECT_LT(withFonts, 5) << "measured with the fonts, not the estimate";
    tap(bed, {490 + 250, 360});

    frontEnd.reset();
    tap(bed, at);
    EXPECT_EQ(input->cursor(), withFonts) << "hit-tested on what it shows, with the fonts it was laid out with";
    bed.fx.frame();
    EXPECT_EQ(input->shownText(), "WWWWWWWW");
    tap(bed, {490 + 250, 360});
    tap(bed, at);
    EXPECT_EQ(input->cursor(), 5) << "laid out again with the estimate the toolkit fell back to";
}

} // namespace
