#pragma once

namespace engine {
class Engine;
}

namespace http {

// The time limits in seconds of one engine's HTTP requests (an engine service); 0 turns the connect
// or the stall limit off.
struct RequestLimits {
    static constexpr double defaultConnect = 15;
    static constexpr double defaultStall = 30;
    static constexpr double defaultTotal = 60;

    static RequestLimits& install(engine::Engine& engine);
    // The engine's limits; throws engine::ServiceMissing before install.
    static RequestLimits& of(engine::Engine& engine);

    double connect = defaultConnect;
    double stall = defaultStall;
    double total = defaultTotal;  // always on
};

} // namespace http
