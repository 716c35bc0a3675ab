#include "platform/engine/Behaviour.h"

#include "platform/engine/GameObject.h"

namespace engine {

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && alive() && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::setEnabled(bool value) {
    if (value == enabled_) {
        return;
    }
    const bool wasActive = isActiveAndEnabled();
    enabled_ = value;
    const bool nowActive = isActiveAndEnabled();
    if (wasActive != nowActive) {
        enabledStateChanged(nowActive);
    }
}

} // namespace engine
