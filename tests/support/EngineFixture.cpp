/*
 * Builds an engine over temporary folders and steps it by a fixed frame time, so game time moves
 * only when a test asks for frames.
 */
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace testsupport {

EngineFixture::EngineFixture(double frameSeconds) : EngineFixture(SetUp{}, frameSeconds) {}

EngineFixture::EngineFixture(SetUp setUp, double frameSeconds)
    : setUp_(std::move(setUp)), frameSeconds_(frameSeconds), engine_(std::make_unique<engine::Engine>(config())) {
    if (setUp_) setUp_(*engine_);
}

EngineFixture::~EngineFixture() = default;

engine::EngineConfig EngineFixture::config() const {
    engine::EngineConfig c;
    c.persistentDir = persistent_.path();
    c.streamingAssetsPath = builtin_.path();
    c.appResourcesPath = appResources_.path();
    return c;
}

void EngineFixture::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

bool EngineFixture::runUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        frame();
    }
    // Checks again after the last frame, so a condition met by that frame counts, and maxFrames =
    // 0 still tests it once.
    if (condition()) return true;
    ADD_FAILURE() << "condition not reached within " << maxFrames << " frames";
    return false;
}

void EngineFixture::advance(double seconds) {
    // The small margin absorbs rounding: sixty steps of 1/60 may add up to just under 1, which
    // would otherwise cost an extra frame.
    const double target = engine_->time().time() + seconds - 1e-9;
    while (engine_->time().time() < target) frame();
}

void EngineFixture::restartEngine() {
    // The old engine goes first, so two engines never share the folders.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(config());
    if (setUp_) setUp_(*engine_);
}

} // namespace testsupport
