/*
 * Publishes the scene helpers to scripts as one static class. Functions with a single form are
 * mostly bound by address, overloaded ones through one callable for each form, so that the forms
 * share a script name. Small adapters stand in between where a script value may be missing or a
 * component type has to be fixed. The work itself is done by the helpers, and this code keeps no
 * state of its own between calls.
 */
#include "windows/GameObjectUtilWrap.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/tween/ConvertTween.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/tween/TweenKinds.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiTransform.h"
#include "windows/GameObjectUtil.h"

namespace windows {

namespace {

using G = GameObjectUtil;
using engine::GameObject;
using engine::Transform;
using tween::Sequence;
using ui::UiTransform;

// The optional lets a missing name be told from an empty one and refused with a clear message. An
// empty string is a value and goes through: it removes every direct child whose name is not empty.
void removeAllChildButName(GameObject* obj, std::optional<std::string> name) {
    if (!name)
        throw std::invalid_argument("GameObjectUtil.RemoveAllChildButName needs the name of the children to keep");
    G::RemoveAllChildButName(obj, *name);
}

// Makes a callable for one component type. AppendColor is overloaded, so its address alone would
// not say which form is meant; the type of `p` picks it, and the three instances bound below share
// one script name.
template <class Part>
auto appendColor() {
    return [](Sequence& s, Part& p, float r, float g, float b, float a, float time) {
        G::AppendColor(s, p, r, g, b, a, time);
    };
}

// The same for the stand-alone colour tweens, which take no sequence.
template <class Part>
auto doColor() {
    return [](Part& p, float r, float g, float b, float a, float time) { G::DOColor(p, r, g, b, a, time); };
}

// A missing function appends nothing.
void appendCallback(Sequence& s, tween::kinds::TweenCallback callback) {
    // The callback is captured by copy, because the sequence may run it after this function has
    // returned and its parameter is gone.
    if (callback) G::AppendCallback(s, [callback] { callback(); });
}

} // namespace

void GameObjectUtilWrap::Register(lua::Binder& binder) {
    // The quoted names are what scripts call, so they must stay even when a C++ function is
    // renamed. Kill accepts a callback but passes null on, since the helper ignores its argument.
    // DOAnchorPos keeps its leading sequence argument although the helper does not use it, so the
    // remaining arguments stay in their places. The header's templates are not bound: a template
    // has no single address to bind, and they serve framework code.
    lua::ClassBinder<GameObjectUtil>(binder, "GameObjectUtil")
        .staticFunction("SetLayerRecursively", [](GameObject* o, int layer) { G::SetLayerRecursively(o, layer); },
                        [](Transform* t, int layer) { G::SetLayerRecursively(t, layer); })
        .staticFunction("RemoveAllChildButName", &removeAllChildButName)
        .staticFunction("GetChildRecursively", &G::GetChildRecursively)
        .staticFunction("GetChild", [](GameObject* o, const std::string& path) { return G::GetChild(o, path); },
                        [](Transform* t, const std::string& path) { return G::GetChild(t, path); })
        .staticFunction("GetTranChild", &G::GetTranChild)
        .staticFunction("GetTranChilds", &G::GetTranChilds)
        .staticFunction("Destroy", [](engine::Engine& e, engine::Object* o) { G::Destroy(e, o); },
                        [](engine::Object* o, float time) { G::Destroy(o, time); })
        .staticFunction("DestroyImmediate", &G::DestroyImmediate)
        .staticFunction("CreateMotion", &G::CreateMotion)
        .staticFunction("AppendCallback", &appendCallback)
        .staticFunction("AppendColor", appendColor<ui::Text>(), appendColor<ui::Image>(), appendColor<ui::Outline>())
        .staticFunction("AppendDOAnchorPos", &G::AppendDOAnchorPos)
        .staticFunction("AppendDOAnchorPos3D", &G::AppendDOAnchorPos3D)
        .staticFunction("AppendDOScale", &G::AppendDOScale)
        .staticFunction("AppendDOAnchorPosX", &G::AppendDOAnchorPosX)
        .staticFunction("AppendDOAnchorPosY", &G::AppendDOAnchorPosY)
        .staticFunction("AppendInterval", &G::AppendInterval)
        .staticFunction("AppendDoMove", &G::AppendDoMove)
        .staticFunction("Kill", [](tween::kinds::TweenCallback) { G::Kill(nullptr); })
        .staticFunction("SetLoops", &G::SetLoops)
        .staticFunction("Play", &G::Play)
        .staticFunction("Pause", &G::Pause)
        .staticFunction("DOColor", doColor<ui::Text>(), doColor<ui::Image>(), doColor<ui::Outline>())
        .staticFunction("DOAnchorPos", &G::DOAnchorPos)
        .staticFunction("DOAnchorPosX", &G::DOAnchorPosX)
        .staticFunction("DOAnchorPosY", &G::DOAnchorPosY)
        .staticFunction("DOScale", &G::DOScale)
        .staticFunction("SetAnchoredPosition", &G::SetAnchoredPosition)
        .staticFunction("GetAnchoredPosition", &G::GetAnchoredPosition)
        .staticFunction("SetAnchoredPosition3D", &G::SetAnchoredPosition3D)
        .staticFunction("GetAnchoredPosition3D", &G::GetAnchoredPosition3D)
        .staticFunction("SetAnchorMax", &G::SetAnchorMax)
        .staticFunction("GetAnchorMax", &G::GetAnchorMax)
        .staticFunction("SetAnchorMin", &G::SetAnchorMin)
        .staticFunction("GetAnchorMin", &G::GetAnchorMin)
        .staticFunction("SetOffsetMax", &G::SetOffsetMax)
        .staticFunction("GetOffsetMax", &G::GetOffsetMax)
        .staticFunction("SetOffsetMin", &G::SetOffsetMin)
        .staticFunction("GetOffsetMin", &G::GetOffsetMin)
        .staticFunction("SetPivot", &G::SetPivot)
        .staticFunction("GetPivot", &G::GetPivot)
        .staticFunction("GetRect", &G::GetRect)
        .staticFunction("SetSizeDelta", &G::SetSizeDelta)
        .staticFunction("GetSizeDelta", &G::GetSizeDelta);
}

} // namespace windows
