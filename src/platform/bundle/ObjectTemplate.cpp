/*
 * Turns a template's JSON text into a tree of nodes and, on request, copies that tree into an
 * engine's scene. Reading checks the form alone: names, kinds of values, depth and size. Component
 * and transform types are looked up in the registry at each copy, so a template that parses can
 * still fail to spawn. Both halves walk the tree parent first and carry a path such as
 * "ShopPanel/Title", which their TemplateErrors quote. During a copy the root is kept inactive
 * until the last descendant is built, and a failure on the way destroys the root before the error
 * goes on.
 */
#include "platform/bundle/ObjectTemplate.h"

#include <limits>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Transform.h"

namespace bundle {

using nlohmann::json;

// ---- reading the JSON tree ----

namespace {

// Numbers beyond float's range are clamped: converting them as they are is undefined.
float toFloat(const json& number) {
    const double v = number.get<double>();
    const double limit = std::numeric_limits<float>::max();
    // A number such as 1e39, which a double holds but a float does not, becomes the largest float,
    // about 3.4e38, with its sign kept.
    return static_cast<float>(v > limit ? limit : v < -limit ? -limit : v);
}

// One reader serves one document, since its node count runs over the whole tree and is not reset
// between branches.
class NodeReader {
public:
    explicit NodeReader(const std::string& assetName) : asset_(assetName) {}

    // `path` is the parent's, empty for the root: faults found before the name is known are
    // reported there, later ones at the node itself. Both limits are tested before anything of the
    // node is read, which is what stops the recursion. The root has depth 0, so with maxDepth 64 a
    // chain of 65 nodes passes and the 66th is refused.
    ObjectTemplate::Node read(const json& value, int depth, const std::string& path) {
        if (depth > ObjectTemplate::maxDepth)
            fail(path, "nested deeper than " + std::to_string(ObjectTemplate::maxDepth));
        if (++nodes_ > ObjectTemplate::maxNodes)
            fail(path, "more than " + std::to_string(ObjectTemplate::maxNodes) + " objects");
        if (!value.is_object()) fail(path, "an object must be a JSON object");
        ObjectTemplate::Node node;
        const auto name = value.find("name");
        if (name == value.end() || !name->is_string()) fail(path, "an object needs a \"name\" text");
        node.name = name->get<std::string>();
        // Names are looked up as C strings further on (paths, scripts): a NUL would cut them short.
        if (node.name.find('\0') != std::string::npos) {
            // The dump writes the NUL as an escape, so the message itself is not cut short when
            // read through what().
            fail(path, "an object's \"name\" holds a NUL character (" + name->dump() + ")");
        }
        const std::string here = path.empty() ? node.name : path + "/" + node.name;
        node.active = optional<bool>(value, "active", true, here);
        node.layer = optional<int>(value, "layer", 0, here);
        readTransform(value, node, here);
        readComponents(value, node, here);
        if (const auto children = value.find("children"); children != value.end()) {
            if (!children->is_array()) fail(here, "\"children\" must be a list");
            for (const auto& child : *children) node.children.push_back(read(child, depth + 1, here));
        }
        return node;
    }

private:
    [[noreturn]] void fail(const std::string& path, const std::string& why) const {
        throw TemplateError("template " + asset_ + (path.empty() ? "" : " at " + path) + ": " + why);
    }

    // Only a missing key gives the fallback. A key that is present with null or another kind of
    // value is a fault, and so is 5.0 for a whole number, as the JSON library keeps it as floating
    // point.
    template <class T>
    T optional(const json& value, const char* key, T fallback, const std::string& path) const {
        const auto it = value.find(key);
        if (it == value.end()) return fallback;
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) fail(path, std::string("\"") + key + "\" must be true or false");
        } else {
            if (!it->is_number_integer()) fail(path, std::string("\"") + key + "\" must be a whole number");
        }
        return it->get<T>();
    }

    engine::Vector3 vector(const json& transform, const char* key, engine::Vector3 fallback,
                           const std::string& path) const {
        const auto it = transform.find(key);
        if (it == transform.end()) return fallback;
        // The size is tested before the elements, because indexing a constant JSON array past its
        // end is undefined.
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            fail(path, std::string("transform \"") + key + "\" must be a list of three numbers");
        }
        return {toFloat((*it)[0]), toFloat((*it)[1]), toFloat((*it)[2])};
    }

    void readTransform(const json& value, ObjectTemplate::Node& node, const std::string& path) const {
        const auto it = value.find("transform");
        if (it == value.end()) return;
        if (!it->is_object()) fail(path, "\"transform\" must be an object");
        if (const auto type = it->find("type"); type != it->end()) {
            if (!type->is_string()) fail(path, "transform \"type\" must be a text");
            // "Transform" written out is stored like a missing type, as the empty text, so
            // spawning makes a plain transform without asking the registry.
            if (type->get<std::string>() != "Transform") node.transformType = type->get<std::string>();
        }
        // The node's own defaults are the fallbacks, so a scale left out stays one and not zero.
        node.position = vector(*it, "position", node.position, path);
        node.rotation = vector(*it, "rotation", node.rotation, path);
        node.scale = vector(*it, "scale", node.scale, path);
        // The whole object is kept, placement keys included: the factory reads its settings from
        // it, and build() checks it to tell a position left out from one given as zeros.
        node.transformSettings = *it;
    }

    void readComponents(const json& value, ObjectTemplate::Node& node, const std::string& path) const {
        const auto it = value.find("components");
        if (it == value.end()) return;
        if (!it->is_array()) fail(path, "\"components\" must be a list");
        for (const auto& c : *it) {
            const auto type = c.is_object() ? c.find("type") : c.end();
            if (!c.is_object() || type == c.end() || !type->is_string())
                fail(path, "a component needs a \"type\" text");
            // The settings are the component's whole object, with "type" still in it.
            node.components.push_back({type->get<std::string>(), c});
        }
    }

    std::string asset_;
    std::size_t nodes_ = 0;
};

