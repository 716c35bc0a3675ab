/*
 * Keeps the tree links and the local placement of scene objects. World values are not stored: each
 * query recurses through the parents up to the root, so a change to an ancestor shows at once.
 * Setters write the local value and then call a virtual hook, through which subclasses follow
 * along. Reparenting combines both sides, reading world values under the old parent and turning
 * them into local ones under the new.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"

namespace engine {
namespace {
// The conjugate, which equals the inverse only for unit quaternions.
Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
// An axis scaled to 0 yields 0 instead of infinity or NaN.
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
} // namespace

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("Transform child out of bounds");
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The limit is taken after the removal, so the list's size means the last place. In A, B, C,
    // moving A to 2 leaves B, C and inserts at 2, giving B, C, A; index 9 gives the same.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    placementChanged();
}

void Transform::setLocalPosition(Vector3 v) {
    localPosition_ = v;
    localPositionChanged();
}

void Transform::setLocalEulerAngles(Vector3 degrees) {
    localEuler_ = degrees;
    placementChanged();
}

void Transform::setLocalScale(Vector3 v) {
    localScale_ = v;
    placementChanged();
}

// A transform counts as a child of itself, which is how setParent() also refuses to parent an
// object to itself.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

// An empty path returns this transform. For "a/b" the first round takes "a" and leaves "b". Among
// children of equal name the first in sibling order is followed, with no return to a later one if
// the rest of the path fails.
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::detach() {
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::find(list.begin(), list.end(), this));
        parent_ = nullptr;
    }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(this)) {
        throw std::invalid_argument("cannot parent a transform under its own descendant");
    }
    // World values and activity are read before detach(), since they depend on the old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 oldWorldScale = worldScale();
    const bool wasActive = gameObject()->activeInTree();
    Transform* const previous = parent_;
    detach();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    }
    if (worldPositionStays) {
        const Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::identity();
        const Vector3 parentScale = parent_ ? parent_->worldScale() : Vector3::one();
        // Removes the parent's share from each world value. Under an unrotated parent at x = 4
        // with scale 2, world x = 10 becomes local x = 3, and world scale 6 becomes 3.
        localEuler_ = (inverse(parentRot) * worldRot).eulerAngles();
        localScale_ = {safeDiv(oldWorldScale.x, parentScale.x), safeDiv(oldWorldScale.y, parentScale.y),
                       safeDiv(oldWorldScale.z, parentScale.z)};
        localPosition_ = parent_ ? parent_->inverseTransformPoint(worldPos) : worldPos;
        localPositionChanged();
    }
    // The new placement is whole before activation handlers under the new parent run.
    parentChanged(previous);
    gameObject()->treeActivityChanged(wasActive);
}

Quaternion Transform::rotation() const {
    const Quaternion local = localRotation();
    return parent_ ? parent_->rotation() * local : local;
}

// Scales multiply axis by axis up the tree; rotations between the levels do not enter.
Vector3 Transform::worldScale() const {
    return parent_ ? scale(parent_->worldScale(), localScale_) : localScale_;
}

// Scales, then rotates, then moves; inverseTransformPoint() undoes the steps in reverse order.
// With scale 2 and position 4 on x, unrotated, local 3 maps to 10.
Vector3 Transform::transformPoint(Vector3 local) const {
    return position() + rotation().rotate(scale(worldScale(), local));
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    const Vector3 rel = inverse(rotation()).rotate(world - position());
    const Vector3 s = worldScale();
    return {safeDiv(rel.x, s.x), safeDiv(rel.y, s.y), safeDiv(rel.z, s.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

// Goes through setLocalPosition() so that localPositionChanged() fires here too.
void Transform::setPosition(Vector3 world) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world); }

} // namespace engine
