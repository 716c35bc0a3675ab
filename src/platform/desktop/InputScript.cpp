/*
 * Turns lines of timed input into InputActions, one Reader::read call for each line. A line is
 * split into tokens, its frame is checked against the last one, and its action word picks a row of
 * a constant table. That row's function checks the remaining words through Line and appends input
 * events, which read then stamps with the frame and the line number. Fingers, pads and keys that
 * are down are shared between lines through the reader's State, so lines must be read in file
 * order.
 */
#include "platform/desktop/InputScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "platform/engine/FileSystem.h"

namespace desktop {

namespace {

using input::InputEvent;
using Kind = InputEvent::Kind;

// The flag outlives the quotes themselves, so "" still counts as an argument and a quoted number
// or action word is not taken for a plain one.
struct Token {
    std::string text;
    bool quoted = false;
};

// Words apart by spaces, texts in double quotes (with their escapes); a # outside quotes ends the
// line. Returns false with a reason for a text that does not close or a bad escape.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
    // The loop header has no step because each branch moves i past what it has read. A file with
    // \r\n line ends leaves a \r, which is skipped like a space.
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        if (c != '"') {
            // A # also ends a word, so 5 move 1 2#note gives the tokens 5, move, 1 and 2. A quote
            // inside a word does not: ab"c stays one word.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                t.text += line[i++];
            out.push_back(std::move(t));
            continue;
        }
        t.quoted = true;
        ++i;
        bool closed = false;
        while (i < line.size()) {
            const char d = line[i++];
            if (d == '"') {
                closed = true;
                break;
            }
            if (d != '\\') {
                t.text += d;
                continue;
            }
            if (i >= line.size()) break;
            const char e = line[i++];
            if (e == 'n')
                t.text += '\n';
            else if (e == 't')
                t.text += '\t';
            else if (e == '"' || e == '\\')
                t.text += e;
            else {
                why = std::string("unknown escape \\") + e + " in a text (\\\" \\\\ \\n \\t)";
                return false;
            }
        }
        if (!closed) {
            why = "a text's closing quote is missing";
            return false;
        }
        out.push_back(std::move(t));
    }
    return true;
}

// What the file has done so far: the fingers down, the pads connected and the keys held.
struct Held {
    std::set<int> fingers;
    std::set<int> pads;
    // Keyed by the key without its modifiers, so a keydown of ctrl+a is ended by a keyup of a.
    std::map<input::Key, int> keys; // the line of each held key's keydown
};

struct ActionSyntax;

// One line being read: its words after the action's, and what the file holds so far.
class Line {
public:
    // Argument 0 is the first word after the action. The accessors rely on read having compared
    // count() with the row's limits before the row's function runs; a function asks count() itself
    // before it touches an optional argument.
    Line(const ActionSyntax& syntax, std::vector<Token> args, int number, std::string where, Held& held)
        : syntax_(syntax), args_(std::move(args)), number_(number), where_(std::move(where)), held_(held) {}

    std::size_t count() const { return args_.size(); }
    int number() const { return number_; }
    Held& held() { return held_; }
    InputScriptError fail(const std::string& why) const { return InputScriptError(where_ + ": " + why); }
    InputScriptError usage() const;
    // The argument at `i` as a plain word (not a quoted text).
    const std::string& word(std::size_t i) const;
    const std::string& quoted(std::size_t i) const;
    bool isQuoted(std::size_t i) const { return args_[i].quoted; }
    // A number, such as a pixel position (finite, within a million).
    float number(std::size_t i, const char* what) const;
    engine::Vector2 point(std::size_t i, const char* what) const { return {number(i, what), number(i + 1, what)}; }
    int whole(std::size_t i, const char* what) const;

private:
    const ActionSyntax& syntax_;
    std::vector<Token> args_;
    int number_;
    std::string where_;
    Held& held_;
};

using Read = void (*)(Line& line, std::vector<InputEvent>& out);

struct ActionSyntax {
    std::string_view word;
    // Both limits count the words after the action and are inclusive: 2 and 3 for press accept 4
    // press 10 20 as well as 4 press 10 20 right.
    std::size_t minArgs;
    std::size_t maxArgs;
    std::string_view usage; // how the line must go on, for the error
    Read read;
};

