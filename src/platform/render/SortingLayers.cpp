/*
 * Keeps the ordered list of sorting layer names and turns names into places in it. A new list is
 * checked in full before it replaces the old one, so a refused list changes nothing.
 */
#include "platform/render/SortingLayers.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace render {

void SortingLayers::set(std::vector<std::string> names) {
    if (names.size() > maxLayers)
        throw std::invalid_argument("at most " + std::to_string(maxLayers) + " sorting layers");
    std::set<std::string> seen;
    for (const std::string& name : names) {
        if (name.empty()) throw std::invalid_argument("a sorting layer needs a name");
        if (!seen.insert(name).second)
            throw std::invalid_argument("the sorting layer \"" + name + "\" is listed twice");
    }
    const auto def = std::find(names.begin(), names.end(), defaultName);
    if (def == names.end()) throw std::invalid_argument("the sorting layers must include \"Default\"");
    // Found before the names are moved away: {"Back", "Default", "Front"} gives 1.
    defaultIndex_ = static_cast<int>(def - names.begin());
    names_ = std::move(names);
    // Goes up even when the new list equals the old one.
    ++generation_;
}

int SortingLayers::indexOf(const std::string& name) const {
    const auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

// For callers that cannot go on without a layer, where indexOf would answer -1.
int SortingLayers::checkedIndex(const std::string& name) const {
    const int index = indexOf(name);
    if (index >= 0) return index;
    std::string listed;
    for (const std::string& n : names_) listed += (listed.empty() ? "" : ", ") + n;
    throw std::invalid_argument("no sorting layer is named \"" + name + "\" (the layers are " + listed + ")");
}

} // namespace render
