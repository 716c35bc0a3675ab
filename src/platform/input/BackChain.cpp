/*
 * Offers a back key press to the askers by ascending id, which is the order they were added, then
 * to the handler.
 */
#include "platform/input/BackChain.h"

#include "platform/engine/Engine.h"

namespace input {

std::size_t BackChain::addAsker(Asker asker) {
    const std::size_t id = nextId_++;
    askers_.emplace(id, std::move(asker));
    return id;
}

void BackChain::removeAsker(std::size_t id) { askers_.erase(id); }

bool BackChain::press(engine::Engine& engine) {
    const auto askers = askers_; // an asker may add or remove askers
    for (const auto& entry : askers) {
        const Asker& asker = entry.second;
        // Left true when the asker throws before answering, so that the offer ends there.
        bool taken = true;
        engine.guard("back key handler: ", [&] { taken = asker(); });
        if (taken) return true;
    }
    if (handler_.empty()) return false;
    const BackHandler handler = handler_;
    engine.guard("back key handler: ", [&] { handler(); });
    return true;
}

} // namespace input