// The row's usage text reads on from its word, so a bad move line ends in: move takes X and Y. The
// body stands here because it needs the whole ActionSyntax.
InputScriptError Line::usage() const { return fail(std::string(syntax_.word) + " " + std::string(syntax_.usage)); }

const std::string& Line::word(std::size_t i) const {
    if (args_[i].quoted) throw usage();
    return args_[i].text;
}

const std::string& Line::quoted(std::size_t i) const {
    if (!args_[i].quoted) throw usage();
    return args_[i].text;
}

float Line::number(std::size_t i, const char* what) const {
    const std::string& text = word(i);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so 12px leaves end short of the text's
    // end and is refused. It does accept inf and nan, which isfinite turns away; 1e6 itself still
    // passes.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > 1e6) {
        throw fail(std::string(what) + ", not '" + text + "'");
    }
    return static_cast<float>(v);
}

int Line::whole(std::size_t i, const char* what) const {
    const std::string& text = word(i);
    int v = 0;
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    // from_chars takes no leading space or plus sign and reports an overflow in ec. 3x and 1.5
    // stop before the end, and -1 parses but fails the v < 0 test.
    if (ec != std::errc() || p != end || v < 0)
        throw fail(std::string(what) + " must be a whole number from 0, not '" + text + "'");
    return v;
}

// ---- the actions ----

std::string keyNames() {
    return "a-z, 0-9, f1-f12, enter, escape, space, tab, backspace, delete, insert, home, end, pageup, pagedown, "
           "up, down, left, right, leftshift, leftctrl, leftalt, keypad0-9, back, menu and the other names of the key "
           "table, after shift+, ctrl+ or alt+";
}

input::KeyEvent keyAt(Line& l, std::size_t i) {
    const auto key = input::keyEventFromName(l.word(i));
    if (!key) throw l.fail("'" + l.word(i) + "' is no key (" + keyNames() + ")");
    return *key;
}

input::MouseButton buttonAt(Line& l, std::size_t i) {
    // Also keeps word(i) from reaching past the last argument when the button's name is left out.
    if (l.count() <= i) return input::MouseButton::Left;
    const auto b = input::mouseButtonFromName(l.word(i));
    if (!b) throw l.fail("'" + l.word(i) + "' is no mouse button (" + input::mouseButtonNames() + ")");
    return *b;
}

void readPress(Line& l, std::vector<InputEvent>& out) {
    const engine::Vector2 at = l.point(0, "X and Y must be numbers of pixels");
    out.push_back(InputEvent::buttonDown(buttonAt(l, 2), at));
}

void readRelease(Line& l, std::vector<InputEvent>& out) {
    const engine::Vector2 at = l.point(0, "X and Y must be numbers of pixels");
    out.push_back(InputEvent::buttonUp(buttonAt(l, 2), at));
}

void readMove(Line& l, std::vector<InputEvent>& out) {
    out.push_back(InputEvent::pointerMove(l.point(0, "X and Y must be numbers of pixels")));
}

void readLeave(Line&, std::vector<InputEvent>& out) { out.push_back(InputEvent::pointerLeave()); }

void readWheel(Line& l, std::vector<InputEvent>& out) {
    // Both words are joined first so that either failure can show the pair: 3 wheel x 1 ends in
    // not 'x 1'. A quoted word fails here already, with the usage error.
    const std::string both = l.word(0) + " " + l.word(1);
    const auto number = [&](std::size_t i) {
        try {
            return l.number(i, "");
        } catch (const InputScriptError&) {
            throw l.fail("DX and DY must be numbers, not '" + both + "'");
        }
    };
    out.push_back(InputEvent::wheelTurn({number(0), number(1)}));
}

void readKey(Line& l, std::vector<InputEvent>& out) {
    const input::KeyEvent key = keyAt(l, 0);
    // A held key has to be refused: the keyUp below would release it while Held still listed it,
    // and its own keyup line would later release it a second time.
    if (const auto held = l.held().keys.find(key.key); held != l.held().keys.end()) {
        throw l.fail("'" + l.word(0) + "' is held since line " + std::to_string(held->second) +
                     ": key presses a key that is up");
    }
    // The key is not entered in Held, because it is up again when the line is done.
    out.push_back(InputEvent::keyDown(key));
    out.push_back(InputEvent::keyUp(key.key));
}

