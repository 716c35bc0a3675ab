#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bundletool {

// Orders bundles so that each comes before the bundles it depends on (ties by name), which is
// the order the manifest lists them in.
class DependencyOrder {
public:
    // Throws BuildError naming the bundles of a cycle, or a dependency on an unknown bundle.
    static std::vector<std::string> of(const std::map<std::string, std::set<std::string>>& dependencies);
};

} // namespace bundletool
