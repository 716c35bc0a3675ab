#pragma once

namespace engine {
class Engine;
}

namespace http {

// The time limits in seconds of one engine's HTTP requests (an engine service); 0 turns a limit off.
struct RequestLimits {
    static constexpr double defaultConnect = 15;
    static constexpr double defaultStall = 30;

    static RequestLimits& install(engine::Engine& engine);
    // The engine's limits; throws engine::ServiceMissing before install.
    static RequestLimits& of(engine::Engine& engine);

    double connect = defaultConnect;
    double stall = defaultStall;
};

} // namespace http