void readKeyDown(Line& l, std::vector<InputEvent>& out) {
    const input::KeyEvent key = keyAt(l, 0);
    if (const auto held = l.held().keys.find(key.key); held != l.held().keys.end()) {
        throw l.fail("'" + l.word(0) + "' is held already, since line " + std::to_string(held->second));
    }
    l.held().keys.emplace(key.key, l.number());
    out.push_back(InputEvent::keyDown(key));
}

void readKeyUp(Line& l, std::vector<InputEvent>& out) {
    const input::KeyEvent key = keyAt(l, 0);
    if (l.held().keys.erase(key.key) == 0) throw l.fail("'" + l.word(0) + "' is not held (keydown it first)");
    out.push_back(InputEvent::keyUp(key.key));
}

void readText(Line& l, std::vector<InputEvent>& out) { out.push_back(InputEvent::typed(l.quoted(0))); }

void readCompose(Line& l, std::vector<InputEvent>& out) {
    const std::string& text = l.quoted(0);
    // -1 means that no cursor was given; InputReplay::feed replaces it with the number of code
    // points in the text, which is its end.
    int cursor = -1;
    if (l.count() == 2) {
        try {
            cursor = l.whole(1, "the cursor");
        } catch (const InputScriptError&) {
            throw l.fail("the cursor must be a whole number from 0, not '" + l.word(1) + "'");
        }
    }
    out.push_back(InputEvent::composed(text, cursor));
}

// Reads the finger's ID and checks it against the wanted state: false for touchdown, true for the
// lines that need a finger already down. It changes nothing; the callers insert or erase the ID.
int fingerAt(Line& l, bool mustBeDown) {
    const int id = l.whole(0, "a finger's ID");
    const bool down = l.held().fingers.contains(id);
    if (mustBeDown && !down) throw l.fail("finger " + std::to_string(id) + " is not down (touchdown it first)");
    if (!mustBeDown && down) throw l.fail("finger " + std::to_string(id) + " is down already");
    return id;
}

void readTouchDown(Line& l, std::vector<InputEvent>& out) {
    const int id = fingerAt(l, false);
    const engine::Vector2 at = l.point(1, "X and Y must be numbers of pixels");
    // Held changes only after the line's arguments have been read. A bad position throws before
    // this and leaves the finger up, so a caller that catches the error can send a corrected
    // touchdown with the same ID.
    l.held().fingers.insert(id);
    out.push_back(InputEvent::touch(Kind::TouchDown, id, at));
}

void readTouchMove(Line& l, std::vector<InputEvent>& out) {
    const int id = fingerAt(l, true);
    out.push_back(InputEvent::touch(Kind::TouchMove, id, l.point(1, "X and Y must be numbers of pixels")));
}

void readTouchUp(Line& l, std::vector<InputEvent>& out) {
    const int id = fingerAt(l, true);
    const engine::Vector2 at = l.point(1, "X and Y must be numbers of pixels");
    l.held().fingers.erase(id);
    out.push_back(InputEvent::touch(Kind::TouchUp, id, at));
}

void readTouchCancel(Line& l, std::vector<InputEvent>& out) {
    const int id = fingerAt(l, true);
    l.held().fingers.erase(id);
    out.push_back(InputEvent::touch(Kind::TouchCancel, id));
}

// The counterpart of fingerAt for pads: only padconnect passes false, and the other pad lines need
// an earlier padconnect.
int padAt(Line& l, bool mustBeConnected) {
    const int id = l.whole(0, "a pad's ID");
    const bool connected = l.held().pads.contains(id);
    if (mustBeConnected && !connected)
        throw l.fail("pad " + std::to_string(id) + " is not connected (padconnect it first)");
    if (!mustBeConnected && connected) throw l.fail("pad " + std::to_string(id) + " is connected already");
    return id;
}

