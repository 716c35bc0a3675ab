/*
 * Binds the scene classes for scripts as a series of ClassBinder chains, with each base bound
 * ahead of the classes that name it in base<...>(). Members are either pointers to engine methods
 * or small lambdas, and several lambdas under one name are its overloads. A lambda that takes an
 * engine::Engine& first gets the engine of the running state, so a script doesn't pass it.
 * Component lookups by type name, from a GameObject or a Component, share the two helpers at the
 * top.
 */
#include "platform/lua/ObjectBindings.h"

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/engine/Transform.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Lua.h"

namespace lua {

namespace {

// The first component of `object` whose type name (or a base's bound name) is `type`.
engine::Component* componentNamed(const engine::GameObject& object, const std::string& type) {
    // Components that are no longer alive may still be in the list and are passed over, so the
    // result is the first live match in the object's own order.
    for (const auto& c : object.components()) {
        if (c->alive() && c->typeName() == type) return c.get();
    }
    return nullptr;
}

// Searches depth first: the object itself, then each child's whole branch before the next child.
// With children A and B, and A1 under A, the order is object, A, A1, B.
engine::Component* componentInChildren(const engine::GameObject& object, const std::string& type,
                                       bool includeInactive) {
    // An inactive object ends the search of its whole branch here, before its own components or
    // children are looked at.
    if (!includeInactive && !object.activeInTree()) return nullptr;
    if (engine::Component* c = componentNamed(object, type)) return c;
    for (engine::Transform* child : object.transform()->children()) {
        if (engine::Component* c = componentInChildren(*child->gameObject(), type, includeInactive)) return c;
    }
    return nullptr;
}

// ---- scene objects ----

void bindObjects(Binder& binder) {
    ClassBinder<engine::Object>(binder, "Object")
        .property("name", &engine::Object::name)
        .function("ToString", &engine::Object::toString)
        .staticFunction("Destroy", [](engine::Engine& e, engine::Object* o) { e.destroy(o); },
                        [](engine::Engine& e, engine::Object* o, double delay) { e.destroy(o, delay); })
        .staticFunction("DestroyImmediate", [](engine::Engine& e, engine::Object* o) { e.destroyImmediate(o); })
        .staticFunction("KeepAcrossScenes", [](engine::Engine& e, engine::Object* o) {
            // Any Object is accepted, but only a GameObject is kept. For another kind, or for
            // null, the cast gives null and the call does nothing.
            if (auto* go = dynamic_cast<engine::GameObject*>(o)) e.keepAcrossScenes(go);
        });

    // "name" is bound again because Object offers it without a setter. "New" without an argument
    // names the object "New Game Object".
    ClassBinder<engine::GameObject>(binder, "GameObject", base<engine::Object>())
        .staticFunction(
            "New", [](engine::Engine& e) { return e.createObject("New Game Object"); },
            [](engine::Engine& e, const std::string& name) { return e.createObject(name); })
        .staticFunction("Find", [](engine::Engine& e, const std::string& name) { return e.find(name); })
        .property("name", &engine::GameObject::name, &engine::GameObject::setName)
        .property("transform", &engine::GameObject::transform)
        .property("active", &engine::GameObject::active, &engine::GameObject::setActive)
        .property("activeInTree", &engine::GameObject::activeInTree)
        .property("layer", &engine::GameObject::layer, &engine::GameObject::setLayer)
        .function("GetComponent",
                  [](engine::GameObject& g, const std::string& type) { return componentNamed(g, type); })
        .function(
            "FindComponentInTree",
            [](engine::GameObject& g, const std::string& type) { return componentInChildren(g, type, false); },
            [](engine::GameObject& g, const std::string& type, bool inactive) {
                // The two-argument form passes false instead, so when it starts on an inactive
                // object it finds nothing, not even a component of that object.
                return componentInChildren(g, type, inactive);
            });

    // GetComponent searches the object the component sits on, so a component can find itself when
    // its own type name is asked for.
    ClassBinder<engine::Component>(binder, "Component", base<engine::Object>())
        .property("gameObject", &engine::Component::gameObject)
        .property("transform", &engine::Component::transform)
        .function("GetComponent",
                  [](engine::Component& c, const std::string& type) { return componentNamed(*c.gameObject(), type); });

    // Assigning "parent" and calling SetParent with one argument make the same setParent call;
    // only the second overload chooses worldStays itself. World position can be written, while
    // world rotation and scale are read only. MoveLast takes the last index among the siblings:
    // under a parent with 4 children it sets 3, and a transform without a parent gets 0.
    ClassBinder<engine::Transform>(binder, "Transform", base<engine::Component>())
        .property("parent", &engine::Transform::parent,
                  [](engine::Transform& t, engine::Transform* p) { t.setParent(p); })
        .property("root", [](engine::Transform& t) { return t.root(); })
        .property("childCount", &engine::Transform::childCount)
        .property("localPosition", &engine::Transform::localPosition, &engine::Transform::setLocalPosition)
        .property("localEulerAngles", &engine::Transform::localEulerAngles, &engine::Transform::setLocalEulerAngles)
        .property("localRotation", &engine::Transform::localRotation, &engine::Transform::setLocalRotation)
        .property("localScale", &engine::Transform::localScale, &engine::Transform::setLocalScale)
        .property("position", &engine::Transform::position, &engine::Transform::setPosition)
        .property("rotation", &engine::Transform::rotation)
        .property("worldScale", &engine::Transform::worldScale)
        .function(
            "SetParent", [](engine::Transform& t, engine::Transform* p) { t.setParent(p); },
            [](engine::Transform& t, engine::Transform* p, bool worldStays) { t.setParent(p, worldStays); })
        .function("GetChild", &engine::Transform::child)
        .function("Find", [](engine::Transform& t, const std::string& path) { return t.find(path); })
        .function("GetSiblingIndex", &engine::Transform::siblingIndex)
        .function("SetSiblingIndex", &engine::Transform::setSiblingIndex)
        .function("MoveFirst", [](engine::Transform& t) { t.setSiblingIndex(0); })
        .function("MoveLast",
                  [](engine::Transform& t) { t.setSiblingIndex(t.parent() ? t.parent()->childCount() - 1 : 0); })
        .function("IsChildOf", &engine::Transform::isChildOf)
        .function("TransformPoint", &engine::Transform::transformPoint)
        .function("InverseTransformPoint", &engine::Transform::inverseTransformPoint);

    // Scripts can write a behaviour's own "enabled" flag, but "enabledAndActive" can only be read.
    ClassBinder<engine::Behaviour>(binder, "Behaviour", base<engine::Component>())
        .property("enabled", &engine::Behaviour::enabled, &engine::Behaviour::setEnabled)
        .property("enabledAndActive", &engine::Behaviour::enabledAndActive);

    ClassBinder<engine::ScriptComponent>(binder, "ScriptComponent", base<engine::Behaviour>())
        .function("StopAllTasks", &engine::ScriptComponent::stopAllTasks);
}

} // namespace

// The only way in from outside, since the helpers and bindObjects are local to this source. It
// binds into the module that is current in the binder when it is called.
void ObjectBindings::Register(Binder& binder) { bindObjects(binder); }

} // namespace lua
