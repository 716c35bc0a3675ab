/*
 * Pins the lookup tables of the input layer: key names, key numbers and modifier prefixes, and the
 * names of mouse buttons, pad controls and gestures. Round trips send the output of the writing
 * function into the reading one, while refused words and numbers must give an empty result.
 * Literal numbers are checked as well, because a round trip alone would still pass if a key were
 * renumbered.
 */
#include "platform/input/KeyCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/input/Gesture.h"
#include "platform/input/MouseButton.h"
#include "platform/input/PadControls.h"

namespace {

using input::Key;

// Every key of the table: its name leads back to it, and so does its number; no two keys share
// a name or a number.
TEST(KeyCodeTest, EveryKeyRoundTripsByNameAndNumberAndNoneIsShared) {
    std::set<std::string> names;
    std::set<int> numbers;
    for (Key key : input::allKeys()) {
        const std::string name = input::keyName(key);
        SCOPED_TRACE(name);
        EXPECT_NE(name, "unknown");
        EXPECT_EQ(input::keyFromName(name), key);
        EXPECT_EQ(input::keyFromNumber(static_cast<int>(key)), key);
        // The limit is exclusive: no key number may reach kKeyLimit itself.
        EXPECT_LT(static_cast<int>(key), input::kKeyLimit);
        // insert gives false in second when the value is already in the set, so one pass finds
        // duplicates without comparing keys in pairs.
        EXPECT_TRUE(names.insert(name).second) << "a second key named so";
        EXPECT_TRUE(numbers.insert(static_cast<int>(key)).second) << "a second key numbered so";
    }
    // The set holds one entry per key only because each insert above succeeded; adding a key to
    // the table means raising this count.
    EXPECT_EQ(names.size(), 102u) << "letters, digits, f1-f12, keypad, modifiers, editing keys, back and menu";
}

// The numbers scripts may have stored: characters by their ASCII code, the others in their groups.
TEST(KeyCodeTest, NamesHaveTheirFixedNumbersAndTheOldSpellingsStillRead) {
    // Runs are sampled at their ends: f1 at 270 and f12 at 281 leave exactly ten numbers for f2 to
    // f11.
    const std::pair<const char*, int> table[] = {
        {"backspace", 8},   {"tab", 9},        {"enter", 13},     {"escape", 27},    {"space", 32},
        {"0", 48},          {"9", 57},         {"a", 97},         {"z", 122},        {"delete", 127},
        {"up", 256},        {"down", 257},     {"left", 258},     {"right", 259},    {"home", 261},
        {"end", 262},       {"pageup", 263},   {"pagedown", 264}, {"f1", 270},       {"f12", 281},
        {"leftshift", 290}, {"capslock", 298}, {"keypad0", 300},  {"keypad9", 309},  {"keypadenter", 315},
        {"back", 330},      {"menu", 331},     {"slash", 47},     {"backquote", 96},
    };
    for (const auto& [name, number] : table) {
        SCOPED_TRACE(name);
        const auto key = input::keyFromName(name);
        // Stops the test before an empty result is dereferenced on the next line.
        ASSERT_TRUE(key);
        EXPECT_EQ(static_cast<int>(*key), number);
    }
}

TEST(KeyCodeTest, UnknownNamesAndNumbersNameNoKey) {
    // Matching is exact: case, a leading blank and a modifier prefix each make a name unknown
    // here, though keyEventFromName accepts prefixes.
    for (const char* word : {"", "A", "Left", "f13", "keypad", "10", "ctrl", "shift+a", " a", "esc"}) {
        EXPECT_FALSE(input::keyFromName(word)) << word;
    }
    // Several of these sit right beside a used number: 128 follows delete (127), 265 follows
    // pagedown (264), 282 follows f12 (281) and 332 follows menu (331).
    for (int number : {-1, 0, 1, 12, 128, 255, 265, 282, 332, 1000})
        EXPECT_FALSE(input::keyFromNumber(number)) << number;
}

TEST(KeyCodeTest, ModifiersAreSpelledInFrontJoinedByPlus) {
    const auto e = input::keyEventFromName("ctrl+shift+left");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key, Key::Left);
    EXPECT_EQ(e->mods, static_cast<unsigned>(input::Ctrl | input::Shift));
    EXPECT_EQ(input::keyEventFromName("alt+f4")->mods, static_cast<unsigned>(input::Alt));
    // In turn: no key after the plus, an unknown modifier, an empty modifier, a doubled plus, and
    // a modifier placed after the key.
    for (const char* bad : {"ctrl+", "hyper+a", "+a", "ctrl++a", "a+ctrl"})
        EXPECT_FALSE(input::keyEventFromName(bad)) << bad;
    EXPECT_EQ(input::modifierOf(Key::RightShift), input::Shift);
    EXPECT_EQ(input::modifierOf(Key::LeftMeta), input::Ctrl) << "Command is the shortcut key on a Mac";
    EXPECT_EQ(input::modifierOf(Key::A), input::NoMods);
}

// The other name tables read back what they write, and refuse words they do not have.
TEST(InputNamesTest, ButtonsAxesAndGesturesRoundTripTheirNames) {
    // The casts rely on enumerators numbered from 0 without gaps up to the count; the loops below
    // rely on the same.
    for (int b = 0; b < input::kMouseButtonCount; ++b) {
        const auto button = static_cast<input::MouseButton>(b);
        EXPECT_EQ(input::mouseButtonFromName(input::mouseButtonName(button)), button);
    }
    for (int b = 0; b < input::kPadButtonCount; ++b) {
        const auto button = static_cast<input::PadButton>(b);
        EXPECT_EQ(input::padButtonFromName(input::padButtonName(button)), button);
    }
    for (int a = 0; a < input::kPadAxisCount; ++a) {
        const auto axis = static_cast<input::PadAxis>(a);
        EXPECT_EQ(input::padAxisFromName(input::padAxisName(axis)), axis);
    }
    for (int k = 0; k < input::kGestureKindCount; ++k) {
        const auto kind = static_cast<input::GestureKind>(k);
        EXPECT_EQ(input::gestureKindFromName(input::gestureKindName(kind)), kind);
    }
    EXPECT_FALSE(input::mouseButtonFromName("side"));
    EXPECT_FALSE(input::padButtonFromName("triangle"));
    EXPECT_FALSE(input::padAxisFromName("leftz"));
    EXPECT_FALSE(input::gestureKindFromName("swipe"));
}

} // namespace
