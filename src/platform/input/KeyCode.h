#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace input {

// The key-code table: every key the engine knows, by a number scripts may keep and a name that
// scripts and input files write. Keys that type a character carry its ASCII code (letters as the
// lower-case letter, so "a" is 97); the others are numbered from 256 in groups. The numbers are
// part of what scripts see and do not change.
// clang-format off
enum class Key : int {
    Unknown = 0,
    Backspace = 8, Tab = 9, Enter = 13, Escape = 27, Space = 32,
    Quote = 39, Comma = 44, Minus = 45, Period = 46, Slash = 47,
    Digit0 = 48, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Semicolon = 59, Equals = 61,
    LeftBracket = 91, Backslash = 92, RightBracket = 93, Backquote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Up = 256, Down, Left, Right,
    Insert = 260, Home, End, PageUp, PageDown,
    F1 = 270, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift = 290, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, LeftMeta, RightMeta, CapsLock,
    Keypad0 = 300, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPeriod = 310, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter, KeypadEquals,
    Back = 330,  // a phone's back key; Escape counts as it on the desktop
    Menu = 331,
};
// clang-format on

// One past the highest key number: the size of a table indexed by key.
inline constexpr int kKeyLimit = 332;

// Modifier keys held with a key, as bits. `Ctrl` stands for the platform's shortcut key.
enum KeyMods : unsigned { NoMods = 0, Shift = 1, Ctrl = 2, Alt = 4 };

struct KeyEvent {
    Key key = Key::Unknown;
    unsigned mods = NoMods;
    bool repeat = false; // held down: the system repeats it

    bool has(KeyMods m) const { return (mods & m) != 0; }
};

// Every key of the table, in number order (Unknown left out).
std::span<const Key> allKeys();
// The key a name stands for: "a" to "z", "0" to "9", "f1" to "f12", "left", "pageup", "leftshift",
// "keypad7", "back", ... (the table in KeyCode.cpp).
std::optional<Key> keyFromName(std::string_view name);
// The key of a number of the table, or nullopt for a number that names none.
std::optional<Key> keyFromNumber(int number);
std::string keyName(Key key);
// A key with modifiers in front, joined by "+": "ctrl+shift+left". Modifier names: "shift",
// "ctrl", "alt".
std::optional<KeyEvent> keyEventFromName(std::string_view spelled);
// The modifier bit a modifier key sets while held (NoMods for other keys).
KeyMods modifierOf(Key key);

} // namespace input
