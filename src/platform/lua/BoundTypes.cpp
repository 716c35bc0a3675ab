/*
 * Builds the type names that need runtime lookups or string assembly, for the TypeName templates
 * to call. Results are returned as text, while name aliases are also collected in the TypeContext.
 */
#include "platform/lua/BoundTypes.h"

#include <cctype>

#include "platform/lua/DelegateKind.h"
#include "platform/lua/Runtime.h"

namespace lua {

// Adds "?" at most once, so nested optional types do not pile up marks.
std::string orNil(const std::string& name) { return name == "any" || name.ends_with("?") ? name : name + "?"; }

std::string boundClassName(TypeContext& c, const void* key) { return c.runtime.fullNameOf(key, "any"); }

std::string callbackName(TypeContext& c, std::type_index type, const std::string& signature) {
    const DelegateKind* kind = c.runtime.delegateKind(type);
    // A parameter of a kind takes a Lua function or a callback of the kind.
    return kind ? kind->name() + "|" + signature : signature;
}

// Capitalises each word and drops the spaces: "mouse button" becomes "MouseButtonName".
std::string namesAlias(TypeContext& c, const std::string& kind, const std::vector<std::string>& words) {
    std::string alias;
    bool upper = true;
    for (const char ch : kind) {
        if (ch == ' ') {
            upper = true;
            continue;
        }
        alias += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    alias += "Name";
    std::string values;
    for (const std::string& w : words) values += (values.empty() ? "" : "|") + ("\"" + w + "\"");
    // Words a and b give "a"|"b" with the quotes kept; an empty list falls back to string. A later
    // call for the same kind overwrites the entry.
    c.aliases[alias] = values.empty() ? "string" : values;
    return alias;
}

} // namespace lua
