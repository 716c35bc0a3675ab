#pragma once
// Shortcut tweens of the toolkit's values, beside those of transforms (tween/TransformTweens.h).
// Each is bound to the object it animates: a tween whose object is destroyed finishes quietly
// (tween::Tween::setTarget), and each throws std::invalid_argument when the object is missing.
#include <memory>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/tween/ValueTweener.h"

namespace ui {

class Drawable;
class Outline;
class UiTransform;

// The anchored position: both axes, one of them (the other stays as it is when each value is
// written), or with the local z.
std::shared_ptr<tween::ValueTweener<engine::Vector2>> anchorPosTo(UiTransform* rect, engine::Vector2 end,
                                                                  double duration);
std::shared_ptr<tween::ValueTweener<float>> anchorPosXTo(UiTransform* rect, float end, double duration);
std::shared_ptr<tween::ValueTweener<float>> anchorPosYTo(UiTransform* rect, float end, double duration);
std::shared_ptr<tween::ValueTweener<engine::Vector3>> anchorPos3DTo(UiTransform* rect, engine::Vector3 end,
                                                                    double duration);

// The colour of an image or a text, or the effect colour of an outline; fades change the alpha
// only.
std::shared_ptr<tween::ValueTweener<engine::Color>> colorTo(Drawable* drawable, engine::Color end, double duration);
std::shared_ptr<tween::ValueTweener<engine::Color>> colorTo(Outline* outline, engine::Color end, double duration);
std::shared_ptr<tween::ValueTweener<float>> fadeTo(Drawable* drawable, float alpha, double duration);
std::shared_ptr<tween::ValueTweener<float>> fadeTo(Outline* outline, float alpha, double duration);

} // namespace ui
