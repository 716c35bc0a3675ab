#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bundle/BundleManifest.h"

namespace bundle {

// Dependency closures over one list of manifest entries, the name index built once: a closure
// costs what it reaches, so every entry's closure of a manifest costs what the manifest holds.
// The entries must stay as they are (names and dependencies) while this walks them.
class DependencyClosure {
public:
    explicit DependencyClosure(const std::vector<BundleManifest::Entry>& entries);

    // Direct and indirect dependencies of `name` in the order of the entries, then the names that
    // are needed but not listed, in the order they were met; cycles end the walk, and `name`
    // itself is never among them. Empty for a name that is not listed.
    std::vector<std::string> of(const std::string& name);

private:
    void reach(std::size_t position);

    const std::vector<BundleManifest::Entry>& entries_;
    std::unordered_map<std::string_view, std::size_t> index_;  // a name's first entry
    std::vector<std::size_t> sameNameAfter_;                   // the next entry of the same name, or npos
    std::vector<std::uint32_t> reachedIn_;                     // the walk that last reached an entry
    std::uint32_t walk_ = 0;
    std::vector<std::size_t> reached_;
    std::vector<std::size_t> pending_;
};

} // namespace bundle