// ---- copying into the scene ----

class Builder {
public:
    Builder(const ObjectTemplate& tmpl, engine::Engine& engine, const ComponentFactoryRegistry& registry)
        : template_(tmpl),
          engine_(engine),
          registry_(registry),
          resolver_(tmpl.bundleName(), BundleRegistry::of(engine)) {}

    // Builds one node and then its children, depth first. The order matters: the object is placed
    // under its parent before its components are added, so below the root they are added under an
    // inactive ancestor. A component's factory therefore finds its object named and placed, with
    // the components listed earlier already added, but with none of the template's children yet.
    engine::GameObject* build(const ObjectTemplate::Node& node, engine::Transform* parent, const std::string& path) {
        const std::string here = path.empty() ? node.name : path + "/" + node.name;
        // The transform is made before createObject runs, so an unknown transform type fails
        // before this object exists.
        engine::GameObject* object = engine_.createObject(node.name, makeTransform(node, here));
        if (!root_) {
            // Recorded at once, so that spawn() can destroy the copy if any later step throws.
            root_ = object;
            object->setActive(false);  // components wake once the whole tree stands
        } else {
            object->setActive(node.active);
        }
        object->setLayer(node.layer);
        engine::Transform* t = object->transform();
        t->setParent(parent, false);
        // A position left out leaves the transform's own (a UI rectangle's anchored position).
        if (node.transformSettings.contains("position")) t->setLocalPosition(node.position);
        // Unlike the position, rotation and scale are set even when left out, so the node's
        // defaults replace what a transform factory chose.
        t->setLocalEulerAngles(node.rotation);
        t->setLocalScale(node.scale);
        for (const auto& component : node.components) addComponent(*object, component, here);
        for (const auto& child : node.children) build(child, t, here);
        return object;
    }

    engine::GameObject* root() const { return root_; }

private:
    [[noreturn]] void fail(const std::string& path, const std::string& why) const {
        throw TemplateError("template " + template_.name() + " at " + path + ": " + why);
    }

    // Returns null for a plain transform; a named type must yield one, and a factory that returns
    // null is a fault.
    std::unique_ptr<engine::Transform> makeTransform(const ObjectTemplate::Node& node, const std::string& path) {
        if (node.transformType.empty()) return nullptr;
        const auto* factory = registry_.transform(node.transformType);
        if (!factory) fail(path, "unknown transform type '" + node.transformType + "'");
        try {
            auto t = (*factory)(node.transformSettings, resolver_);
            if (!t) fail(path, "transform type '" + node.transformType + "' made no transform");
            return t;
        } catch (const TemplateError&) {
            // Passed on unchanged, or the failure raised just above for a null transform would get
            // the template and path put before it twice. This handler must come first, as
            // TemplateError is itself a std::exception.
            throw;
        } catch (const std::exception& e) {
            fail(path, "transform " + node.transformType + ": " + e.what());
        }
    }

    void addComponent(engine::GameObject& object, const ObjectTemplate::Component& component, const std::string& path) {
        const auto* factory = registry_.component(component.type);
        if (!factory) fail(path, "unknown component type '" + component.type + "'");
        try {
            (*factory)(object, component.settings, resolver_);
        } catch (const std::exception& e) {
            // Every standard exception is wrapped here, a factory's own TemplateError included, so
            // the message names the component's type and the object's path.
            fail(path, "component " + component.type + ": " + e.what());
        }
    }

    const ObjectTemplate& template_;
    engine::Engine& engine_;
    const ComponentFactoryRegistry& registry_;
    AssetResolver resolver_;
    // Null until the first object is made, which is how build() knows the root from its
    // descendants.
    engine::GameObject* root_ = nullptr;
};

} // namespace

std::shared_ptr<ObjectTemplate> ObjectTemplate::parse(std::string name, std::string bundleName,
                                                      const std::string& text) {
    json doc;
    try {
        // A key given twice would let the last one win unseen ("components" after the list).
        doc = engine::JsonReader::parse(text, "template " + name, {.strictKeys = true});
    } catch (const engine::JsonError& e) {
        throw TemplateError(e.what());
    }
    Node root = NodeReader(name).read(doc, 0, "");
    // The name is moved from only here, after the last message that could need it.
    return std::make_shared<ObjectTemplate>(std::move(name), std::move(bundleName), std::move(root));
}

engine::GameObject* ObjectTemplate::spawn(engine::Engine& engine, engine::Transform* parent) const {
    return spawn(engine, ComponentFactoryRegistry::of(engine), parent);
}

engine::GameObject* ObjectTemplate::spawn(engine::Engine& engine, const ComponentFactoryRegistry& registry,
                                                engine::Transform* parent) const {
    if (!alive()) throw TemplateError("template " + name() + " was unloaded with its bundle");
    Builder builder(*this, engine, registry);
    try {
        engine::GameObject* root = builder.build(root_, parent, "");
        // The template's own flag for the root is applied last, still inside the try, so an
        // exception thrown while the components wake also removes the copy. A root marked inactive
        // simply stays so.
        root->setActive(root_.active);
        return root;
    } catch (...) {
        // A half-built copy must not stay in the scene.
        if (builder.root()) engine.destroyImmediate(builder.root());
        throw;
    }
}

} // namespace bundle
