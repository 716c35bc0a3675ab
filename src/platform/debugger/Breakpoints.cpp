/*
 * Stores breakpoints per file and finds those that a running Lua chunk has reached. Paths from the
 * client and chunk names from Lua are both brought to one form, with forward slashes and no
 * ".lua", so that they can be compared. set() and clear() keep a table of lines in step with the
 * stored lists, which lets anyOnLine() rule out a line before at() does the string work.
 */
#include "platform/debugger/Breakpoints.h"

#include <algorithm>

namespace debugger {

namespace {

std::string withoutLuaExtension(std::string text) {
    if (text.ends_with(".lua")) text.resize(text.size() - 4);
    return text;
}

std::string forwardSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string withoutTrailingSlash(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

} // namespace

Breakpoints::Breakpoints(std::string scriptFolder)
    : folder_(withoutTrailingSlash(forwardSlashes(std::move(scriptFolder)))) {}

// Keys already stored are not rebuilt; they keep the form that the earlier folder gave them.
void Breakpoints::setScriptFolder(std::string folder) {
    folder_ = withoutTrailingSlash(forwardSlashes(std::move(folder)));
}

std::string Breakpoints::scriptOfChunk(const char* chunkName) {
    std::string name = chunkName ? chunkName : "";
    // Lua puts '@' before a file name and '=' before a name to be shown as it is; neither is part
    // of the script.
    if (!name.empty() && (name.front() == '@' || name.front() == '=')) name.erase(0, 1);
    name = forwardSlashes(std::move(name));
    // Scripts are named by their place in the game's tree, under its lua/ folder.
    if (name.starts_with(kScriptsFolder)) name.erase(0, std::string_view(kScriptsFolder).size());
    return withoutLuaExtension(std::move(name));
}

std::string Breakpoints::fileOf(const std::string& script) const {
    return folder_.empty() ? script + ".lua" : folder_ + "/" + script + ".lua";
}

std::string Breakpoints::keyOf(const std::string& path) const {
    const std::string file = forwardSlashes(path);
    // The added slash keeps a sibling folder out: with "/g/lua", "/g/lua/demo/Game.lua" becomes
    // "demo/Game", while "/g/lua2/A.lua" stays a path.
    if (!folder_.empty() && file.starts_with(folder_ + "/"))
        return withoutLuaExtension(file.substr(folder_.size() + 1));
    return withoutLuaExtension(file);
}

std::vector<Breakpoints::Breakpoint> Breakpoints::set(const std::string& path, const std::vector<Request>& lines) {
    const std::string key = keyOf(path);
    std::vector<Breakpoint> placed;
    // Ids keep rising across calls and after clear(), so setting the same line again gives it a
    // new id.
    for (const Request& r : lines) placed.push_back({nextId_++, r.line, r.condition});
    if (placed.empty()) {
        // Erased rather than stored as an empty list, because empty() looks only at whether byKey_
        // has keys.
        byKey_.erase(key);
    } else {
        byKey_[key] = placed;
    }
    indexLines();
    return placed;
}

void Breakpoints::clear() {
    byKey_.clear();
    lines_.clear();
}

void Breakpoints::indexLines() {
    lines_.clear();
    for (const auto& [key, list] : byKey_) {
        for (const Breakpoint& b : list) {
            if (b.line < 0) continue;
            if (lines_.size() <= static_cast<std::size_t>(b.line)) lines_.resize(static_cast<std::size_t>(b.line) + 1);
            lines_[static_cast<std::size_t>(b.line)] = true;
        }
    }
}

std::vector<Breakpoints::Breakpoint> Breakpoints::at(const char* chunkName, int line) const {
    std::vector<Breakpoint> hits;
    const std::string script = scriptOfChunk(chunkName);
    if (script.empty()) return hits;
    for (const auto& [key, list] : byKey_) {
        // A key outside the script folder is a path: its end must be the whole script.
        const bool same = key == script || (key.size() > script.size() && key.ends_with(script) &&
                                            key[key.size() - script.size() - 1] == '/' && key.front() == '/');
        // For script "demo/Game", the key "/x/demo/Game" matches, but "/x/mydemo/Game" fails the
        // slash test and "other/demo/Game", a script of its own, does not begin with a slash.
        if (!same) continue;
        for (const Breakpoint& b : list) {
            if (b.line == line) hits.push_back(b);
        }
    }
    return hits;
}

} // namespace debugger
