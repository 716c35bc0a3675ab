#pragma once
// The callback kinds that the runtime registers itself (DelegateFactory::Init): the general ones
// and the engine's. Framework code takes these types for callbacks of these kinds; a layer or
// subsystem with kinds of its own declares them beside its classes (platform/tween/TweenKinds.h,
// platform/ui/UiKinds.h, ...) and registers them with one DelegateFactory line each.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectOffset.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lua::kinds {

// ---- module System ----
using Action = engine::Delegate<void(), struct ActionTag>;
using Action_int = engine::Delegate<void(int), struct ActionIntTag>;
using Predicate_int = engine::Delegate<bool(int), struct PredicateIntTag>;
using Comparison_int = engine::Delegate<int(int, int), struct ComparisonIntTag>;
using Func_int_int = engine::Delegate<int(int), struct FuncIntIntTag>;
using Func_bool = engine::Delegate<bool(), struct FuncBoolTag>;
// Takes the asynchronous operation that finished (a fetch, a bundle load, ...).
using Action_PendingOperation = engine::Delegate<void(engine::Object*), struct ActionPendingOperationTag>;

// ---- engine module ----
using CameraCallback = engine::Delegate<void(engine::Component*), struct CameraCallbackTag>;
using AdvertisingIdHandler =
    engine::Delegate<void(std::string, bool, std::string), struct AdvertisingIdHandlerTag>;
using LowMemoryCallback = engine::Delegate<void(), struct LowMemoryCallbackTag>;
// (condition, stack trace, type): type 0 error, 2 warning, 3 information.
using LogCallback = engine::Delegate<void(std::string, std::string, int), struct LogCallbackTag>;

} // namespace lua::kinds