input::PadButton padButtonAt(Line& l, std::size_t i) {
    const auto b = input::padButtonFromName(l.word(i));
    if (!b) throw l.fail("'" + l.word(i) + "' is no pad button (" + input::padButtonNames() + ")");
    return *b;
}

void readPadConnect(Line& l, std::vector<InputEvent>& out) {
    const int id = padAt(l, false);
    const std::string name = l.count() == 2 ? l.quoted(1) : "pad " + std::to_string(id);
    l.held().pads.insert(id);
    out.push_back(InputEvent::padConnect(id, name));
}

void readPadDisconnect(Line& l, std::vector<InputEvent>& out) {
    const int id = padAt(l, true);
    l.held().pads.erase(id);
    out.push_back(InputEvent::padDisconnect(id));
}

void readPadDown(Line& l, std::vector<InputEvent>& out) {
    const int id = padAt(l, true);
    // Only the connection is checked: Held does not record pad buttons, so a file may repeat a
    // paddown without a padup between.
    out.push_back(InputEvent::padButtonChange(id, padButtonAt(l, 1), true));
}

void readPadUp(Line& l, std::vector<InputEvent>& out) {
    const int id = padAt(l, true);
    out.push_back(InputEvent::padButtonChange(id, padButtonAt(l, 1), false));
}

void readPadAxis(Line& l, std::vector<InputEvent>& out) {
    const int id = padAt(l, true);
    const auto axis = input::padAxisFromName(l.word(1));
    if (!axis) throw l.fail("'" + l.word(1) + "' is no pad axis (" + input::padAxisNames() + ")");
    const float value = l.number(2, "an axis's VALUE must be a number from -1 to 1");
    const bool trigger = *axis == input::PadAxis::LeftTrigger || *axis == input::PadAxis::RightTrigger;
    // A trigger has no negative half, so -0.5 is accepted for a stick's axis and refused for a
    // trigger. Both ends of each range are allowed.
    if (value > 1 || value < (trigger ? 0 : -1)) {
        throw l.fail(std::string(trigger ? "a trigger goes from 0 to 1" : "a stick's axis goes from -1 to 1") +
                     ", not " + l.word(2));
    }
    out.push_back(InputEvent::padAxisMove(id, *axis, value));
}

void readFocus(Line& l, std::vector<InputEvent>& out) {
    const std::string& state = l.word(0);
    if (state != "lost" && state != "gained") throw l.usage();
    out.push_back(InputEvent::of(state == "lost" ? Kind::FocusLost : Kind::FocusGained));
}

void readPause(Line&, std::vector<InputEvent>& out) { out.push_back(InputEvent::of(Kind::Paused)); }
void readResume(Line&, std::vector<InputEvent>& out) { out.push_back(InputEvent::of(Kind::Resumed)); }

// A row's limits must cover each argument that its function reads without asking count(). The
// array's size must equal the number of rows: a larger size would leave rows with an empty word
// and a null function. The order of the rows shows only in the list that actionWords builds.
constexpr std::array<ActionSyntax, 22> kActions{{
    {"press", 2, 3, "takes X and Y, and a button's name if not left", readPress},
    {"move", 2, 2, "takes X and Y", readMove},
    {"release", 2, 3, "takes X and Y, and a button's name if not left", readRelease},
    {"leave", 0, 0, "takes nothing after it", readLeave},
    {"key", 1, 1, "takes a key's name, such as enter or ctrl+a", readKey},
    {"text", 1, 1, "takes one text in double quotes", readText},
    {"compose", 1, 2, "takes a text in double quotes and, if wanted, the cursor in it", readCompose},
    {"wheel", 2, 2, "takes DX and DY", readWheel},
    {"keydown", 1, 1, "takes a key's name, such as left or leftshift", readKeyDown},
    {"keyup", 1, 1, "takes a key's name, such as left or leftshift", readKeyUp},
    {"touchdown", 3, 3, "takes a finger's ID, X and Y", readTouchDown},
    {"touchmove", 3, 3, "takes a finger's ID, X and Y", readTouchMove},
    {"touchup", 3, 3, "takes a finger's ID, X and Y", readTouchUp},
    {"touchcancel", 1, 1, "takes a finger's ID", readTouchCancel},
    {"padconnect", 1, 2, "takes a pad's ID and, if wanted, its name in double quotes", readPadConnect},
    {"paddisconnect", 1, 1, "takes a pad's ID", readPadDisconnect},
    {"paddown", 2, 2, "takes a pad's ID and a button's name", readPadDown},
    {"padup", 2, 2, "takes a pad's ID and a button's name", readPadUp},
    {"padaxis", 3, 3, "takes a pad's ID, an axis's name and its VALUE", readPadAxis},
    {"focus", 1, 1, "takes lost or gained", readFocus},
    {"pause", 0, 0, "takes nothing after it", readPause},
    {"resume", 0, 0, "takes nothing after it", readResume},
}};

