#pragma once
#include <SDL.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace desktop {

// Keys of the window that belong to the developer's tools (F3 for the graph of frame times),
// seen beside the game's own handling of the window's events: the game still gets the key. A key
// pressed is remembered as it arrives and its action runs at the next poll, on the main thread.
class HotKeys {
public:
    HotKeys();
    ~HotKeys();
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    // `keyName` as SDL names keys ("F3"); throws std::invalid_argument for a name SDL does not know.
    void add(const std::string& keyName, std::function<void()> action);
    // Runs the actions of the keys pressed since the last poll.
    void poll();

private:
    struct Key {
        std::function<void()> action;
        std::shared_ptr<std::atomic<int>> presses = std::make_shared<std::atomic<int>>(0);
    };
    static int watch(void* self, SDL_Event* event);

    std::map<SDL_Keycode, Key> keys_;
};

} // namespace desktop
