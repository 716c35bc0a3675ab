/*
 * Switches a component on and off, notifying it only when the effective state changes, not merely
 * the flag.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/GameObject.h"

namespace engine {

bool Behaviour::enabledAndActive() const {
    return enabled_ && alive() && gameObject() && gameObject()->activeInTree();
}

void Behaviour::setEnabled(bool value) {
    if (value == enabled_) {
        return;
    }
    // Sampled before the flag changes; on an inactive object both samples are false and nothing is
    // called.
    const bool wasActive = enabledAndActive();
    enabled_ = value;
    const bool nowActive = enabledAndActive();
    if (wasActive != nowActive) {
        enabledStateChanged(nowActive);
    }
}

} // namespace engine
