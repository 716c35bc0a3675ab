#include "DependencyOrder.h"

#include <algorithm>
#include <functional>

#include "BuildError.h"

namespace bundletool {

namespace {

// The bundles of one cycle, for the message ("a -> b -> a").
std::string describeCycle(const std::map<std::string, std::set<std::string>>& deps,
                          const std::set<std::string>& stuck) {
    std::vector<std::string> path;
    std::set<std::string> onPath;
    if (stuck.empty()) return "(not found)";
    std::string current = *stuck.begin();
    while (!onPath.contains(current)) {
        onPath.insert(current);
        path.push_back(current);
        const auto& needs = deps.at(current);
        const auto next =
            std::find_if(needs.begin(), needs.end(), [&](const std::string& d) { return stuck.contains(d); });
        if (next == needs.end()) break;
        current = *next;
    }
    std::string text;
    const auto from = std::find(path.begin(), path.end(), current);
    for (auto it = from; it != path.end(); ++it) text += *it + " -> ";
    return text + current;
}

} // namespace

std::vector<std::string> DependencyOrder::of(const std::map<std::string, std::set<std::string>>& deps) {
    std::map<std::string, int> dependents;  // how many bundles still to place need this one
    for (const auto& [name, list] : deps) {
        dependents.emplace(name, 0);
        for (const auto& dep : list) {
            if (!deps.contains(dep)) throw BuildError("bundle " + name + " depends on unknown bundle " + dep);
            if (dep == name) throw BuildError("dependency cycle: " + name + " -> " + name);
        }
    }
    for (const auto& [name, list] : deps) {
        for (const auto& dep : list) ++dependents[dep];
    }
    // Kahn's order over "needed by" counts, taking the smallest ready name each time.
    std::set<std::string> ready;
    for (const auto& [name, count] : dependents) {
        if (count == 0) ready.insert(name);
    }
    std::vector<std::string> order;
    while (!ready.empty()) {
        const std::string next = *ready.begin();
        ready.erase(ready.begin());
        order.push_back(next);
        for (const auto& dep : deps.at(next)) {
            if (--dependents[dep] == 0) ready.insert(dep);
        }
    }
    if (order.size() != deps.size()) {
        std::set<std::string> stuck;
        for (const auto& [name, count] : dependents) {
            if (count > 0) stuck.insert(name);
        }
        // Left over are the bundles of a cycle and those only they need; pruning the bundles that
        // need nothing left over keeps the ones from which a walk along needs must come round.
        for (bool pruned = true; pruned;) {
            pruned = false;
            for (auto it = stuck.begin(); it != stuck.end();) {
                const auto& needs = deps.at(*it);
                const bool needsStuck =
                    std::any_of(needs.begin(), needs.end(), [&](const std::string& d) { return stuck.contains(d); });
                if (needsStuck) {
                    ++it;
                } else {
                    it = stuck.erase(it);
                    pruned = true;
                }
            }
        }
        throw BuildError("dependency cycle: " + describeCycle(deps, stuck));
    }
    return order;
}

} // namespace bundletool