const ActionSyntax* findAction(std::string_view word) {
    for (const ActionSyntax& a : kActions) {
        if (a.word == word) return &a;
    }
    return nullptr;
}

bool parseFrame(const std::string& text, long& out) {
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 1;
}

} // namespace

std::string InputScript::actionWords() {
    std::string words;
    for (const ActionSyntax& a : kActions) words += (words.empty() ? "" : ", ") + std::string(a.word);
    return words;
}

// What the file has held so far and the frame of its last line, kept between lines.
struct InputScript::Reader::State {
    Held held;
    long lastFrame = 1;
};

InputScript::Reader::Reader(std::string name) : name_(std::move(name)), state_(std::make_unique<State>()) {}
// State is defined here and not in the header, and unique_ptr needs the whole type to delete it,
// so the destructor and the moves are defined below it. A reader that was moved from has no State
// and must not read again until another reader is assigned to it.
InputScript::Reader::~Reader() = default;
InputScript::Reader::Reader(Reader&&) noexcept = default;
InputScript::Reader& InputScript::Reader::operator=(Reader&&) noexcept = default;

std::vector<InputAction> InputScript::Reader::read(const std::string& line, int number) {
    const std::string where = name_ + " line " + std::to_string(number);
    const auto fail = [&](const std::string& why) { return InputScriptError(where + ": " + why); };
    std::vector<Token> w;
    std::string why;
    if (!tokenize(line, w, why)) throw fail(why);
    if (w.empty()) return {};
    long frame = 0;
    if (w[0].quoted || !parseFrame(w[0].text, frame)) throw fail("'" + w[0].text + "' is no frame number (1 or more)");
    // Equal frames pass, so several actions can share one: after a line at frame 5, another 5 is
    // fine and 4 is refused.
    if (frame < state_->lastFrame) {
        throw fail("frame " + w[0].text + " comes before frame " + std::to_string(state_->lastFrame) +
                   " of an earlier line");
    }
    if (w.size() < 2) throw fail("an action is missing after the frame (" + actionWords() + ")");
    const ActionSyntax* syntax = w[1].quoted ? nullptr : findAction(w[1].text);
    if (!syntax) throw fail("unknown action '" + w[1].text + "' (" + actionWords() + ")");
    Line reading(*syntax, std::vector<Token>(w.begin() + 2, w.end()), number, where, state_->held);
    if (reading.count() < syntax->minArgs || reading.count() > syntax->maxArgs) throw reading.usage();
    std::vector<InputEvent> events;
    syntax->read(reading, events);
    std::vector<InputAction> actions;
    // One line may give several actions: key yields a keydown and a keyup with the same frame and
    // line number, in that order.
    for (InputEvent& e : events) actions.push_back({frame, number, std::move(e)});
    // Set last, so a line that threw does not move the lowest allowed frame forward.
    state_->lastFrame = frame;
    return actions;
}

InputScript InputScript::parse(std::string_view text, const std::string& name) {
    InputScript script;
    Reader reader(name);
    std::istringstream in{std::string(text)};
    std::string line;
    // Blank lines and comments are counted too, so the number matches the line an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // One reader serves the whole text, so what one line holds down is known to the next. The
        // first bad line's exception ends the parse, and no partial script is returned.
        for (InputAction& a : reader.read(line, number)) script.actions_.push_back(std::move(a));
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    auto text = engine::FileSystem::tryReadFile(path);
    if (!text) throw InputScriptError("input file '" + path + "' cannot be read");
    return parse(*text, path);
}

} // namespace desktop
