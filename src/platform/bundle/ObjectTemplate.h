#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/Asset.h"
#include "platform/engine/Vector3.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
} // namespace engine

namespace bundle {

class ComponentFactoryRegistry;

// A template could not be read or copied into the scene.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scene-object tree stored as JSON (a ".template" entry), copied into the scene on request:
//
//   {"name": "ShopPanel", "active": true, "layer": 5,
//    "transform": {"type": "UiTransform", "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1], ...},
//    "components": [{"type": "Image", "sprite": {"bundle": "atlas_main", "asset": "icon_gold"}}, ...],
//    "children": [ ...nodes of the same form... ]}
//
// Every key but "name" may be left out. The component settings are handed to the factory of the
// component's type; asset references in them resolve against the bundles loaded at copy time.
class ObjectTemplate final : public Asset {
public:
    // Deeper trees or larger ones are refused: outside data must not exhaust the stack or memory.
    static constexpr int maxDepth = 64;
    static constexpr std::size_t maxNodes = 20000;

    struct Component {
        std::string type;
        nlohmann::json settings;
    };
    struct Node {
        std::string name;
        bool active = true;
        int layer = 0;
        std::string transformType;  // empty: a plain transform
        nlohmann::json transformSettings = nlohmann::json::object();
        engine::Vector3 position{};
        engine::Vector3 rotation{};
        engine::Vector3 scale = engine::Vector3::one();
        std::vector<Component> components;
        std::vector<Node> children;
    };

    // Reads the JSON text; throws TemplateError naming the asset and the fault.
    static std::shared_ptr<ObjectTemplate> parse(std::string name, std::string bundleName, const std::string& json);

    std::string typeName() const override { return "ObjectTemplate"; }
    const Node& root() const { return root_; }

    // Copies the tree into the current engine's scene under `parent` (the scene root when null),
    // keeping the template's local placement values. The copy's components wake once the whole
    // tree is built. Throws TemplateError (and leaves nothing in the scene) when a component or
    // transform type is unknown, a factory refuses its settings, or a reference does not resolve.
    engine::GameObject* spawn(engine::Engine& engine, engine::Transform* parent = nullptr) const;
    engine::GameObject* spawn(engine::Engine& engine, const ComponentFactoryRegistry& registry,
                                    engine::Transform* parent = nullptr) const;

    ObjectTemplate(std::string name, std::string bundleName, Node root)
        : Asset(std::move(name), AssetKind::Template, std::move(bundleName)), root_(std::move(root)) {}

private:
    Node root_;
};

} // namespace bundle
