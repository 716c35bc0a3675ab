#include "platform/ui/ListenerList.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace ui {

void reportListenerError(const engine::Component& owner, const char* event, const std::exception& error) {
    const engine::GameObject* go = owner.gameObject();
    if (!go) throw;  // called while the error is handled: it goes on as it was
    go->engine().reportError(error, std::string(event) + " of " + go->path() + ": ");
}

} // namespace ui
