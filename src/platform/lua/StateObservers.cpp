#include "platform/lua/StateObservers.h"

#include "platform/engine/Engine.h"

namespace lua {

StateObservers& StateObservers::install(engine::Engine& engine) { return engine.services().emplace<StateObservers>(); }

StateObservers& StateObservers::of(engine::Engine& engine) { return engine.services().get<StateObservers>(); }

std::size_t StateObservers::add(Observer opened, Observer closing) {
    entries_.push_back({nextId_, std::move(opened), std::move(closing)});
    return nextId_++;
}

void StateObservers::remove(std::size_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

// An observer may remove itself (or another) while it is told: the walk goes over a copy.
void StateObservers::opened(LuaState& state) {
    const auto entries = entries_;
    for (const Entry& e : entries) {
        if (e.opened) e.opened(state);
    }
}

void StateObservers::closing(LuaState& state) {
    const auto entries = entries_;
    for (const Entry& e : entries) {
        if (e.closing) e.closing(state);
    }
}

} // namespace lua
