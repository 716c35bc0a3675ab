#pragma once
#include <memory>

#include "platform/lua/Convert.h"

namespace tween {

class Tween;

// Tweens.To as scripts call it: the value type is picked from the getter's or setter's kind, else
// from the end value, and the tween made for it. Kept apart from the entry class's other members
// because it is made for every value type scripts can tween.
class ValueTweenBinding {
public:
    static std::shared_ptr<Tween> to(lua::AnyValue getter, lua::AnyValue setter, lua::AnyValue end, double duration);
};

} // namespace tween
