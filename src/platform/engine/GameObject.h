#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace engine {

class Engine;

// A named object of the scene: an active flag, a layer, a transform and ordered components.
// Objects are made by Engine::createObject and destroyed by Engine::destroy / destroyImmediate.
class GameObject final : public Object {
public:
    struct Key {  // only the engine constructs scene objects
    private:
        friend class Engine;
        Key() = default;
    };
    GameObject(Key, Engine& engine, std::string name, std::unique_ptr<Transform> transform);
    ~GameObject() override;

    std::string name() const override { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::string typeName() const override { return "GameObject"; }

    Engine& engine() const { return *engine_; }
    Transform* transform() const { return transform_; }

    bool active() const { return active_; }
    bool activeInTree() const;
    void setActive(bool active);

    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    bool survivesSceneLoads() const { return survivesSceneLoads_; }

    // Adds a component; its creation handler runs at once when the object is active, and an error
    // it raises leaves here.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        addComponent(std::unique_ptr<Component>(std::move(component)));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (c->alive()) {
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = c->alive() ? dynamic_cast<T*>(c.get()) : nullptr) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object included; inactive objects are skipped unless asked for.
    template <class T>
    T* findComponentInTree(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* child : transform_->children()) {
            if (T* t = child->gameObject()->findComponentInTree<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findComponentsInTree(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInTree()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* child : transform_->children()) child->gameObject()->collectInChildren<T>(out, includeInactive);
    }
    // After a change of the active flag or of the parent: handlers of components whose object
    // became active or inactive in the hierarchy.
    void treeActivityChanged(bool wasActiveInTree);
    void propagateActivity(bool nowActive);
    std::unique_ptr<Component> takeComponent(Component* component);
    void markDestroyedObject() { markDestroyed(); }

    Engine* engine_;
    std::string name_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool survivesSceneLoads_ = false;
    int layer_ = 0;
};

} // namespace engine
