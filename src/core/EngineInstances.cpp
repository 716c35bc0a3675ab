#include "core/EngineInstances.h"

#include "platform/engine/Engine.h"

namespace core {

EngineInstances& EngineInstances::install(engine::Engine& engine) {
    return engine.services().emplace<EngineInstances>();
}

EngineInstances& EngineInstances::of(engine::Engine& engine) { return engine.services().get<EngineInstances>(); }

EngineInstances::~EngineInstances() {
    // An instance may make another while it goes: drop them one at a time until none is left.
    while (!plain_.empty()) {
        std::shared_ptr<void> last = std::move(plain_.back().second);
        plain_.pop_back();
        last.reset();
    }
}

std::shared_ptr<void> EngineInstances::findPlain(const std::type_info& type) const {
    const std::shared_ptr<void>* slot = findPlainSlot(type);
    return slot ? *slot : nullptr;
}

void* EngineInstances::findPlainRaw(const std::type_info& type) const {
    const std::shared_ptr<void>* slot = findPlainSlot(type);
    return slot ? slot->get() : nullptr;
}

const std::shared_ptr<void>* EngineInstances::findPlainSlot(const std::type_info& type) const {
    // One type's name is one string in a program, so the pointers find it without a strcmp for
    // each instance passed; the comparison of the names is for types met through other shared objects.
    for (const auto& [key, instance] : plain_) {
        if (key.name() == type.name()) return &instance;
    }
    for (const auto& [key, instance] : plain_) {
        if (key == std::type_index(type)) return &instance;
    }
    return nullptr;
}

void EngineInstances::setPlain(const std::type_info& type, std::shared_ptr<void> instance) {
    for (auto& [key, slot] : plain_) {
        if (key == std::type_index(type)) {
            slot = std::move(instance);
            return;
        }
    }
    plain_.emplace_back(std::type_index(type), std::move(instance));
}

engine::Object* EngineInstances::findComponent(const std::type_info& type) const {
    for (const auto& [key, ref] : components_) {
        if (key.name() == type.name()) return ref.get();
    }
    for (const auto& [key, ref] : components_) {
        if (key == std::type_index(type)) return ref.get();
    }
    return nullptr;
}

void EngineInstances::setComponent(const std::type_info& type, engine::Object* component) {
    for (auto& [key, ref] : components_) {
        if (key == std::type_index(type)) {
            ref = engine::Ref<engine::Object>(component);
            return;
        }
    }
    components_.emplace_back(std::type_index(type), engine::Ref<engine::Object>(component));
}

} // namespace core
