/*
 * Turns the text of an input file into a checked list of timed actions, or throws an error that
 * names the line. Each line is first cut into tokens; the first must be a frame, the second a word
 * of the kActions table, and that row decides which arguments may follow and where their values
 * go. Parsing stops at the first bad line, so a caller gets a whole script or none. Loading from
 * disk only adds reading the file and uses its path as the name in errors.
 */
#include "platform/desktop/InputScript.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/engine/FileSystem.h"

namespace desktop {

namespace {

using Kind = InputAction::Kind;

// What follows an action's word.
enum class Args { None, Position, Delta, KeyName, Text, TextAndCursor };

// The views point at string literals in the table below, so they stay valid for the whole run.
struct ActionSyntax {
    std::string_view word;
    Kind kind;
    Args args;
    std::string_view usage;  // how the line must go on, for the error
};

// Lookup, error lists and kindName all read this table, so a new action word needs a row here and
// a larger array size. A new argument form also needs a case in parse.
constexpr std::array<ActionSyntax, 8> kActions{{
    {"press", Kind::Press, Args::Position, "takes X and Y"},
    {"move", Kind::Move, Args::Position, "takes X and Y"},
    {"release", Kind::Release, Args::Position, "takes X and Y"},
    {"leave", Kind::Leave, Args::None, "takes nothing after it"},
    {"key", Kind::Key, Args::KeyName, "takes a key's name, such as enter or ctrl+a"},
    {"text", Kind::Text, Args::Text, "takes one text in double quotes"},
    {"compose", Kind::Compose, Args::TextAndCursor, "takes a text in double quotes and, if wanted, the cursor in it"},
    {"wheel", Kind::Wheel, Args::Delta, "takes DX and DY"},
}};

// The result points into the static table and need not be freed; null means the word is unknown.
// The match is exact, including case.
const ActionSyntax* findAction(std::string_view word) {
    for (const ActionSyntax& a : kActions) {
        if (a.word == word) return &a;
    }
    return nullptr;
}

std::string knownWords() {
    std::string words;
    for (const ActionSyntax& a : kActions) words += (words.empty() ? "" : ", ") + std::string(a.word);
    return words;
}

// The whole text has to be consumed, so "12x" and "3.5" fail, as does a number too large for long.
// On a result of 0 or less, out has already been written, so use it only after true.
bool parseFrame(const std::string& text, long& out) {
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 1;
}

// Fractions and exponents pass, so "1e3" gives 1000. The end check refuses trailing characters,
// isfinite refuses "inf" and "nan", and the magnitude may not exceed one million. On failure out
// keeps its old value.
bool parseNumber(const std::string& text, float& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

// The quoted flag keeps the text "12" in quotes apart from the bare word 12, and lets an empty
// quoted text exist as a token of its own.
struct Token {
    std::string text;
    bool quoted = false;
};

// Words apart by spaces, texts in double quotes (with their escapes); a # outside quotes ends the
// line. Returns false with a reason for a text that does not close or a bad escape.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& why) {
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '#') break;
        // A carriage return counts as a blank, so files with Windows line ends parse the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        Token t;
        // A bare word runs to the next blank or #, and a quote in its middle is an ordinary
        // character: ab"c is one word. After a closing quote no blank is needed, so "a"b gives two
        // tokens.
        if (c != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') t.text += line[i++];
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
            // A backslash as the last character leaves closed false, so the line is reported as
            // missing its closing quote.
            if (i >= line.size()) break;
            const char e = line[i++];
            if (e == 'n') t.text += '\n';
            else if (e == 't') t.text += '\t';
            else if (e == '"' || e == '\\') t.text += e;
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

// Used only in the error message; which names are accepted is decided by ui::keyEventFromName, so
// the two must be kept in step by hand.
std::string keyNames() {
    return "backspace, delete, enter, tab, escape, space, left, right, up, down, home, end, pageup, pagedown, a-z, 0-9, "
           "after shift+, ctrl+ or alt+";
}

} // namespace

// Reverse lookup in the same table; "?" stands for a kind without a row.
std::string_view InputScript::kindName(Kind kind) {
    for (const ActionSyntax& a : kActions) {
        if (a.kind == kind) return a.word;
    }
    return "?";
}

InputScript InputScript::parse(std::string_view text, const std::string& name) {
    InputScript script;
    std::istringstream in{std::string(text)};
    std::string line;
    // Starts at the lowest frame parseFrame accepts, so the first action can never fail the order
    // check.
    long lastFrame = 1;
    // Blank and comment lines are counted too, so the number in an error matches the one an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        // Only builds the exception; each caller throws it, which keeps the exits visible in the
        // code below.
        const auto fail = [&](const std::string& why) { return InputScriptError(name + " line " + std::to_string(number) + ": " + why); };
        std::vector<Token> w;
        std::string why;
        if (!tokenize(line, w, why)) throw fail(why);
        if (w.empty()) continue;
        InputAction action;
        action.line = number;
        if (w[0].quoted || !parseFrame(w[0].text, action.frame)) throw fail("'" + w[0].text + "' is no frame number (1 or more)");
        // Equal frames are allowed and keep their file order: 5, 5, 7 passes, while 5, 4 throws.
        // The replay stops at the first action that is not due yet, so it relies on this order.
        if (action.frame < lastFrame) {
            throw fail("frame " + w[0].text + " comes before frame " + std::to_string(lastFrame) + " of an earlier line");
        }
        if (w.size() < 2) throw fail("an action is missing after the frame (" + knownWords() + ")");
        // An action word in quotes is refused as unknown, even if its spelling is in the table.
        const ActionSyntax* syntax = w[1].quoted ? nullptr : findAction(w[1].text);
        if (!syntax) throw fail("unknown action '" + w[1].text + "' (" + knownWords() + ")");
        action.kind = syntax->kind;
        // Arguments start at w[2]: "10 press 5 7" has four tokens and so two arguments.
        const std::size_t args = w.size() - 2;
        const auto usage = [&] { return fail(std::string(syntax->word) + " " + std::string(syntax->usage)); };
        const auto plainWord = [&](std::size_t i) { return !w[i].quoted; };
        switch (syntax->args) {
        case Args::None:
            if (args != 0) throw usage();
            break;
        case Args::Position:
        case Args::Delta:
            // The count is tested first, so the short circuit keeps w[2] and w[3] from being read
            // when they do not exist. The cases below rely on the same order.
            if (args != 2 || !plainWord(2) || !plainWord(3)) throw usage();
            if (!parseNumber(w[2].text, action.x) || !parseNumber(w[3].text, action.y)) {
                throw fail(std::string(syntax->args == Args::Position ? "X and Y must be numbers of pixels" : "DX and DY must be numbers") +
                           ", not '" + w[2].text + " " + w[3].text + "'");
            }
            break;
        case Args::KeyName: {
            if (args != 1 || !plainWord(2)) throw usage();
            const auto key = ui::keyEventFromName(w[2].text);
            if (!key) throw fail("'" + w[2].text + "' is no key (" + keyNames() + ")");
            action.key = *key;
            break;
        }
        case Args::Text:
            if (args != 1 || !w[2].quoted) throw usage();
            action.text = w[2].text;
            break;
        case Args::TextAndCursor: {
            if (args < 1 || args > 2 || !w[2].quoted || (args == 2 && !plainWord(3))) throw usage();
            action.text = w[2].text;
            // Without this argument the cursor stays at -1, which the replay turns into the end of
            // the text.
            if (args == 2) {
                const auto* end = w[3].text.data() + w[3].text.size();
                auto [p, ec] = std::from_chars(w[3].text.data(), end, action.cursor);
                if (ec != std::errc() || p != end || action.cursor < 0) throw fail("the cursor must be a whole number from 0, not '" + w[3].text + "'");
            }
            break;
        }
        }
        lastFrame = action.frame;
        script.actions_.push_back(std::move(action));
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    auto text = engine::FileSystem::tryReadFile(path);
    if (!text) throw InputScriptError("input file '" + path + "' cannot be read");
    return parse(*text, path);
}

} // namespace desktop
