#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/tween/Sequence.h"

namespace ui {
class Image;
class Outline;
class Text;
class UiTransform;
} // namespace ui

namespace engine {
class Engine;
}

namespace windows {

// Static helpers with which scripts find, change and animate scene objects: searches of the object
// tree, removal of children, the render layer of a subtree, the placement values of UI
// rectangles, and tweens and tween sequences of position, scale and colour.
//
// Tree functions take missing objects quietly (none, or no effect); the rectangle and tween
// functions take their rectangle, component and sequence by reference, so a missing one is the
// caller's error. Tweens use the tween library's defaults (easing, auto-play, loop kind) and are
// bound to what they animate.
class GameObjectUtil {
public:
    using Callback = std::function<void()>;

    // ---- the object tree ----
    // Sets `layer` on every object of the subtree, children before their parent.
    static void SetLayerRecursively(engine::GameObject* gObj, int layer);
    static void SetLayerRecursively(engine::Transform* tran, int layer);
    // Asks the engine to destroy (at the end of the frame) every direct child of `obj` whose name
    // is not `name`.
    static void RemoveAllChildButName(engine::GameObject* obj, const std::string& name);
    // The first object named `objName` depth first from `gObj` (itself included), children in
    // their order: a match deep in the first child wins over a later direct child.
    static engine::GameObject* GetChildRecursively(engine::GameObject* gObj, const std::string& objName);
    // The object at the "/"-separated `path` below the start, the start itself for an empty path.
    static engine::GameObject* GetChild(engine::GameObject* gObj, const std::string& path);
    static engine::GameObject* GetChild(engine::Transform* tran, const std::string& path);
    static engine::Transform* GetTranChild(engine::Transform* tran, const std::string& path);
    // Every transform of the subtree (`tran` included) named `name`, in depth-first pre-order;
    // none, not an empty list, when `tran` is missing.
    static std::optional<std::vector<engine::Transform*>> GetTranChilds(engine::Transform* tran,
                                                                        const std::string& name);
    // At the end of the frame.
    static void Destroy(engine::Engine& engine, engine::Object* obj);
    // Has no effect: the delayed form destroys nothing (scripts may call it).
    static void Destroy(engine::Object* obj, float time);
    static void DestroyImmediate(engine::GameObject* obj);

    // ---- rectangles ----
    static void SetAnchoredPosition(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetAnchoredPosition(const ui::UiTransform& Rect);
    static void SetAnchoredPosition3D(ui::UiTransform& Rect, float x, float y, float z);
    // x and y only: z is dropped.
    static engine::Vector2 GetAnchoredPosition3D(const ui::UiTransform& Rect);
    static void SetAnchorMax(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetAnchorMax(const ui::UiTransform& Rect);
    static void SetAnchorMin(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetAnchorMin(const ui::UiTransform& Rect);
    static void SetOffsetMax(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetOffsetMax(const ui::UiTransform& Rect);
    static void SetOffsetMin(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetOffsetMin(const ui::UiTransform& Rect);
    static void SetPivot(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetPivot(const ui::UiTransform& Rect);
    // The rectangle in local space.
    static engine::Rect GetRect(const ui::UiTransform& Rect);
    static void SetSizeDelta(ui::UiTransform& Rect, float x, float y);
    static engine::Vector2 GetSizeDelta(const ui::UiTransform& Rect);

    // ---- tween sequences ----
    // A new, empty sequence of the running engine; it plays from its first frame.
    static std::shared_ptr<tween::Sequence> CreateMotion(engine::Engine& engine);
    static void AppendCallback(tween::Sequence& sequence, Callback callback);
    static void AppendInterval(tween::Sequence& sequence, float time);
    static void AppendColor(tween::Sequence& sequence, ui::Text& tran, float r, float g, float b, float a, float time);
    static void AppendColor(tween::Sequence& sequence, ui::Image& tran, float r, float g, float b, float a, float time);
    static void AppendColor(tween::Sequence& sequence, ui::Outline& tran, float r, float g, float b, float a,
                            float time);
    static void AppendDOAnchorPos(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float time);
    static void AppendDOAnchorPos3D(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float z,
                                    float time);
    static void AppendDOAnchorPosX(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float time);
    static void AppendDOAnchorPosY(tween::Sequence& sequence, ui::UiTransform& Rect, float y, float time);
    // The local scale.
    static void AppendDOScale(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float z, float time);
    // The world position.
    static void AppendDoMove(tween::Sequence& sequence, ui::UiTransform& Rect, float x, float y, float z, float time);
    // Repeats the sequence `index` times (-1: for ever) with the library's default loop kind.
    static void SetLoops(tween::Sequence& sequence, int index);
    static void Play(tween::Sequence& sequence);
    static void Pause(tween::Sequence& sequence);
    // Has no effect: there is nothing a callback names that it could stop (scripts may call it).
    static void Kill(const Callback& back);

    // ---- stand-alone tweens (not handed out: nothing can stop or chain them) ----
    static void DOColor(ui::Text& tran, float r, float g, float b, float a, float time);
    static void DOColor(ui::Image& tran, float r, float g, float b, float a, float time);
    static void DOColor(ui::Outline& tran, float r, float g, float b, float a, float time);
    // `sequence` is not used, and stays as it is.
    static void DOAnchorPos(const tween::Sequence* sequence, ui::UiTransform& Rect, float x, float y, float time);
    static void DOAnchorPosX(ui::UiTransform& Rect, float x, float time);
    static void DOAnchorPosY(ui::UiTransform& Rect, float y, float time);
    static void DOScale(ui::UiTransform& Rect, float x, float y, float z, float time);

    // ---- for framework code ----
    // The T of the object GetChildRecursively finds; nullptr when there is no such object.
    template <class T>
    static T* GetComponentRecursively(engine::GameObject* gObj, const std::string& objName) {
        engine::GameObject* found = GetChildRecursively(gObj, objName);
        return found ? found->getComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetChildComponent(engine::GameObject* gObj, const std::string& path) {
        engine::GameObject* found = GetChild(gObj, path);
        return found ? found->getComponent<T>() : nullptr;
    }
    template <class T>
    static T* GetChildComponent(engine::Transform* tran, const std::string& path) {
        engine::Transform* found = GetTranChild(tran, path);
        return found ? found->gameObject()->getComponent<T>() : nullptr;
    }
    // A new T on the object at `path` below `rootObj`; nullptr when there is no such object.
    template <class T>
    static T* AddChildComponent(engine::GameObject* rootObj, const std::string& path) {
        engine::GameObject* found = GetChild(rootObj, path);
        return found ? found->addComponent<T>() : nullptr;
    }
};

} // namespace windows
