#pragma once
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace engine {

// Place of a scene object in the tree: parent, ordered children and the local placement values.
class Transform : public Component {
public:
    Transform() = default;
    std::string typeName() const override { return "Transform"; }

    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: to the scene root). With worldPositionStays the
    // world position, rotation and scale are kept; otherwise the local values are kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    bool isChildOf(const Transform* ancestor) const;
    // The descendant at a "/"-separated path of child names ("a/b/c"); nullptr when there is none.
    Transform* find(std::string_view path) const;

    Vector3 localPosition() const { return localPosition_; }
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
    // Writes the local position without telling localPositionChanged (for values a subclass derived).
    void assignLocalPosition(Vector3 v) { localPosition_ = v; }

private:
    friend class Engine;
    friend class GameObject;
    void detach();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_ = Vector3::one();
};

} // namespace engine
