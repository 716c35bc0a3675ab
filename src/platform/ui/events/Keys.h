#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// The keys the toolkit acts on: editing and moving keys, letters and digits (for shortcuts).
enum class Key {
    Unknown,
    Backspace, Delete, Enter, Tab, Escape, Space,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};

// Modifier keys held with a key, as bits. `Ctrl` stands for the platform's shortcut key.
enum KeyMods : unsigned { NoMods = 0, Shift = 1, Ctrl = 2, Alt = 4 };

struct KeyEvent {
    Key key = Key::Unknown;
    unsigned mods = NoMods;
    bool repeat = false;  // held down: the system repeats it

    bool has(KeyMods m) const { return (mods & m) != 0; }
};

// Names as input files write them: "backspace", "delete", "enter", "tab", "escape", "space",
// "left", "right", "up", "down", "home", "end", "pageup", "pagedown", "a" to "z", "0" to "9".
std::optional<Key> keyFromName(std::string_view name);
std::string keyName(Key key);
// A key with modifiers in front, joined by "+": "ctrl+shift+left". Modifier names: "shift",
// "ctrl", "alt".
std::optional<KeyEvent> keyEventFromName(std::string_view spelled);

} // namespace ui
