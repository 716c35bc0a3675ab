/*
 * Translates keys between their numbers, their names and spelled combinations with modifiers.
 * Letters and digits need no table, because their key number is their character code; the other
 * keys come from one constant table. The full key list, the number lookup and the sorted names are
 * each derived from that table on first use and then kept, so later lookups build nothing. Unknown
 * spellings and numbers come back as nullopt, not as Key::Unknown.
 */
#include "platform/input/KeyCode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace input {

namespace {

struct Named {
    Key key;
    std::string_view name;
};

// The keys whose names are not a single letter or digit, in number order.
// clang-format off
constexpr std::array<Named, 66> kNamed{{
    {Key::Backspace, "backspace"}, {Key::Tab, "tab"}, {Key::Enter, "enter"}, {Key::Escape, "escape"},
    {Key::Space, "space"}, {Key::Quote, "quote"}, {Key::Comma, "comma"}, {Key::Minus, "minus"},
    {Key::Period, "period"}, {Key::Slash, "slash"}, {Key::Semicolon, "semicolon"}, {Key::Equals, "equals"},
    {Key::LeftBracket, "leftbracket"}, {Key::Backslash, "backslash"}, {Key::RightBracket, "rightbracket"},
    {Key::Backquote, "backquote"}, {Key::Delete, "delete"},
    {Key::Up, "up"}, {Key::Down, "down"}, {Key::Left, "left"}, {Key::Right, "right"},
    {Key::Insert, "insert"}, {Key::Home, "home"}, {Key::End, "end"}, {Key::PageUp, "pageup"},
    {Key::PageDown, "pagedown"},
    {Key::F1, "f1"}, {Key::F2, "f2"}, {Key::F3, "f3"}, {Key::F4, "f4"}, {Key::F5, "f5"}, {Key::F6, "f6"},
    {Key::F7, "f7"}, {Key::F8, "f8"}, {Key::F9, "f9"}, {Key::F10, "f10"}, {Key::F11, "f11"}, {Key::F12, "f12"},
    {Key::LeftShift, "leftshift"}, {Key::RightShift, "rightshift"}, {Key::LeftCtrl, "leftctrl"},
    {Key::RightCtrl, "rightctrl"}, {Key::LeftAlt, "leftalt"}, {Key::RightAlt, "rightalt"},
    {Key::LeftMeta, "leftmeta"}, {Key::RightMeta, "rightmeta"}, {Key::CapsLock, "capslock"},
    {Key::Keypad0, "keypad0"}, {Key::Keypad1, "keypad1"}, {Key::Keypad2, "keypad2"}, {Key::Keypad3, "keypad3"},
    {Key::Keypad4, "keypad4"}, {Key::Keypad5, "keypad5"}, {Key::Keypad6, "keypad6"}, {Key::Keypad7, "keypad7"},
    {Key::Keypad8, "keypad8"}, {Key::Keypad9, "keypad9"}, {Key::KeypadPeriod, "keypadperiod"},
    {Key::KeypadDivide, "keypaddivide"}, {Key::KeypadMultiply, "keypadmultiply"},
    {Key::KeypadMinus, "keypadminus"}, {Key::KeypadPlus, "keypadplus"}, {Key::KeypadEnter, "keypadenter"},
    {Key::KeypadEquals, "keypadequals"}, {Key::Back, "back"}, {Key::Menu, "menu"},
}};
// clang-format on

constexpr std::array<std::pair<KeyMods, std::string_view>, 3> kModNames{
    {{Shift, "shift"}, {Ctrl, "ctrl"}, {Alt, "alt"}}};

// Range tests work because the enum numbers the letters without gaps, 97 to 122, and the digits
// likewise, 48 to 57.
bool isLetter(Key key) { return key >= Key::A && key <= Key::Z; }
bool isDigit(Key key) { return key >= Key::Digit0 && key <= Key::Digit9; }

// 10 digits, 26 letters and 66 named keys make 102. makeAll fills exactly this many slots: a
// larger count would leave Key::Unknown entries in the list, a smaller one would make it write
// past the end.
constexpr std::size_t kKeyCount = 10 + 26 + kNamed.size();
using KeyList = std::array<Key, kKeyCount>;

// Digits, letters and the named keys, sorted by number.
KeyList makeAll() {
    KeyList all{};
    std::size_t n = 0;
    for (int k = static_cast<int>(Key::Digit0); k <= static_cast<int>(Key::Digit9); ++k) all[n++] = static_cast<Key>(k);
    for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Z); ++k) all[n++] = static_cast<Key>(k);
    for (const Named& named : kNamed) all[n++] = named.key;
    // The groups interleave by number: Backspace (8) belongs before the digits and Semicolon (59)
    // between digits and letters, so appending alone does not give number order.
    std::sort(all.begin(), all.end());
    return all;
}

