#include "core/EngineEnd.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace core {

void EngineEnd::atEndOfRunningEngine(const void* key, std::function<void()> action) {
    engine::Engine* engine = engine::Engine::currentOrNull();
    if (!engine) return;
    auto& actions = engine->obtainService<EngineEnd>()->actions_;
    const bool known = std::any_of(actions.begin(), actions.end(), [key](const auto& entry) { return entry.first == key; });
    if (!known) actions.emplace_back(key, std::move(action));
}

EngineEnd::~EngineEnd() {
    // An action may record another one (an instance made while another goes): run until none is left.
    while (!actions_.empty()) {
        auto action = std::move(actions_.back().second);
        actions_.pop_back();
        action();
    }
}

} // namespace core
