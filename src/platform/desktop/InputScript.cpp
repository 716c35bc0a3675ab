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

struct ActionSyntax {
    std::string_view word;
    Kind kind;
    bool position;  // followed by X and Y
};

constexpr std::array<ActionSyntax, 4> kActions{{
    {"press", Kind::Press, true},
    {"move", Kind::Move, true},
    {"release", Kind::Release, true},
    {"leave", Kind::Leave, false},
}};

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

bool parseFrame(const std::string& text, long& out) {
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && out >= 1;
}

bool parseCoordinate(const std::string& text, float& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

} // namespace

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
    long lastFrame = 1;
    for (int number = 1; std::getline(in, line); ++number) {
        const auto fail = [&](const std::string& why) { return InputScriptError(name + " line " + std::to_string(number) + ": " + why); };
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        InputAction action;
        action.line = number;
        if (!parseFrame(w[0], action.frame)) throw fail("'" + w[0] + "' is no frame number (1 or more)");
        if (action.frame < lastFrame) throw fail("frame " + w[0] + " comes before frame " + std::to_string(lastFrame) + " of an earlier line");
        if (w.size() < 2) throw fail("an action is missing after the frame (" + knownWords() + ")");
        const ActionSyntax* syntax = findAction(w[1]);
        if (!syntax) throw fail("unknown action '" + w[1] + "' (" + knownWords() + ")");
        action.kind = syntax->kind;
        const std::size_t wanted = syntax->position ? 4 : 2;
        if (w.size() != wanted) {
            throw fail(std::string(syntax->word) + (syntax->position ? " takes X and Y" : " takes nothing after it"));
        }
        if (syntax->position && (!parseCoordinate(w[2], action.x) || !parseCoordinate(w[3], action.y))) {
            throw fail("X and Y must be numbers of pixels, not '" + w[2] + " " + w[3] + "'");
        }
        lastFrame = action.frame;
        script.actions_.push_back(action);
    }
    return script;
}

InputScript InputScript::load(const std::string& path) {
    auto text = engine::FileSystem::tryReadFile(path);
    if (!text) throw InputScriptError("input file '" + path + "' cannot be read");
    return parse(*text, path);
}

} // namespace desktop
