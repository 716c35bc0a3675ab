/*
 * Keeps a set of toggles from having more than one on as members join or are turned on. Toggle, as
 * a friend, reaches the private methods. Handles in members_ can go empty, so members() skips
 * those, while join() and leave() erase them.
 */
#include "platform/ui/controls/RadioGroup.h"

#include <algorithm>

#include "platform/ui/controls/Toggle.h"

namespace ui {

std::vector<Toggle*> RadioGroup::members() const {
    std::vector<Toggle*> out;
    for (const auto& m : members_) {
        if (m) out.push_back(m.get());
    }
    return out;
}

std::vector<Toggle*> RadioGroup::onMembers() const {
    std::vector<Toggle*> out = members();
    std::erase_if(out, [](const Toggle* t) { return !t->on(); });
    return out;
}

void RadioGroup::join(Toggle* toggle) {
    std::erase_if(members_, [](const auto& m) { return !m; });
    if (std::find(members_.begin(), members_.end(), engine::Ref<Toggle>(toggle)) != members_.end()) return;
    // The newcomer yields, not the member already on; writing on_ directly bypasses set().
    members_.emplace_back(toggle);
    // A member that joins while another is on does not make two.
    if (toggle->on() && onMembers().size() > 1) toggle->on_ = false;
}

void RadioGroup::leave(Toggle* toggle) {
    std::erase_if(members_, [toggle](const auto& m) { return !m || m.get() == toggle; });
}

void RadioGroup::turnOthersOff(Toggle* toggle, bool notify) {
    for (Toggle* other : members()) {
        if (other != toggle && other->on()) other->set(false, notify);
    }
}

// The last member on must stay on, unless none is allowed or the group is inactive.
bool RadioGroup::mayTurnOff(const Toggle* toggle) const {
    if (allowNone_ || !enabledAndActive()) return true;
    const auto on = onMembers();
    return std::any_of(on.begin(), on.end(), [toggle](const Toggle* t) { return t != toggle; });
}

} // namespace ui
