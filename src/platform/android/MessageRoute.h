#pragma once
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace android {

// Carries the messages that Java code addresses to scene objects (GamePlayer.SendMessage, from any
// Java thread) to the engine, which delivers them on its main thread, at the start of its next
// frame, to receiveMessage of the named object's components. One route is open per process, to
// the running engine; the components that take native messages hold it open while they live.
class MessageRoute {
public:
    // The route open to this engine, opening it (and connecting GamePlayer.SendMessage when a VM
    // runs) when there is none.
    static std::shared_ptr<MessageRoute> openFor(engine::Engine& engine);
    // From any thread. Returns false, with a warning logged, when no route is open.
    static bool deliver(std::string objectName, std::string method, std::string text);

    explicit MessageRoute(engine::Engine& engine);
    ~MessageRoute();
    MessageRoute(const MessageRoute&) = delete;
    MessageRoute& operator=(const MessageRoute&) = delete;

    engine::Engine& engine() const { return engine_; }

private:
    engine::Engine& engine_;
};

} // namespace android
