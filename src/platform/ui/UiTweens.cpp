/*
 * Builds the toolkit's shortcut tweens by handing tweenOf a target, a getter, a setter, an end
 * value and a duration. Where a tween covers a whole property, the accessors are passed directly.
 * Where it covers one part of a value, small lambdas read that part and write it back into the
 * current whole.
 */
#include "platform/ui/UiTweens.h"

#include "platform/tween/PropertyTween.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// One body serves Drawable and Outline, which both offer color() and setColor().
template <class Part>
std::shared_ptr<tween::ValueTweener<float>> fade(Part* part, float alpha, double duration) {
    return tween::tweenOf(
        part, [](Part& p) { return p.color().a; },
        [](Part& p, float a) {
            // The colour is read again at each write, so red, green and blue changed while the
            // fade runs are kept. With (1, 0, 0, 1) and a step to 0.4, the result is (1, 0, 0,
            // 0.4).
            Color c = p.color();
            c.a = a;
            p.setColor(c);
        },
        alpha, duration);
}

} // namespace

std::shared_ptr<tween::ValueTweener<Vector2>> anchorPosTo(UiTransform* rect, Vector2 end, double duration) {
    return tween::tweenOf(rect, &UiTransform::anchoredPosition, &UiTransform::setAnchoredPosition, end, duration);
}

// Reads y afresh at each step, so a tween of y can run on the same rectangle. From (10, 20), a
// step to x = 15 writes (15, 20), or (15, 30) if y has become 30 meanwhile.
std::shared_ptr<tween::ValueTweener<float>> anchorPosXTo(UiTransform* rect, float end, double duration) {
    return tween::tweenOf(
        rect, [](UiTransform& r) { return r.anchoredPosition().x; },
        [](UiTransform& r, float x) { r.setAnchoredPosition({x, r.anchoredPosition().y}); }, end, duration);
}

std::shared_ptr<tween::ValueTweener<float>> anchorPosYTo(UiTransform* rect, float end, double duration) {
    return tween::tweenOf(
        rect, [](UiTransform& r) { return r.anchoredPosition().y; },
        [](UiTransform& r, float y) { r.setAnchoredPosition({r.anchoredPosition().x, y}); }, end, duration);
}

std::shared_ptr<tween::ValueTweener<Vector3>> anchorPos3DTo(UiTransform* rect, Vector3 end, double duration) {
    return tween::tweenOf(rect, &UiTransform::anchoredPosition3D, &UiTransform::setAnchoredPosition3D, end, duration);
}

std::shared_ptr<tween::ValueTweener<Color>> colorTo(Drawable* drawable, Color end, double duration) {
    return tween::tweenOf(drawable, &Drawable::color, &Drawable::setColor, end, duration);
}

std::shared_ptr<tween::ValueTweener<Color>> colorTo(Outline* outline, Color end, double duration) {
    return tween::tweenOf(outline, &Outline::color, &Outline::setColor, end, duration);
}

std::shared_ptr<tween::ValueTweener<float>> fadeTo(Drawable* drawable, float alpha, double duration) {
    return fade(drawable, alpha, duration);
}

std::shared_ptr<tween::ValueTweener<float>> fadeTo(Outline* outline, float alpha, double duration) {
    return fade(outline, alpha, duration);
}

} // namespace ui
