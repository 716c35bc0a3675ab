/*
 * Gives scripts functions to add and remove components and to create an object with a chosen
 * transform type. A creating call looks up a factory by type name, reads the script's fields into
 * JSON plus a list of handed assets, and runs the factory with a resolver that holds this list.
 * For an added component, addedBy then picks the one to return. Standard exceptions from a factory
 * are rethrown with the script function and the type in front.
 */
#include "platform/bundle/ComponentBindings.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/ScriptFields.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"

namespace bundle {

namespace {

using engine::Component;
using engine::GameObject;

// What a script hands over for one component: its fields as a template writes them, and the
// assets handed over as handles, which the factory's resolver gives back.
struct Handed {
    nlohmann::json fields;
    std::vector<std::shared_ptr<Asset>> held;
};

Handed handed(lua::AnyValue fields) {
    Handed h;
    // An asset in the fields is written as {"held": n}, with n counting from 0 into held, so the
    // two must stay together. A null L stands for a call without fields and gives an empty object.
    h.fields = fields.L ? ScriptFields::read(fields.L, fields.index, h.held) : nlohmann::json::object();
    return h;
}

AssetResolver resolverFor(engine::Engine& engine, std::vector<std::shared_ptr<Asset>> held) {
    return AssetResolver("", BundleRegistry::of(engine), std::move(held));
}

// The component a factory added for `type`: the new one of that type name, else the last new one.
Component* addedBy(const GameObject& object, std::size_t before, const std::string& type) {
    const auto& components = object.components();
    Component* last = nullptr;
    for (std::size_t i = before; i < components.size(); ++i) {
        if (!components[i]->alive()) continue;
        // If a factory asked for Button adds an Image at 3 and a Button at 4, the Button is
        // returned. If neither name matches, the one at 4 is, and if nothing live was added the
        // result is null.
        if (components[i]->typeName() == type) return components[i].get();
        last = components[i].get();
    }
    return last;
}

Component* addComponent(engine::Engine& engine, GameObject& object, const lua::NulFreeString& type,
                        lua::AnyValue fields) {
    const ComponentFactoryRegistry::ComponentFactory* factory = ComponentFactoryRegistry::of(engine).component(type);
    // Checked before the fields are read, so an unknown type leaves the object untouched.
    if (!factory) throw std::runtime_error("AddComponent: no component type is named \"" + std::string(type) + "\"");
    Handed h = handed(fields);
    // Components from this index on count as new: with 3 already there and 2 added, they sit at 3
    // and 4. This relies on the factory only appending to the list.
    const std::size_t before = object.components().size();
    try {
        (*factory)(object, h.fields, resolverFor(engine, std::move(h.held)));
    } catch (const std::exception& e) {
        // A refused component must not stay half made on the object.
        const auto& components = object.components();
        for (std::size_t i = before; i < components.size(); ++i) engine.destroyImmediate(components[i].get());
        throw std::runtime_error("AddComponent " + std::string(type) + ": " + e.what());
    }
    return addedBy(object, before, type);
}

bool removeComponent(engine::Engine& engine, GameObject& object, Component* component) {
    // The by-name overload passes null when the object has no such component. The script gets
    // false for that, as it does for a component of another object.
    if (!component || component->gameObject() != &object) return false;
    if (component == object.transform()) throw std::runtime_error("RemoveComponent: an object keeps its transform");
    engine.destroy(component);
    return true;
}

Component* componentNamed(const GameObject& object, const std::string& type) {
    for (const auto& c : object.components()) {
        // Components that are no longer alive may still be listed, so without this test a second
        // removal by name could pick the same one again.
        if (c->alive() && c->typeName() == type) return c.get();
    }
    return nullptr;
}

GameObject* newWithTransform(engine::Engine& engine, const std::string& name, const lua::NulFreeString& type,
                             lua::AnyValue fields) {
    const ComponentFactoryRegistry::TransformFactory* factory = ComponentFactoryRegistry::of(engine).transform(type);
    if (!factory)
        throw std::runtime_error("NewWithTransform: no transform type is named \"" + std::string(type) + "\"");
    Handed h = handed(fields);
    // Built before the object exists, so a factory that throws leaves no half-made object to undo.
    // It is declared outside the try so that errors from createObject keep their own text.
    std::unique_ptr<engine::Transform> transform;
    try {
        transform = (*factory)(h.fields, resolverFor(engine, std::move(h.held)));
    } catch (const std::exception& e) {
        throw std::runtime_error("NewWithTransform " + std::string(type) + ": " + e.what());
    }
    return engine.createObject(name, std::move(transform));
}

} // namespace

void ComponentBindings::Register(lua::Binder& binder) {
    using E = engine::Engine;
    using lua::AnyValue;
    using lua::NulFreeString;
    // Leaving out the fields sends a null L, so the short and long forms of a call share one path.
    // RemoveComponent by name first finds the component and then follows the same checks as
    // removal by handle.
    lua::ClassBinder<GameObject>::reopen(binder)
        .function(
            "AddComponent",
            [](E& e, GameObject& o, NulFreeString type) {
                return addComponent(e, o, type, AnyValue{nullptr, 0});
            },
            [](E& e, GameObject& o, NulFreeString type, AnyValue fields) { return addComponent(e, o, type, fields); })
        .function(
            "RemoveComponent", [](E& e, GameObject& o, Component* c) { return removeComponent(e, o, c); },
            [](E& e, GameObject& o, const std::string& type) { return removeComponent(e, o, componentNamed(o, type)); })
        .staticFunction(
            "NewWithTransform",
            [](E& e, const std::string& name, NulFreeString type) {
                return newWithTransform(e, name, type, AnyValue{nullptr, 0});
            },
            [](E& e, const std::string& name, NulFreeString type, AnyValue fields) {
                return newWithTransform(e, name, type, fields);
            });
}

} // namespace bundle
