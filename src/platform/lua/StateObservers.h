#pragma once
#include <cstddef>
#include <functional>
#include <vector>

namespace engine {
class Engine;
}

namespace lua {

class LuaState;

// Who wants to know of each Lua state of an engine: a debugger attaches to every one as it is
// made (before any script of it runs) and lets go of it before it closes. An engine service; a
// state of an engine without it tells nobody.
class StateObservers {
public:
    using Observer = std::function<void(LuaState&)>;

    static StateObservers& install(engine::Engine& engine);
    // The engine's observers; throws engine::ServiceMissing before install.
    static StateObservers& of(engine::Engine& engine);

    // `opened` runs for each state made from now on (after its runtime is in place), `closing` for
    // each state about to close while it is still whole; either may be empty.
    std::size_t add(Observer opened, Observer closing);
    void remove(std::size_t id);

    // Told by LuaState.
    void opened(LuaState& state);
    void closing(LuaState& state);

private:
    struct Entry {
        std::size_t id;
        Observer opened;
        Observer closing;
    };
    std::vector<Entry> entries_;
    std::size_t nextId_ = 1;
};

} // namespace lua
