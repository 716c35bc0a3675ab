#pragma once
#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;

// A part of a scene object. Components are made only through GameObject::addComponent.
class Component : public Object {
public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    std::string name() const override;
    std::string typeName() const override { return "Component"; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    void attach(GameObject* owner) { gameObject_ = owner; }
    void destroyNow() { markDestroyed(); }

    GameObject* gameObject_ = nullptr;
};

} // namespace engine
