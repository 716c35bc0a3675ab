#include "platform/android/MessageRoute.h"

#include <mutex>

#include "platform/android/GamePlayer.h"
#include "platform/android/JavaVm.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace android {

namespace {

// Java's native method is a plain function without context, so the open route is kept here.
struct OpenRoute {
    std::mutex mutex;
    MessageRoute* route = nullptr;
    std::weak_ptr<MessageRoute> shared;
};

OpenRoute& open() {
    static OpenRoute o;
    return o;
}

} // namespace

std::shared_ptr<MessageRoute> MessageRoute::openFor(engine::Engine& engine) {
    {
        std::lock_guard lock(open().mutex);
        if (auto route = open().shared.lock(); route && &route->engine() == &engine) return route;
    }
    auto route = std::make_shared<MessageRoute>(engine);
    std::lock_guard lock(open().mutex);
    open().shared = route;
    return route;
}

MessageRoute::MessageRoute(engine::Engine& engine) : engine_(engine) {
    if (JavaVm::running()) GamePlayer::registerNatives();
    std::lock_guard lock(open().mutex);
    open().route = this;
}

MessageRoute::~MessageRoute() {
    std::lock_guard lock(open().mutex);
    // A newer route may have replaced this one; it stays open.
    if (open().route == this) open().route = nullptr;
}

bool MessageRoute::deliver(std::string objectName, std::string method, std::string text) {
    {
        std::lock_guard lock(open().mutex);
        if (MessageRoute* route = open().route) {
            // Under the lock: the engine cannot go away while the message is queued.
            route->engine_.sendMessage(std::move(objectName), std::move(method), std::move(text));
            return true;
        }
    }
    engine::Log::warning("native message " + method + " for '" + objectName + "' dropped: no engine runs");
    return false;
}

} // namespace android
