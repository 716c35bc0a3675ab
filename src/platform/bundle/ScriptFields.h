#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/Asset.h"

struct lua_State;

namespace bundle {

// A script's table of component fields in the form templates write them: numbers, texts, flags,
// lists and nested tables as they are, vectors and colours (Vector2, Vector3, Vector4, Color) as
// lists of their numbers, and assets handed over as handles ({"held": n}, the n-th of `held`), so
// that the template factories read them with their own checks.
class ScriptFields {
public:
    // Reads the value at `index` (a table, or nil for no fields). Throws std::runtime_error naming
    // the field for what has no template form (a function, NaN, a table mixing list and names).
    static nlohmann::json read(lua_State* L, int index, std::vector<std::shared_ptr<Asset>>& held);

private:
    static nlohmann::json value(lua_State* L, int index, std::vector<std::shared_ptr<Asset>>& held,
                                const std::string& path, int depth);
    static nlohmann::json table(lua_State* L, int index, std::vector<std::shared_ptr<Asset>>& held,
                                const std::string& path, int depth);
};

} // namespace bundle
