#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "support/TempDir.h"

namespace testsupport {

// An engine over fresh persistent, built-in and packed-resource folders, driven frame by frame.
class EngineFixture {
public:
    explicit EngineFixture(double frameSeconds = 1.0 / 60.0);
    ~EngineFixture();

    engine::Engine& engine() { return *engine_; }
    const TempDir& persistent() const { return persistent_; }
    const TempDir& builtin() const { return builtin_; }
    const TempDir& appResources() const { return appResources_; }

    void frame() { engine_->step(frameSeconds_); }
    void frames(int count);
    // Steps frames until the condition holds; fails the test (and returns false) after maxFrames.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // Steps frames until `seconds` of game time have passed.
    void advance(double seconds);
    // Replaces the engine with a new one over the same folders, as a restart of the process would.
    void restartEngine();

private:
    engine::EngineConfig config() const;

    TempDir persistent_;
    TempDir builtin_;
    TempDir appResources_;
    double frameSeconds_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testsupport
