#pragma once
#include <span>
#include <string_view>

#include "platform/engine/ChildList.h"
#include "platform/engine/Component.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace engine {

// Place of a scene object in the tree: parent, ordered children and the local placement values.
//
// The world values (position, rotation, scale) are kept once worked out and worked out again only
// after a change above or at the object, so reading them costs the same at any depth; a change
// marks the objects below it. Trees are at most maxDepth levels deep.
class Transform : public Component {
public:
    // Deeper trees are refused: walks over a tree go one level at a time, and a chain of 100,000
    // objects is an attacker's, not a game's.
    static constexpr int maxDepth = 25000;

    Transform() = default;
    std::string typeName() const override { return "Transform"; }

    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the scene root). With worldPositionStays the
    // world position, rotation and scale are kept; otherwise the local values are kept. Throws
    // std::invalid_argument, changing nothing, for a parent below this object or one that would
    // put an object of this tree more than maxDepth levels below its root. Costs as much as the
    // objects below this one.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    // Levels above this object: 0 for a root.
    int depth() const { return depth_; }

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    // The children in order; valid until the children change.
    std::span<Transform* const> children() const { return children_.items(); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform* ancestor) const;
    // The descendant at a "/"-separated path of child names ("a/b/c"); nullptr when there is none.
    Transform* find(std::string_view path) const;

    Vector3 localPosition() const {
        settle();
        return localPosition_;
    }
    void setLocalPosition(Vector3 v);
    Vector3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vector3 degrees);
    Quaternion localRotation() const { return Quaternion::euler(localEuler_); }
    void setLocalRotation(Quaternion q) { setLocalEulerAngles(q.eulerAngles()); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 v);

    Vector3 position() const;
    void setPosition(Vector3 world);
    Quaternion rotation() const;
    Vector3 worldScale() const;
    Vector3 transformPoint(Vector3 local) const;
    Vector3 inverseTransformPoint(Vector3 world) const;

protected:
    // Transforms that derive values of their own from the placement (UI rectangles) follow every
    // change through these. The local position was written (directly or through the world position).
    virtual void localPositionChanged() {}
    // The local rotation or scale was written, or the sibling order changed.
    virtual void placementChanged() {}
    // The object now hangs under another parent (its local values already follow the new one).
    virtual void parentChanged(Transform* previous) {}
    // The object became active or inactive in the hierarchy (after its components heard of it).
    virtual void activityChanged(bool nowActive) {}
    // A subclass whose local position follows values of its own (a UI rectangle's anchored
    // position) may work it out later: marked unsettled, it is worked out (settlePlacement) before
    // anything reads or writes the placement or a world value at or below it.
    void markUnsettled() {
        unsettled_ = true;
        invalidateWorld();
    }
    void markSettled() { unsettled_ = false; }
    bool unsettled() const { return unsettled_; }
    void settle() const {
        if (unsettled_) settleNow();
    }
    virtual void settlePlacement() {}
    // Writes the local position without telling localPositionChanged (for values a subclass derived).
    void assignLocalPosition(Vector3 v) {
        if (v == localPosition_) return;
        localPosition_ = v;
        invalidateWorld();
    }

private:
    friend class Engine;
    friend class GameObject;
    friend class ChildList;
    struct World {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    void detach();
    void settleNow() const;
    const World& world() const;
    void computeWorld() const;
    // This object's world values and those of everything below it must be worked out again.
    void invalidateWorld();
    // The levels below this object, or -1 when `candidate` is among the objects below it.
    int heightUnless(const Transform* candidate) const;
    // After a move: the levels of this object and those below it, and their world values.
    void settleSubtree();

    Transform* parent_ = nullptr;
    ChildList children_;
    std::size_t slot_ = 0;  // in the parent's ChildList
    int depth_ = 0;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_ = Vector3::one();
    // Kept so that each object's values are worked out once from its parent's, not from the root
    // every time (which made reading the deepest of a chain cost the square of its length).
    mutable World world_{};
    mutable bool worldValid_ = false;
    mutable bool unsettled_ = false;  // the local position waits for settlePlacement()
};

} // namespace engine
