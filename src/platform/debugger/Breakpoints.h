#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace debugger {

// The breakpoints a client set, file by file, and how a running chunk finds its own. A chunk is
// named after its script's place in the game's tree ("@lua/Main.lua", "@lua/demo/Game.lua", what
// `require "demo.Game"` loads); a client names files by their paths. Under the script folder (the
// source tree's lua/) a path is its script; a path elsewhere matches every chunk whose script its
// end spells ("/x/demo/Game.lua" is demo/Game).
class Breakpoints {
public:
    struct Breakpoint {
        int id = 0;
        int line = 0;
        std::string condition; // empty: stops every time
    };
    struct Request {
        int line = 0;
        std::string condition;
    };

    explicit Breakpoints(std::string scriptFolder = {});

    // Replaces the breakpoints of the file at `path` with these; returns them with their ids.
    std::vector<Breakpoint> set(const std::string& path, const std::vector<Request>& lines);
    void clear();
    bool empty() const { return byKey_.empty(); }
    // Whether any file has a breakpoint on this line: the line hook's first, cheap test.
    bool anyOnLine(int line) const {
        return line >= 0 && static_cast<std::size_t>(line) < lines_.size() && lines_[static_cast<std::size_t>(line)];
    }
    // The breakpoints on `line` of the chunk named `chunkName`.
    std::vector<Breakpoint> at(const char* chunkName, int line) const;

    // The script a chunk name stands for: without "@", the tree's "lua/" and ".lua", "\" as "/"
    // ("@lua/Main.lua" -> "Main", "@lua/demo/Game.lua" -> "demo/Game").
    static std::string scriptOfChunk(const char* chunkName);
    // The folder of the scripts in a game's tree, which chunk names begin with.
    static constexpr const char* kScriptsFolder = "lua/";
    // The file a client opens for a script: in the script folder when there is one.
    std::string fileOf(const std::string& script) const;
    const std::string& scriptFolder() const { return folder_; }
    void setScriptFolder(std::string folder);

private:
    std::string keyOf(const std::string& path) const;
    void indexLines();

    std::string folder_;
    std::map<std::string, std::vector<Breakpoint>> byKey_; // a script, or a path outside the folder
    std::vector<bool> lines_;
    int nextId_ = 1;
};

} // namespace debugger
