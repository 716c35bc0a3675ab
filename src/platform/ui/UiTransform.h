#pragma once
#include <array>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/layout/LayoutSizes.h"

namespace ui {

class Canvas;
class UiComponent;

// The transform of a UI element: a rectangle placed against its parent's rectangle.
//
// Every edge follows one formula: edge = anchor × parent size + offset, measured from the parent
// rectangle's lower-left corner (lower and left edges from anchorMin and offsetMin, upper and
// right edges from anchorMax and offsetMax). The stored values are the anchors, the pivot, the
// anchored position (the pivot's place relative to the anchors' reference point) and sizeDelta
// (the size beyond the anchors' span); the offsets follow from them and write back through them:
//
//     offsetMin = anchoredPosition − pivot × sizeDelta,   offsetMax = offsetMin + sizeDelta
//
// The local position is derived: x, y are the pivot's place in the parent's local space; z is
// kept as it is. Writing the local (or world) position writes the anchored position back. A
// parent that is not a UiTransform counts as an empty rectangle at its origin. When a rectangle's
// size or pivot changes, its children are laid out again.
//
// Coordinates are y-up. Defaults: anchors and pivot at the centre (0.5, 0.5), size 100 × 100.
class UiTransform : public engine::Transform {
public:
    UiTransform() = default;
    std::string typeName() const override { return "UiTransform"; }

    // The transform as a rectangle, or nullptr. Layouts and tree walks ask this of every node; the
    // exact type is checked first, which spares a full cast's search of the class tree.
    static UiTransform* of(engine::Transform* t) {
        if (!t) return nullptr;
        if (typeid(*t) == typeid(UiTransform)) return static_cast<UiTransform*>(t);
        return dynamic_cast<UiTransform*>(t);
    }
    static const UiTransform* of(const engine::Transform* t) { return of(const_cast<engine::Transform*>(t)); }

    engine::Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(engine::Vector2 v);
    engine::Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(engine::Vector2 v);
    engine::Vector2 pivot() const { return pivot_; }
    // Keeps the anchored position, so the rectangle moves around its pivot.
    void setPivot(engine::Vector2 v);
    engine::Vector2 sizeDelta() const { return sizeDelta_; }
    // Keeps the anchored position: the rectangle grows or shrinks around its pivot.
    void setSizeDelta(engine::Vector2 v);
    engine::Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(engine::Vector2 v);
    // The anchored position with the local z.
    engine::Vector3 anchoredPosition3D() const;
    void setAnchoredPosition3D(engine::Vector3 v);
    // Lower-left corner relative to the lower anchor; setting it keeps the upper-right corner.
    engine::Vector2 offsetMin() const;
    void setOffsetMin(engine::Vector2 v);
    // Upper-right corner relative to the upper anchor; setting it keeps the lower-left corner.
    engine::Vector2 offsetMax() const;
    void setOffsetMax(engine::Vector2 v);
    // Anchors, pivot, anchored position and sizeDelta at once, with one layout pass.
    void setPlacement(engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pivot,
                      engine::Vector2 anchoredPosition, engine::Vector2 sizeDelta);

    // Width and height as laid out now.
    engine::Vector2 size() const { return size_; }
    // The rectangle in local space: its lower-left corner relative to the pivot, and its size.
    engine::Rect rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
    std::array<engine::Vector3, 4> worldCorners() const;
    // The rectangle this one is placed against: the parent's, or an empty one at its origin.
    engine::Rect parentRect() const;
    // The canvas whose tree holds this rectangle (the root object's), if any.
    Canvas* canvas() const;

    // Lays this rectangle (and, when its size or pivot moved, its children) out again.
    void layout();

    // The toolkit's components of this object that are active and enabled, in component order.
    const std::vector<UiComponent*>& parts() const { return parts_; }

protected:
    void settlePlacement() override;
    void localPositionChanged() override;
    void placementChanged() override;
    void parentChanged(engine::Transform* previous) override;
    void activityChanged(bool nowActive) override;

private:
    friend class UiComponent;
    friend class LayoutPass;
    // What the layout pass keeps of this rectangle as a layout element.
    struct LayoutState {
        LayoutSizes sizes[2];
        bool measured[2] = {false, false};
        bool needsArrange[2] = {false, false};
        bool queued = false;
    };
    void addPart(UiComponent* part);
    void removePart(UiComponent* part);
    // Recomputes size and local position from the parent; returns whether the children must follow.
    bool place(engine::Rect parent);
    void layoutTree(bool force);
    // The anchored position changed: the rectangle is placed by the frame's layout pass, or as
    // soon as its placement is read or written before that (engine::Transform::settle).
    void placeLater();
    void treeChanged() const;

    engine::Vector2 anchorMin_{0.5f, 0.5f};
    engine::Vector2 anchorMax_{0.5f, 0.5f};
    engine::Vector2 pivot_{0.5f, 0.5f};
    engine::Vector2 anchoredPosition_{};
    engine::Vector2 sizeDelta_{100, 100};
    engine::Vector2 size_{100, 100};
    engine::Vector2 laidOutPivot_{0.5f, 0.5f};
    std::vector<UiComponent*> parts_;
    LayoutState layoutState_;
    mutable bool canvasChangePending_ = false;  // its canvas learns of a change at the layout pass
};

} // namespace ui
