#pragma once
// The callback kinds that the runtime registers itself (DelegateFactory::Init). Framework code
// takes these types for callbacks of these kinds; a subsystem with a kind of its own declares
// it beside its class and registers it with one DelegateFactory::Register line.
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
#include "platform/ui/ListenerList.h"
#include "platform/ui/textinput/TextInput.h"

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
// The UI event action: what a button's click listeners are.
using EventAction = ui::UiAction;
using CanvasWillDraw = engine::Delegate<void(), struct CanvasWillDrawTag>;    // canvas
using CameraCallback = engine::Delegate<void(engine::Component*), struct CameraCallbackTag>;
using AdvertisingIdHandler =
    engine::Delegate<void(std::string, bool, std::string), struct AdvertisingIdHandlerTag>;
using LowMemoryCallback = engine::Delegate<void(), struct LowMemoryCallbackTag>;
// (condition, stack trace, type): type 0 error, 2 warning, 3 information.
using LogCallback = engine::Delegate<void(std::string, std::string, int), struct LogCallbackTag>;
using SampleReader = engine::Delegate<void(std::vector<float>), struct SampleReaderTag>;
using SamplePositionSetter = engine::Delegate<void(int), struct SamplePositionSetterTag>;
// (text, char index, added char) -> the char to insert, 0 for none: a text input's validator.
using InputValidator = ui::TextInputValidator;

// ---- tween module ----
using TweenCallback = engine::Delegate<void(), struct TweenCallbackTag>;
template <class T>
using Getter = engine::Delegate<T(), struct GetterTag>;
template <class T>
using Setter = engine::Delegate<void(T), struct SetterTag>;

} // namespace lua::kinds
