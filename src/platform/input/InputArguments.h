/*
 * Ties the input enums to the words scripts use for them, through small structs of static
 * functions of one shape: a word for the kind, a lookup from a name, the name of a value and the
 * list of names. lua::Named makes an argument type of each struct, and a binding that takes one
 * reads the converted enum from its value. The structs hold no state and pass the lookups on to
 * the enum headers.
 */
#pragma once
// The names scripts give keys, buttons, axes and gestures by, as arguments of the input bindings:
// an unknown one is an error that names the word and the script's place (lua::Named).
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Gesture.h"
#include "platform/input/KeyCode.h"
#include "platform/input/MouseButton.h"
#include "platform/input/PadControls.h"
#include "platform/lua/ConvertNamed.h"

namespace input {

// The words of a list such as "left, right, middle", for the editor annotations' name lists.
inline std::vector<std::string> wordsOf(const std::string& list) {
    std::vector<std::string> words;
    // For "left, right, middle" the commas found are at 4 and 11, so the starts are 0, 6 and 13.
    // After the last word find gives npos, which min cuts to the size, 19, and from becomes 21,
    // which ends the loop. An empty list gives no words.
    for (std::size_t from = 0; from < list.size();) {
        const std::size_t comma = std::min(list.find(", ", from), list.size());
        words.push_back(list.substr(from, comma - from));
        from = comma + 2;
    }
    return words;
}

// Keys alone also convert from a number here, and their name list is built from allKeys() instead
// of being split from a joined text.
struct KeyNames {
    using Value = Key;
    static constexpr const char* kind = "key";
    static std::optional<Key> fromName(std::string_view name) { return keyFromName(name); }
    static std::optional<Key> fromNumber(int number) { return keyFromNumber(number); }
    static std::string nameOf(Key key) { return keyName(key); }
    static std::vector<std::string> allNames() {
        std::vector<std::string> names;
        for (const Key k : allKeys()) names.push_back(keyName(k));
        return names;
    }
};

struct MouseButtonNames {
    using Value = MouseButton;
    static constexpr const char* kind = "mouse button";
    static std::optional<MouseButton> fromName(std::string_view name) { return mouseButtonFromName(name); }
    static std::string nameOf(MouseButton b) { return mouseButtonName(b); }
    static std::vector<std::string> allNames() { return wordsOf(mouseButtonNames()); }
};

struct PadButtonNames {
    using Value = PadButton;
    static constexpr const char* kind = "pad button";
    static std::optional<PadButton> fromName(std::string_view name) { return padButtonFromName(name); }
    static std::string nameOf(PadButton b) { return padButtonName(b); }
    static std::vector<std::string> allNames() { return wordsOf(padButtonNames()); }
};

struct PadAxisNames {
    using Value = PadAxis;
    static constexpr const char* kind = "pad axis";
    static std::optional<PadAxis> fromName(std::string_view name) { return padAxisFromName(name); }
    static std::string nameOf(PadAxis a) { return padAxisName(a); }
    static std::vector<std::string> allNames() { return wordsOf(padAxisNames()); }
};

struct GestureKindNames {
    using Value = GestureKind;
    static constexpr const char* kind = "gesture";
    static std::optional<GestureKind> fromName(std::string_view name) { return gestureKindFromName(name); }
    static std::string nameOf(GestureKind k) { return gestureKindName(k); }
    static std::vector<std::string> allNames() { return wordsOf(gestureKindNames()); }
};

using KeyArg = lua::Named<KeyNames>;
using MouseButtonArg = lua::Named<MouseButtonNames>;
using PadButtonArg = lua::Named<PadButtonNames>;
using PadAxisArg = lua::Named<PadAxisNames>;
using GestureKindArg = lua::Named<GestureKindNames>;

} // namespace input
