#pragma once
#include <set>
#include <string>
#include <vector>

namespace lua {

class Runtime;

// The annotations of a state's bound API in the comment format Lua language servers read, made
// from the runtime's own tables of what was bound (its classes with their bases, each member's
// kind and types, the module functions, the callback kinds, the names of enumerations), so that
// they say what scripts get: `---@class Engine.GameObject: Engine.Object`, `---@field`,
// `---@param`/`---@return` on a stub per function (`---@overload` for its other forms),
// `---@alias` for callback kinds and name lists. Parameters are named a1, a2, ... in order.
class ApiAnnotations {
public:
    explicit ApiAnnotations(const Runtime& runtime) : runtime_(runtime) {}

    // The annotation file (a "---@meta" file that runs as plain Lua too).
    std::string metaFile() const;
    // The global names the bound API defines (its modules' first parts and global functions).
    std::set<std::string> globals() const;

private:
    const Runtime& runtime_;
};

} // namespace lua
