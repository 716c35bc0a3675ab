/*
 * Walks the dependency graph of a list of manifest entries with an explicit stack rather than
 * recursion. The constructor indexes names and chains repeated ones; each call of of() then marks
 * what it reaches with a fresh walk number, so nothing is cleared between calls. The scratch
 * members are shared by the calls, so one object serves one call at a time.
 */
#include "platform/bundle/DependencyClosure.h"

#include <algorithm>
#include <unordered_set>

namespace bundle {

namespace {
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
} // namespace

DependencyClosure::DependencyClosure(const std::vector<BundleManifest::Entry>& entries)
    : entries_(entries), sameNameAfter_(entries.size(), kNone), reachedIn_(entries.size(), 0) {
    index_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto [it, first] = index_.emplace(entries[i].name, i);
        if (first) continue;
        // A name listed twice is reached, and listed, at both places.
        std::size_t last = it->second;
        while (sameNameAfter_[last] != kNone) last = sameNameAfter_[last];
        // With a name at 0, 3 and 7, the index holds 0 and the chain runs 0, 3, 7, kNone.
        sameNameAfter_[last] = i;
    }
}

void DependencyClosure::reach(std::size_t position) {
    for (std::size_t at = position; at != kNone; at = sameNameAfter_[at]) {
        reachedIn_[at] = walk_;
        reached_.push_back(at);
    }
    pending_.push_back(position);
}

std::vector<std::string> DependencyClosure::of(const std::string& name) {
    const auto start = index_.find(name);
    if (start == index_.end()) return {};
    // When the counter wraps to 0, old marks could equal a new walk's number, so they are wiped
    // and counting restarts at 1.
    if (++walk_ == 0) {
        std::fill(reachedIn_.begin(), reachedIn_.end(), 0);
        walk_ = 1;
    }
    reached_.clear();
    pending_.assign(1, start->second);
    std::vector<std::string> unknown;  // named as a dependency but not listed: kept, after the listed ones
    std::unordered_set<std::string_view> unknownSeen;
    while (!pending_.empty()) {
        const std::size_t current = pending_.back();
        pending_.pop_back();
        for (const std::string& dep : entries_[current].dependencies) {
            if (dep == name) continue;
            const auto it = index_.find(dep);
            if (it == index_.end()) {
                if (unknownSeen.insert(dep).second) unknown.push_back(dep);
            } else if (reachedIn_[it->second] != walk_) {
                reach(it->second);
            }
        }
    }
    // Sorting positions, not names, restores the order of the entries.
    std::sort(reached_.begin(), reached_.end());
    std::vector<std::string> out;
    out.reserve(reached_.size() + unknown.size());
    for (const std::size_t at : reached_) out.push_back(entries_[at].name);
    for (std::string& u : unknown) out.push_back(std::move(u));
    return out;
}

} // namespace bundle
