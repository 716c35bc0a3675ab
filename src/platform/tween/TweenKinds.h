#pragma once
// The tween library's callback kinds, as scripts make them (Tween.TweenCallback and the getter
// and setter kinds Tween.Core.Getter_T / Setter_T); registered by TweenBindings.
#include "platform/engine/Delegate.h"

namespace tween::kinds {

using TweenCallback = engine::Delegate<void(), struct TweenCallbackTag>;
template <class T>
using Getter = engine::Delegate<T(), struct GetterTag>;
template <class T>
using Setter = engine::Delegate<void(T), struct SetterTag>;

} // namespace tween::kinds
