/*
 * Keeps the ordered part list beneath callbacks of differing signatures, adding at the end and
 * removing by target identity.
 */
#include "platform/engine/Delegate.h"

#include <algorithm>

namespace engine {

void DelegateParts::add(std::shared_ptr<void> callable, Invoker invoke, std::shared_ptr<const void> target) {
    parts_.push_back({std::move(callable), invoke, std::move(target)});
}

void DelegateParts::append(const DelegateParts& other) {
    parts_.insert(parts_.end(), other.parts_.begin(), other.parts_.end());
}

std::size_t DelegateParts::removeTarget(const void* target) {
    // Parts without a target hold null, so a null argument would match them all.
    if (!target) return 0;
    const auto before = parts_.size();
    std::erase_if(parts_, [target](const Part& p) { return p.target.get() == target; });
    return before - parts_.size();
}

void DelegateParts::removeTargetsOf(const DelegateParts& other) {
    // A copy: `other` may be this list itself.
    const std::vector<Part> others = other.parts_;
    // Parts without a target remove nothing, and a repeated target finds nothing left the second
    // time.
    for (const Part& p : others) removeTarget(p.target.get());
}

} // namespace engine