const KeyList& all() {
    static const KeyList keys = makeAll();
    return keys;
}

// Whether each number below kKeyLimit names a key: scripts poll keys by number every frame.
std::array<bool, kKeyLimit> makeNumbered() {
    std::array<bool, kKeyLimit> numbered{};
    for (Key key : all()) numbered[static_cast<std::size_t>(key)] = true;
    return numbered;
}

// The names of the named keys, sorted, for the same by name.
std::array<Named, kNamed.size()> makeByName() {
    std::array<Named, kNamed.size()> byName = kNamed;
    // Sorts a copy, so kNamed itself stays in number order. The comparison must match the one
    // keyFromName searches with.
    std::sort(byName.begin(), byName.end(), [](const Named& a, const Named& b) { return a.name < b.name; });
    return byName;
}

} // namespace

// The span views a static array, so callers may keep it.
std::span<const Key> allKeys() { return all(); }

std::optional<Key> keyFromName(std::string_view name) {
    // The character is the key number: "a" gives 97, which is Key::A. A capital "A" is not
    // accepted here and matches nothing in the table either.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(name[0]);
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<Key>(name[0]);
    static const std::array<Named, kNamed.size()> byName = makeByName();
    const auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                     [](const Named& n, std::string_view w) { return n.name < w; });
    // The search only finds where the name would stand, so equality must be checked: "f13" lands
    // on "f2", the next name in text order, and is refused.
    if (it == byName.end() || it->name != name) return std::nullopt;
    return it->key;
}

std::optional<Key> keyFromNumber(int number) {
    static const std::array<bool, kKeyLimit> numbered = makeNumbered();
    // The range is checked before the table is indexed. Gaps between the groups are refused too:
    // 264 is PageDown, but 265 names no key.
    if (number <= 0 || number >= kKeyLimit || !numbered[static_cast<std::size_t>(number)]) return std::nullopt;
    return static_cast<Key>(number);
}

std::string keyName(Key key) {
    if (isLetter(key) || isDigit(key)) return std::string(1, static_cast<char>(key));
    for (const Named& named : kNamed) {
        if (named.key == key) return std::string(named.name);
    }
    // Covers Key::Unknown and numbers outside the table. This word does not convert back:
    // keyFromName gives nullopt for it.
    return "unknown";
}

// Peels modifiers off the front until no "+" is left; the rest must be a key name.
// "ctrl+shift+left" sets bit 2, then bit 1, giving mods 3 with Key::Left. A missing part, as in
// "+a" or "shift+", fails the whole spelling.
std::optional<KeyEvent> keyEventFromName(std::string_view spelled) {
    KeyEvent event;
    while (true) {
        const auto plus = spelled.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view mod = spelled.substr(0, plus);
        const auto known =
            std::find_if(kModNames.begin(), kModNames.end(), [&](const auto& m) { return m.second == mod; });
        if (known == kModNames.end()) return std::nullopt;
        // Bits are merged, so order and repeats make no difference: "shift+shift+a" equals
        // "shift+a".
        event.mods |= known->first;
        spelled.remove_prefix(plus + 1);
    }
    const auto key = keyFromName(spelled);
    if (!key) return std::nullopt;
    event.key = *key;
    return event;
}

// Left and right keys share one bit, so the side is lost here.
KeyMods modifierOf(Key key) {
    switch (key) {
    case Key::LeftShift:
    case Key::RightShift: return Shift;
    // The shortcut key is Ctrl here and Command (meta) on a Mac.
    case Key::LeftCtrl:
    case Key::RightCtrl:
    case Key::LeftMeta:
    case Key::RightMeta: return Ctrl;
    case Key::LeftAlt:
    case Key::RightAlt: return Alt;
    default: return NoMods;
    }
}

} // namespace input
