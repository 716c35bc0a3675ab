/*
 * Lets Lua scripts tween a rectangle's anchored position and the colour or alpha of a drawable or
 * an outline, by wrapping the C++ shortcuts as static functions of the tween entry class.
 */
#include "platform/ui/UiTweenBindings.h"

#include <memory>

#include "platform/lua/ClassBinder.h"
#include "platform/tween/ConvertTween.h"
#include "platform/tween/TweenEntryBindings.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiTweens.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/drawing/Outline.h"

namespace ui {

void UiTweenBindings::Register(lua::Binder& binder) {
    using TweenPtr = std::shared_ptr<tween::Tween>;
    using engine::Color;
    // Each lambda converts its result to a pointer to the base Tween, so scripts get one type
    // whichever value is animated. ColorTo and FadeTo each give one name two callables, for a
    // Drawable and for an Outline.
    lua::ClassBinder<tween::Tweens>::reopen(binder)
        .staticFunction("AnchorPosTo",
                        [](UiTransform* r, engine::Vector2 v, double s) { return TweenPtr(anchorPosTo(r, v, s)); })
        .staticFunction(
            "ColorTo", [](Drawable* d, Color c, double s) { return TweenPtr(colorTo(d, c, s)); },
            [](Outline* o, Color c, double s) { return TweenPtr(colorTo(o, c, s)); })
        .staticFunction(
            "FadeTo", [](Drawable* d, float a, double s) { return TweenPtr(fadeTo(d, a, s)); },
            [](Outline* o, float a, double s) { return TweenPtr(fadeTo(o, a, s)); });
}

} // namespace ui
