/*
 * Gives the web tests a host name that cannot resolve and a loop that alternates between waiting
 * for transfers and stepping the engine.
 */
#include "WebTestHelpers.h"

#include <chrono>

#include "platform/web/TransferDriver.h"

namespace webtest {

// DNS allows 63 characters in a label; this one has 70.
std::string unresolvableHost() { return std::string(70, 'x') + ".invalid"; }

bool runUntil(engine::Engine& engine, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto driver = web::TransferDriver::of(engine);
    // The condition is tested before the deadline, so one that already holds succeeds without a
    // frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        driver->waitForActivity(std::chrono::milliseconds(20));
        engine.step(1.0 / 60.0);
    }
    return true;
}

} // namespace webtest
