#pragma once
#include <cstddef>
#include <functional>
#include <map>

#include "platform/engine/Delegate.h"

namespace engine {
class Engine;
}

namespace input {

using BackHandler = engine::Delegate<void(), struct BackHandlerTag>;

// Who gets the back key (a phone's back key; Escape on the desktop): the askers first, in the
// order they were added (the window manager adds one that asks its windows, the top one first),
// the first that takes it ends the offer; then the game's one global handler. A back key nobody
// takes does nothing.
class BackChain {
public:
    // True when the asker took the back key.
    using Asker = std::function<bool()>;

    std::size_t addAsker(Asker asker);
    void removeAsker(std::size_t id);
    void setHandler(BackHandler handler) { handler_ = std::move(handler); }
    const BackHandler& handler() const { return handler_; }

    // Offers the back key; an error in an asker or the handler is reported to the engine and the
    // back key counts as taken. Returns whether anyone took it.
    bool press(engine::Engine& engine);

private:
    std::map<std::size_t, Asker> askers_;
    std::size_t nextId_ = 1;
    BackHandler handler_;
};

} // namespace input
