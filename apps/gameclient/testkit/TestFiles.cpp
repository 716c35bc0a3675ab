/*
 * Finds the game tree that a folder belongs to, then collects the test files below that folder.
 * Paths are relative to the tree's lua folder even when the search starts deeper, so they name the
 * same file whichever folder was given.
 */
#include "testkit/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

TestFiles TestFiles::find(const std::string& dir) {
    std::error_code ec;
    const fs::path given = fs::absolute(dir).lexically_normal();
    if (!fs::is_directory(given, ec)) throw std::runtime_error("test folder '" + dir + "' does not exist");
    fs::path root;
    fs::path below;
    if (fs::is_directory(given / "lua", ec)) {
        root = given;
        below = given / "lua";
    } else {
        // Walks upwards to the nearest folder named lua: "/g/lua/tap" gives the root "/g".
        for (fs::path p = given; p.has_relative_path(); p = p.parent_path()) {
            if (p.filename() == "lua") {
                root = p.parent_path();
                break;
            }
        }
        if (root.empty())
            throw std::runtime_error("'" + dir + "' is no game source tree (it has no lua folder) and lies in none");
        below = given;
    }
    TestFiles found;
    // Trailing slashes are cut below, so "/g/" and "/g" count as one game where callers group by
    // this string.
    found.sourceDir = root.string();
    while (found.sourceDir.size() > 1 && found.sourceDir.back() == '/') found.sourceDir.pop_back();
    const fs::path lua = root / "lua";
    for (auto it = fs::recursive_directory_iterator(below, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (name.starts_with(".")) {
            // Hidden folders are not entered at all.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && name.ends_with("_test.lua")) {
            found.files.push_back(fs::relative(it->path(), lua).generic_string());
        }
    }
    // Directory order is unspecified; sorting makes the run order repeatable.
    std::sort(found.files.begin(), found.files.end());
    return found;
}

} // namespace testkit
