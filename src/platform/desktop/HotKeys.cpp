#include "platform/desktop/HotKeys.h"

#include <stdexcept>

namespace desktop {

HotKeys::HotKeys() { SDL_AddEventWatch(&HotKeys::watch, this); }

HotKeys::~HotKeys() { SDL_DelEventWatch(&HotKeys::watch, this); }

void HotKeys::add(const std::string& keyName, std::function<void()> action) {
    const SDL_Keycode code = SDL_GetKeyFromName(keyName.c_str());
    if (code == SDLK_UNKNOWN) throw std::invalid_argument("no key is named " + keyName);
    keys_[code].action = std::move(action);
}

void HotKeys::poll() {
    for (auto& [code, key] : keys_) {
        for (int n = key.presses->exchange(0); n > 0; --n) key.action();
    }
}

// SDL calls this as each event is queued (on the thread that pumps the events); it only counts.
int HotKeys::watch(void* self, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN || event->key.repeat) return 1;
    auto* keys = static_cast<HotKeys*>(self);
    if (const auto it = keys->keys_.find(event->key.keysym.sym); it != keys->keys_.end())
        it->second.presses->fetch_add(1);
    return 1;
}

} // namespace desktop
