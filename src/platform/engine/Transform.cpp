/*
 * Keeps the scene tree and works out world placement from local values on demand. The local
 * setters write their value, then invalidateWorld() marks the object and those below it out of
 * date; the next read goes through world(), which computes from the highest outdated object down.
 * Both walks rest on one rule: an object with valid world values has a parent with valid ones. The
 * setters and computeWorld() call settle() first, which lets a subclass finish a local position it
 * had put off.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {
namespace {
// The conjugate, which is the inverse only for a unit quaternion.
Quaternion inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
// A scale of 0 can't be undone; the axis gives 0 instead of an infinity or NaN that would spread
// to the objects below.
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

std::string nameOf(const Transform* t) {
    return t && t->gameObject() ? t->gameObject()->name() : std::string("the scene root");
}
} // namespace

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range("Transform child out of bounds");
    }
    return children_.at(static_cast<std::size_t>(index));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    return static_cast<int>(parent_->children_.indexOf(*this));
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    ChildList& list = parent_->children_;
    list.remove(*this);
    // The range is taken after the removal: in a list of 4, index 9 is clamped to 3, which puts
    // the object last.
    list.insert(static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()))), *this);
    placementChanged();
}

void Transform::settleNow() const {
    // Cleared first, so that settlePlacement() can read the placement without coming back here.
    unsettled_ = false;
    // Working the placement out is part of reading it, which a const reader may do.
    const_cast<Transform*>(this)->settlePlacement();
}

void Transform::setLocalPosition(Vector3 v) {
    settle();
    localPosition_ = v;
    invalidateWorld();
    localPositionChanged();
}

void Transform::setLocalEulerAngles(Vector3 degrees) {
    settle();
    localEuler_ = degrees;
    invalidateWorld();
    placementChanged();
}

void Transform::setLocalScale(Vector3 v) {
    settle();
    localScale_ = v;
    invalidateWorld();
    placementChanged();
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

// An empty path gives this object itself. The first child with a matching name is taken at each
// level, with no way back: for "a/b" with two children "a", only the first is searched for "b".
Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : current->children()) {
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
        parent_->children_.remove(*this);
        parent_ = nullptr;
    }
}

// ---- the tree ----

int Transform::heightUnless(const Transform* candidate) const {
    int height = 0;
    // A stack of its own instead of recursion, since a tree may be 25000 levels deep. The walk
    // starts at this object, so candidate being this object gives -1 too.
    std::vector<std::pair<const Transform*, int>> open{{this, 0}};
    while (!open.empty()) {
        const auto [t, level] = open.back();
        open.pop_back();
        if (t == candidate) return -1;
        height = std::max(height, level);
        for (const Transform* c : t->children()) open.emplace_back(c, level + 1);
    }
    return height;
}

void Transform::settleSubtree() {
    std::vector<Transform*> open{this};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        // A parent is handled before its children are pushed, so its depth_ is already the new
        // one.
        t->depth_ = t->parent_ ? t->parent_->depth_ + 1 : 0;
        t->worldValid_ = false;
        for (Transform* c : t->children()) open.push_back(c);
    }
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    settle();
    const int height = heightUnless(parent);
    if (height < 0) throw std::invalid_argument("cannot parent a transform under its own descendant");
    const int newDepth = parent ? parent->depth_ + 1 : 0;
    // A parent at level 24999 gives newDepth 25000: an object without children still fits, one
    // with a child would reach 25001 and is refused.
    if (newDepth + height > maxDepth) {
        throw std::invalid_argument("cannot parent '" + nameOf(this) + "' under '" + nameOf(parent) +
                                    "': its tree would reach " + std::to_string(newDepth + height) +
                                    " levels below its root, past the limit of " + std::to_string(maxDepth));
    }
    // A copy, since world_ is worked out anew after the move.
    const World before = world();
    const bool wasActive = gameObject()->activeInTree();
    Transform* const previous = parent_;
    detach();
    if (parent) {
        parent_ = parent;
        parent->children_.pushBack(*this);
    }
    settleSubtree();
    if (worldPositionStays) {
        const Quaternion parentRot = parent_ ? parent_->rotation() : Quaternion::identity();
        const Vector3 parentScale = parent_ ? parent_->worldScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 becomes local 3. The fields are written directly
        // because settleSubtree() has already marked this object and those below it out of date.
        localEuler_ = (inverse(parentRot) * before.rotation).eulerAngles();
        localScale_ = {safeDiv(before.scale.x, parentScale.x), safeDiv(before.scale.y, parentScale.y),
                       safeDiv(before.scale.z, parentScale.z)};
        localPosition_ = parent_ ? parent_->inverseTransformPoint(before.position) : before.position;
        localPositionChanged();
    }
    // The new placement is whole before activation handlers under the new parent run.
    parentChanged(previous);
    gameObject()->treeActivityChanged(wasActive);
}

// ---- world values ----

const Transform::World& Transform::world() const {
    if (worldValid_) return world_;
    if (!parent_ || parent_->worldValid_) {
        computeWorld();
        return world_;
    }
    // From the highest object whose values are out of date down to this one, each from its parent.
    std::vector<const Transform*> chain;
    // With only the root A valid in A > B > C, reading C gathers C and B, then computes B before
    // C.
    for (const Transform* t = this; t && !t->worldValid_; t = t->parent_) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->computeWorld();
    return world_;
}

void Transform::computeWorld() const {
    settle();
    const Quaternion local = localRotation();
    if (!parent_) {
        world_ = {localPosition_, local, localScale_};
    } else {
        const World& above = parent_->world_;
        // Needs the parent's values to be valid already, which world() sees to. A parent at x 10
        // with scale 2 and no rotation puts local x 3 at 16.
        world_.position = above.position + above.rotation.rotate(scale(above.scale, localPosition_));
        world_.rotation = above.rotation * local;
        world_.scale = scale(above.scale, localScale_);
    }
    worldValid_ = true;
}

void Transform::invalidateWorld() {
    // Below an object whose values are out of date, all are: the walk stops there.
    if (!worldValid_) return;
    worldValid_ = false;
    if (children_.empty()) return;
    std::vector<Transform*> open(children_.items().begin(), children_.items().end());
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (!t->worldValid_) continue;
        t->worldValid_ = false;
        for (Transform* c : t->children()) open.push_back(c);
    }
}

Quaternion Transform::rotation() const { return world().rotation; }

Vector3 Transform::worldScale() const { return world().scale; }

Vector3 Transform::position() const { return world().position; }

Vector3 Transform::transformPoint(Vector3 local) const {
    const World& w = world();
    return w.position + w.rotation.rotate(scale(w.scale, local));
}

Vector3 Transform::inverseTransformPoint(Vector3 world) const {
    const World& w = this->world();
    // Undoes transformPoint() step by step from its end: for an object at x 10 with scale 2 and no
    // rotation, world x 16 gives (16 - 10) / 2 = 3.
    const Vector3 rel = inverse(w.rotation).rotate(world - w.position);
    return {safeDiv(rel.x, w.scale.x), safeDiv(rel.y, w.scale.y), safeDiv(rel.z, w.scale.z)};
}

void Transform::setPosition(Vector3 world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

} // namespace engine
