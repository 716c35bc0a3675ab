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
    // The names from the scene's root down to this object, "/" between them ("Canvas/Menu/Start"):
    // how messages name an object.
    std::string path() const;

    Engine& engine() const { return *engine_; }
    Transform* transform() const { return transform_; }

    bool active() const { return active_; }
    // Active itself and all the objects above it; kept up to date as flags and parents change.
    bool activeInTree() const { return inActiveTree_ && alive(); }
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
        T* found = nullptr;
        walkTree(includeInactive, [&](const GameObject& go) {
            found = go.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findComponentsInTree(bool includeInactive = false) const {
        std::vector<T*> out;
        walkTree(includeInactive, [&](const GameObject& go) {
            for (T* t : go.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Calls `visit` on this object and those below it, depth first, parents before children,
    // until it returns false; inactive objects (and what is below them) are skipped unless asked
    // for. The walk keeps its own list of what is left: trees as deep as allowed do not recurse.
    template <class Visit>
    void walkTree(bool includeInactive, Visit&& visit) const {
        std::vector<const GameObject*> open{this};
        while (!open.empty()) {
            const GameObject* go = open.back();
            open.pop_back();
            if (!includeInactive && !go->activeInTree()) continue;
            if (!visit(*go)) return;
            const auto children = go->transform_->children();
            for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back((*it)->gameObject());
        }
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    // After a change of the active flag or of the parent: handlers of components whose object
    // became active or inactive in the hierarchy.
    void treeActivityChanged(bool wasActiveInTree);
    void propagateActivity(bool nowActive);
    bool computeActiveInTree() const;
    void notifyActivity(bool nowActive);
    std::unique_ptr<Component> takeComponent(Component* component);
    void markDestroyedObject() { markDestroyed(); }

    Engine* engine_;
    std::string name_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool inActiveTree_ = true;  // a new object is an active root
    bool survivesSceneLoads_ = false;
    int layer_ = 0;
};

} // namespace engine
