/*
 * Translates between key values and their lower-case names in both directions, and reads chords
 * such as "ctrl+shift+a" into a key with modifier bits. Letters and digits are computed as offsets
 * from the first key of their run, while the remaining keys go through one table that both
 * directions share. The chord reader strips modifier prefixes, then leaves the remainder to the
 * single-key lookup.
 */
#include "platform/ui/events/Keys.h"

#include <array>
#include <utility>

namespace ui {

namespace {
constexpr std::array<std::pair<Key, std::string_view>, 15> namedKeys{{
    {Key::Backspace, "backspace"}, {Key::Delete, "delete"}, {Key::Enter, "enter"},   {Key::Tab, "tab"},
    {Key::Escape, "escape"},       {Key::Space, "space"},   {Key::Left, "left"},     {Key::Right, "right"},
    {Key::Up, "up"},               {Key::Down, "down"},     {Key::Home, "home"},     {Key::End, "end"},
    {Key::PageUp, "pageup"},       {Key::PageDown, "pagedown"}, {Key::Unknown, "unknown"},
}};

constexpr std::array<std::pair<KeyMods, std::string_view>, 3> modNames{{{Shift, "shift"}, {Ctrl, "ctrl"}, {Alt, "alt"}}};
} // namespace

std::optional<Key> keyFromName(std::string_view name) {
    // "c" becomes Key::A + 2, so the letter codes must stay consecutive; an upper-case "C" matches
    // nothing.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (name[0] - '0'));
    }
    for (const auto& [key, text] : namedKeys) {
        // The name "unknown" is refused, so what keyName gives for Key::Unknown does not read
        // back.
        if (text == name && key != Key::Unknown) return key;
    }
    return std::nullopt;
}

std::string keyName(Key key) {
    const int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('a' + (k - static_cast<int>(Key::A))));
    if (key >= Key::Digit0 && key <= Key::Digit9) return std::string(1, static_cast<char>('0' + (k - static_cast<int>(Key::Digit0))));
    for (const auto& [named, text] : namedKeys) {
        if (named == key) return std::string(text);
    }
    return "unknown";
}

std::optional<KeyEvent> keyEventFromName(std::string_view spelled) {
    KeyEvent event;
    // Each round takes one modifier off the front, in whatever order they come. "ctrl+" leaves an
    // empty name, which fails the key lookup.
    while (true) {
        const auto plus = spelled.find('+');
        if (plus == std::string_view::npos) break;
        const std::string_view mod = spelled.substr(0, plus);
        bool known = false;
        for (const auto& [bit, text] : modNames) {
            if (text == mod) {
                event.mods |= bit;
                known = true;
            }
        }
        if (!known) return std::nullopt;
        spelled.remove_prefix(plus + 1);
    }
    const auto key = keyFromName(spelled);
    if (!key) return std::nullopt;
    event.key = *key;
    return event;
}

} // namespace ui
