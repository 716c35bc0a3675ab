#include "platform/engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/ScriptComponent.h"

namespace engine {

std::string GameObject::path() const {
    std::string path = name_;
    for (const Transform* above = transform_ ? transform_->parent() : nullptr; above; above = above->parent()) {
        path = above->gameObject()->name() + "/" + path;
    }
    return path;
}

GameObject::GameObject(Key, Engine& engine, std::string name, std::unique_ptr<Transform> transform)
    : engine_(&engine), name_(std::move(name)) {
    if (!transform) transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->attach(this);
    // The transform goes in first, so it leads the component order, and transform_ stays a plain
    // pointer to it.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

bool GameObject::computeActiveInTree() const {
    if (!active_ || !alive()) return false;
    const Transform* parent = transform_->parent();
    return !parent || parent->gameObject()->inActiveTree_;
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    // Taken before the flag changes; under an inactive parent both values are false and no handler
    // runs.
    const bool was = activeInTree();
    active_ = active;
    treeActivityChanged(was);
}

void GameObject::treeActivityChanged(bool wasActiveInTree) {
    const bool now = computeActiveInTree();
    if (now != wasActiveInTree) {
        propagateActivity(now);
    } else {
        inActiveTree_ = now;
    }
}

// The subtree whose activity follows this object's (down to objects switched off themselves)
// takes its new state first, so that every handler sees the whole tree as it now is; then the
// handlers run, parents before children.
void GameObject::propagateActivity(bool nowActive) {
    std::vector<GameObject*> changed;
    std::vector<GameObject*> open{this};
    while (!open.empty()) {
        GameObject* go = open.back();
        open.pop_back();
        go->inActiveTree_ = nowActive;
        changed.push_back(go);
        const auto children = go->transform_->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* child = (*it)->gameObject();
            if (child->alive() && child->active_) open.push_back(child);
        }
    }
    for (GameObject* go : changed) {
        // A handler may have switched, moved or destroyed an object further on: it then had its
        // own handlers, or has none to get.
        if (go->alive() && go->inActiveTree_ == nowActive) go->notifyActivity(nowActive);
    }
}

void GameObject::notifyActivity(bool nowActive) {
    // Components added by a handler during the walk get their own handlers when added.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
        if (auto* b = dynamic_cast<ScriptComponent*>(components_[i].get()); b && b->alive()) {
            engine_->behaviourActivityChanged(*b, nowActive);
        }
    }
    transform_->activityChanged(nowActive);
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    if (!alive()) throw std::logic_error("cannot add a component to a destroyed object");
    if (dynamic_cast<Transform*>(component.get())) throw std::logic_error("an object has exactly one transform");
    Component* raw = component.get();
    // Attached and stored before the engine is told, because onCreate may run inside that call and
    // use its object.
    raw->attach(this);
    components_.push_back(std::move(component));
    engine_->componentAdded(*raw);
    return raw;
}

std::unique_ptr<Component> GameObject::takeComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& c) { return c.get() == component; });
    if (it == components_.end()) return nullptr;
    std::unique_ptr<Component> out = std::move(*it);
    components_.erase(it);
    return out;
}

} // namespace engine
