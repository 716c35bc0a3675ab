/*
 * Carries out the scripts' scene operations on top of the engine, UI and tween libraries. The tree
 * searches walk the children recursively, while the path lookups meet in one function that hands
 * the path to Transform::find. The rectangle functions pass their values straight to and from the
 * UiTransform. The colour, position and scale functions build one tween per call: the Append forms
 * add it to the caller's sequence, and the DO forms drop the result and leave the tween to run by
 * itself.
 */
#include "windows/GameObjectUtil.h"

#include "platform/engine/Engine.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/UiTweens.h"

namespace windows {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;

namespace {

// A match does not end the descent: in A(B(B), C), a search for B gives the outer B, then the
// inner one. All levels push into the same list, which keeps the order without merging partial
// results.
void collectNamed(Transform* tran, const std::string& name, std::vector<Transform*>& out) {
    if (tran->gameObject()->name() == name) out.push_back(tran);
    for (Transform* child : tran->children()) collectNamed(child, name, out);
}

// Takes the four channels as the caller passes them: no scaling or clamping is done here.
engine::Color rgba(float r, float g, float b, float a) { return {r, g, b, a}; }

} // namespace

// ---- the object tree ----

void GameObjectUtil::SetLayerRecursively(GameObject* gObj, int layer) {
    // The null test comes first because the transform is reached through the object.
    if (gObj) SetLayerRecursively(gObj->transform(), layer);
}

void GameObjectUtil::SetLayerRecursively(Transform* tran, int layer) {
    if (!tran) return;
    for (Transform* child : tran->children()) SetLayerRecursively(child, layer);
    tran->gameObject()->setLayer(layer);
}

void GameObjectUtil::RemoveAllChildButName(GameObject* obj, const std::string& name) {
    if (!obj) return;
    // Only direct children are compared: a kept child keeps its whole subtree, and a grandchild
    // named `name` does not save its parent. Since destruction waits for the end of the frame, the
    // loop can go on walking the child list.
    for (Transform* child : obj->transform()->children()) {
        if (child->gameObject()->name() != name) obj->engine().destroy(child->gameObject());
    }
}

GameObject* GameObjectUtil::GetChildRecursively(GameObject* gObj, const std::string& objName) {
    // An empty name finds nothing, even if some object's name is empty; GetTranChilds has no such
    // test and would list those objects.
    if (!gObj || objName.empty()) return nullptr;
    if (gObj->name() == objName) return gObj;
    for (Transform* child : gObj->transform()->children()) {
        // The first hit goes up unchanged through every level, so later siblings are not searched.
        if (GameObject* found = GetChildRecursively(child->gameObject(), objName)) return found;
    }
    return nullptr;
}

GameObject* GameObjectUtil::GetChild(GameObject* gObj, const std::string& path) {
    return gObj ? GetChild(gObj->transform(), path) : nullptr;
}

GameObject* GameObjectUtil::GetChild(Transform* tran, const std::string& path) {
    Transform* found = GetTranChild(tran, path);
    return found ? found->gameObject() : nullptr;
}

// Both GetChild forms and the header's GetChildComponent and AddChildComponent end here, so a
// change to how paths are resolved reaches all of them. An empty path is answered with the start
// itself, before find is asked.
Transform* GameObjectUtil::GetTranChild(Transform* tran, const std::string& path) {
    if (!tran) return nullptr;
    return path.empty() ? tran : tran->find(path);
}

std::optional<std::vector<Transform*>> GameObjectUtil::GetTranChilds(Transform* tran, const std::string& name) {
    if (!tran) return std::nullopt;
    std::vector<Transform*> found;
    collectNamed(tran, name, found);
    // A search without a match returns a list that is present but empty, so callers can tell it
    // from a missing `tran`.
    return found;
}

void GameObjectUtil::Destroy(engine::Engine& engine, engine::Object* obj) { engine.destroy(obj); }

void GameObjectUtil::Destroy(engine::Object*, float) {}

void GameObjectUtil::DestroyImmediate(GameObject* obj) {
    // The engine is reached through the object itself, hence the null test; Destroy gets its
    // engine from the caller instead.
    if (obj) obj->engine().destroyImmediate(obj);
}

// ---- rectangles ----

void GameObjectUtil::SetAnchoredPosition(ui::UiTransform& Rect, float x, float y) { Rect.setAnchoredPosition({x, y}); }
Vector2 GameObjectUtil::GetAnchoredPosition(const ui::UiTransform& Rect) { return Rect.anchoredPosition(); }
void GameObjectUtil::SetAnchoredPosition3D(ui::UiTransform& Rect, float x, float y, float z) {
    Rect.setAnchoredPosition3D({x, y, z});
}
Vector2 GameObjectUtil::GetAnchoredPosition3D(const ui::UiTransform& Rect) {
    const engine::Vector3 p = Rect.anchoredPosition3D();
    // A position of (10, 20, 5) comes back as (10, 20).
    return {p.x, p.y};
}
void GameObjectUtil::SetAnchorMax(ui::UiTransform& Rect, float x, float y) { Rect.setAnchorMax({x, y}); }
Vector2 GameObjectUtil::GetAnchorMax(const ui::UiTransform& Rect) { return Rect.anchorMax(); }
void GameObjectUtil::SetAnchorMin(ui::UiTransform& Rect, float x, float y) { Rect.setAnchorMin({x, y}); }
Vector2 GameObjectUtil::GetAnchorMin(const ui::UiTransform& Rect) { return Rect.anchorMin(); }
void GameObjectUtil::SetOffsetMax(ui::UiTransform& Rect, float x, float y) { Rect.setOffsetMax({x, y}); }
Vector2 GameObjectUtil::GetOffsetMax(const ui::UiTransform& Rect) { return Rect.offsetMax(); }
void GameObjectUtil::SetOffsetMin(ui::UiTransform& Rect, float x, float y) { Rect.setOffsetMin({x, y}); }
Vector2 GameObjectUtil::GetOffsetMin(const ui::UiTransform& Rect) { return Rect.offsetMin(); }
void GameObjectUtil::SetPivot(ui::UiTransform& Rect, float x, float y) { Rect.setPivot({x, y}); }
Vector2 GameObjectUtil::GetPivot(const ui::UiTransform& Rect) { return Rect.pivot(); }
engine::Rect GameObjectUtil::GetRect(const ui::UiTransform& Rect) { return Rect.rect(); }
void GameObjectUtil::SetSizeDelta(ui::UiTransform& Rect, float x, float y) { Rect.setSizeDelta({x, y}); }
Vector2 GameObjectUtil::GetSizeDelta(const ui::UiTransform& Rect) { return Rect.sizeDelta(); }

// ---- tween sequences ----

std::shared_ptr<tween::Sequence> GameObjectUtil::CreateMotion(engine::Engine& engine) {
    // The runner of the given engine makes the sequence, so sequences of different engines must
    // not be expected to share a runner.
    return tween::TweenRunner::of(engine).sequence();
}

void GameObjectUtil::AppendCallback(tween::Sequence& sequence, Callback callback) {
    // Taken by value, so the function can be moved on instead of copied again.
    sequence.appendCallback(std::move(callback));
}

void GameObjectUtil::AppendInterval(tween::Sequence& sequence, float time) { sequence.appendInterval(time); }

void GameObjectUtil::AppendColor(tween::Sequence& sequence, ui::Text& tran, float r, float g, float b, float a,
                                 float time) {
    // The component's type picks the colorTo overload, here and in the two forms below. The
    // address is passed, so the tween works on the caller's component, not on a copy.
    sequence.append(ui::colorTo(&tran, rgba(r, g, b, a), time));
}

void GameObjectUtil::AppendColor(tween::Sequence& sequence, ui::Image& tran, float r, float g, float b, float a,
                                 float time) {
    sequence.append(ui::colorTo(&tran, rgba(r, g, b, a), time));
}

void GameObjectUtil::AppendColor(tween::Sequence& sequence, ui::Outline& tran, float r, float g, float b, float a,
                                 float time) {
    sequence.append(ui::colorTo(&tran, rgba(r, g, b, a), time));
}

void GameObjectUtil::AppendDOAnchorPos(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float time) {
    sequence.append(ui::anchorPosTo(&Rect, {x, y}, time));
}

void GameObjectUtil::AppendDOAnchorPos3D(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float z,
                                         float time) {
    sequence.append(ui::anchorPos3DTo(&Rect, {x, y, z}, time));
}

// Only x is handed over; together with the Y form below, the two axes can be given different
// times.
void GameObjectUtil::AppendDOAnchorPosX(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float time) {
    sequence.append(ui::anchorPosXTo(&Rect, x, time));
}

void GameObjectUtil::AppendDOAnchorPosY(tween::Sequence& sequence, ui::UiTransform& Rect, float y, float time) {
    sequence.append(ui::anchorPosYTo(&Rect, y, time));
}

void GameObjectUtil::AppendDOScale(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float z,
                                   float time) {
    // Scale and movement use the general transform tweens, not the UI ones.
    sequence.append(tween::scaleTo(&Rect, {x, y, z}, time));
}

void GameObjectUtil::AppendDoMove(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float z,
                                  float time) {
    // Takes world coordinates, so values meant for AppendDOAnchorPos do not fit here.
    sequence.append(tween::moveTo(&Rect, {x, y, z}, time));
}

// The count goes to the library as it is; no range is checked here.
void GameObjectUtil::SetLoops(tween::Sequence& sequence, int index) { sequence.setLoops(index); }
void GameObjectUtil::Play(tween::Sequence& sequence) { sequence.play(); }
void GameObjectUtil::Pause(tween::Sequence& sequence) { sequence.pause(); }
void GameObjectUtil::Kill(const Callback&) {}

// ---- stand-alone tweens ----

void GameObjectUtil::DOColor(ui::Text& tran, float r, float g, float b, float a, float time) {
    // No play call follows: the tween relies on the library's auto-play, in contrast to the Append
    // form, where the sequence governs it. The other DO functions work the same way.
    ui::colorTo(&tran, rgba(r, g, b, a), time);
}

void GameObjectUtil::DOColor(ui::Image& tran, float r, float g, float b, float a, float time) {
    ui::colorTo(&tran, rgba(r, g, b, a), time);
}

void GameObjectUtil::DOColor(ui::Outline& tran, float r, float g, float b, float a, float time) {
    ui::colorTo(&tran, rgba(r, g, b, a), time);
}

void GameObjectUtil::DOAnchorPos(const tween::Sequence*, ui::UiTransform& Rect, float x, float y, float time) {
    // Even when a sequence is given, the tween runs on its own outside it; AppendDOAnchorPos is
    // the form that chains.
    ui::anchorPosTo(&Rect, {x, y}, time);
}

void GameObjectUtil::DOAnchorPosX(ui::UiTransform& Rect, float x, float time) { ui::anchorPosXTo(&Rect, x, time); }
void GameObjectUtil::DOAnchorPosY(ui::UiTransform& Rect, float y, float time) { ui::anchorPosYTo(&Rect, y, time); }

void GameObjectUtil::DOScale(ui::UiTransform& Rect, float x, float y, float z, float time) {
    tween::scaleTo(&Rect, {x, y, z}, time);
}

} // namespace windows
