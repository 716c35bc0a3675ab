#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "support/TempDir.h"

namespace testsupport {

// An engine over fresh persistent, built-in and packed-resource folders, driven frame by frame.
// `setUp` adds the services a test needs (the layers' install functions), to every engine the
// fixture makes.
class EngineFixture {
public:
    using SetUp = std::function<void(engine::Engine&)>;
    explicit EngineFixture(double frameSeconds = 1.0 / 60.0);
    explicit EngineFixture(SetUp setUp, double frameSeconds = 1.0 / 60.0);
    ~EngineFixture();

    engine::Engine& engine() const { return *engine_; }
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
    SetUp setUp_;
    double frameSeconds_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace testsupport
