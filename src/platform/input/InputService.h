#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/input/BackChain.h"
#include "platform/input/GestureSet.h"
#include "platform/input/InputEvent.h"
#include "platform/input/KeyboardState.h"
#include "platform/input/MouseState.h"
#include "platform/input/PadSet.h"
#include "platform/input/TouchSet.h"

namespace engine {
class Engine;
}

namespace input {

class UiFeed;

using KeyListener = engine::Delegate<void(Key), struct KeyListenerTag>;
using PadConnectListener = engine::Delegate<void(int, std::string), struct PadConnectListenerTag>;
using PadDisconnectListener = engine::Delegate<void(int), struct PadDisconnectListenerTag>;
// Focus (true: gained) and pause (true: paused) changes.
using AppStateListener = engine::Delegate<void(bool), struct AppStateListenerTag>;

// The engine's input: what front ends feed it (a window's events, an input file's actions) waits
// in a queue until the next frame starts; then, before anything else of the frame runs, the queue
// becomes that frame's snapshot, which every reader sees the same until the next frame: keys,
// mouse buttons, the pointer, the wheel, typed text, fingers, gamepads, focus and pause. After
// the snapshot is whole, the events go out in the order they came: to the UI's event system (the
// left button and the first finger, keys and text for the focus), to the key and gamepad
// listeners, the back chain (the back key, and Escape) and the focus and pause listeners (and
// the engine's own focus and pause handlers); last the gestures are recognised over the frame's
// fingers. Losing the focus lets go of every key and button and cancels every finger. Main
// thread only; an engine service, added after the binding runtime's and before the toolkit.
class InputService final : private GestureHost {
public:
    static InputService& install(engine::Engine& engine);
    // The engine's input; throws engine::ServiceMissing before install.
    static InputService& of(engine::Engine& engine);

    explicit InputService(engine::Engine& engine);
    ~InputService();
    InputService(const InputService&) = delete;
    InputService& operator=(const InputService&) = delete;

    // ---- front ends ----
    // Queues one event for the start of the next frame.
    void feed(InputEvent event);
    std::size_t queued() const { return queue_.size(); }
    // Sees every event as it is fed, before it waits for its frame (a recorder of what the player
    // did). Returns the number to stop watching with.
    using FeedWatcher = std::function<void(const InputEvent&)>;
    std::size_t watchFeed(FeedWatcher watcher);
    void unwatchFeed(std::size_t id);

    // ---- the frame's snapshot ----
    const KeyboardState& keyboard() const { return keyboard_; }
    const MouseState& mouse() const { return mouse_; }
    const TouchSet& touches() const { return touches_; }
    const PadSet& pads() const { return pads_; }
    bool focused() const { return focused_; }
    bool paused() const { return paused_; }

    // ---- listeners ----
    // New presses only (no repeats), and releases.
    KeyListener& keyDownListeners() { return keyDown_; }
    KeyListener& keyUpListeners() { return keyUp_; }
    PadConnectListener& padConnectListeners() { return padConnect_; }
    PadDisconnectListener& padDisconnectListeners() { return padDisconnect_; }
    AppStateListener& focusListeners() { return focusListeners_; }
    AppStateListener& pauseListeners() { return pauseListeners_; }
    GestureSet& gestures() { return gestures_; }
    BackChain& backChain() { return back_; }
    // Removes every listener part with this target, of every kind, and the back handler if it has
    // it (the script state whose functions they call is closing).
    void forgetTarget(const void* target);
    // Escape counts as the back key (true on the desktop, where there is no back key).
    bool escapeIsBack() const { return escapeIsBack_; }
    void setEscapeIsBack(bool on) { escapeIsBack_ = on; }

    // ---- the UI toolkit ----
    // The toolkit's event system (nullptr: none). It must stay until it is set to another.
    void setUiFeed(UiFeed* feed) { ui_ = feed; }

    // The contact number of the left mouse button among the fingers that gestures see.
    static constexpr int kMouseContact = -1;

private:
    void beginFrame();
    void apply(const InputEvent& e);
    void applyKey(const InputEvent& e);
    void applyButton(const InputEvent& e);
    void applyTouch(const InputEvent& e);
    void applyPad(const InputEvent& e);
    void loseFocus();
    void later(std::function<void()> step) { steps_.push_back(std::move(step)); }
    std::vector<Contact> contacts() const;
    void pressUi(int contact, engine::Vector2 at);
    void endUi(int contact, engine::Vector2 at, bool cancelled);
    template <class D, class... A>
    void tell(const D& listeners, std::string_view context, A... args);

    // GestureHost
    engine::GameObject* objectAt(engine::Vector2 screen) override;
    bool dragsAt(engine::Vector2 screen) override;
    void claim(int contact) override;
    void deliver(const GestureListener& listener, const Gesture& gesture) override;

    engine::Engine& engine_;
    std::size_t hook_ = 0;
    std::vector<InputEvent> queue_;
    std::vector<std::pair<std::size_t, FeedWatcher>> watchers_;
    std::size_t nextWatcher_ = 1;
    std::vector<std::function<void()>> steps_;

    KeyboardState keyboard_;
    MouseState mouse_;
    TouchSet touches_;
    PadSet pads_;
    bool focused_ = true;
    bool paused_ = false;
    bool escapeIsBack_ = true;

    // The contact that drives the event system's press now, and the finger that is its pointer.
    std::optional<int> uiContact_;
    std::optional<int> pointerFinger_;
    engine::Vector2 mouseStart_;
    double mouseDownAt_ = 0;
    bool mouseLifted_ = false;
    bool mouseCancelled_ = false;

    KeyListener keyDown_;
    KeyListener keyUp_;
    PadConnectListener padConnect_;
    PadDisconnectListener padDisconnect_;
    AppStateListener focusListeners_;
    AppStateListener pauseListeners_;
    GestureSet gestures_{*this};
    BackChain back_;
    UiFeed* ui_ = nullptr;
};

} // namespace input
