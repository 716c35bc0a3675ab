#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/engine/Object.h"
#include "platform/tween/TweenRunner.h"

namespace tween {

template <class Owner, class Get>
using PropertyType = std::decay_t<std::invoke_result_t<Get&, Owner&>>;

// A tween of one property of an engine object, bound to it (Tween::bindTarget): `get` reads the
// property from the object and `set` writes it (member function pointers or callables taking the
// object first), and neither is called once the object is destroyed; the tween then finishes
// quietly (see Tween::setTarget). Played by the runner of the object's engine. Throws std::invalid_argument
// when the object is missing or destroyed.
//
// Every shortcut is one call of this, for example a fade of an image:
//
//     tweenOf(image, [](Image& i) { return i.color().a; },
//             [](Image& i, float a) { auto c = i.color(); c.a = a; i.setColor(c); }, alpha, seconds);
template <class Owner, class Get, class Set>
std::shared_ptr<ValueTweener<PropertyType<Owner, Get>>> tweenOf(Owner* owner, Get get, Set set,
                                                                 PropertyType<Owner, Get> end, double duration) {
    static_assert(std::is_base_of_v<engine::Object, Owner>, "tweenOf animates engine objects");
    using T = PropertyType<Owner, Get>;
    if (!owner || !owner->alive()) throw std::invalid_argument("the object to animate is missing");
    // The tween is bound to its target: it calls neither function once the object is gone, so
    // they hold the plain pointer (and stay small enough to need no allocation of their own).
    auto tween = TweenRunner::of(*owner).template to<T>(
        [owner, get]() -> T { return std::invoke(get, *owner); },
        [owner, set](T value) { std::invoke(set, *owner, std::move(value)); }, std::move(end), duration);
    tween->bindTarget(owner);
    return tween;
}

} // namespace tween
