#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/ScriptValue.h"

namespace engine {
class Engine;
}

namespace net {

// What the engine's server connection (the single NetClient) meets: the outcome of each connect,
// and every call it makes into the scripts (a packet's onServerMessage, disconnectFromServer).
// A tool that records a run watches it; one that plays a run back gives the recorded events
// instead of a server, so the scripts meet the same answers on the same frames with no server
// there. An engine service added only by such a tool (before the first scene); a game's run has
// none and its client works as it always does.
class ServerTraffic {
public:
    struct Event {
        enum class Kind { ConnectStarted, ConnectRefused, Connected, ConnectFailed, ScriptCall };
        Kind kind = Kind::ScriptCall;
        std::int32_t socketError = 0;        // of ConnectFailed
        std::string function;                // of ScriptCall
        std::vector<core::ScriptValue> args; // of ScriptCall

        static Event outcome(Kind kind, std::int32_t socketError = 0) {
            Event event;
            event.kind = kind;
            event.socketError = socketError;
            return event;
        }
        static Event call(std::string function, std::vector<core::ScriptValue> args) {
            Event event;
            event.function = std::move(function);
            event.args = std::move(args);
            return event;
        }
    };

    static ServerTraffic& install(engine::Engine& engine);
    // The engine's traffic service, or nullptr when none was installed.
    static ServerTraffic* find(engine::Engine& engine);

    // Recording: told of each event as it happens, in order.
    std::function<void(const Event&)> seen;

    // Playback: the client opens no socket and sends nothing; each ConnectService takes its
    // result from the next connect event, and each frame's Update meets the events that came
    // before the next connect, in order. The player adds a frame's events before the frame runs.
    bool playingBack = false;
    std::deque<Event> due;
};

} // namespace net
