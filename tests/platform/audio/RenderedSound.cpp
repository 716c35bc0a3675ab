/*
 * Collects what a sound device renders by listening to it, and answers questions about the samples
 * kept. Left and right alternate in one growing list.
 */
#include "RenderedSound.h"

#include <cmath>

#include "platform/audio/SoundDevice.h"

namespace testsupport {

// The listener holds a pointer to this object, so the object must not move, and the device must
// outlive it for the destructor to take the listener off.
RenderedSound::RenderedSound(audio::SoundDevice& device) : device_(device) {
    listener_ = device_.addRenderListener([this](const float* samples, std::size_t frames) {
        samples_.insert(samples_.end(), samples, samples + frames * 2);
        renders_.push_back(frames);
    });
}

RenderedSound::~RenderedSound() { device_.removeRenderListener(listener_); }

std::size_t RenderedSound::firstSound(std::size_t from) const {
    for (std::size_t f = from; f < frames(); ++f) {
        if (left(f) != 0 || right(f) != 0) return f;
    }
    return none;
}

// Gives 0 when `from` is itself silent or past the end.
std::size_t RenderedSound::soundingRun(std::size_t from) const {
    std::size_t f = from;
    while (f < frames() && (left(f) != 0 || right(f) != 0)) ++f;
    return f - from;
}

::testing::AssertionResult RenderedSound::level(std::size_t from, std::size_t to, float leftValue,
                                                float rightValue) const {
    // Checked first, so that a range not yet rendered fails with a message instead of throwing
    // from at(). An empty range passes.
    if (to > frames()) {
        return ::testing::AssertionFailure() << "only " << frames() << " frames were rendered, not " << to;
    }
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-6f; };
    for (std::size_t f = from; f < to; ++f) {
        if (!near(left(f), leftValue) || !near(right(f), rightValue)) {
            return ::testing::AssertionFailure()
                   << "frame " << f << " is (" << left(f) << ", " << right(f) << "), not (" << leftValue << ", "
                   << rightValue << ") as from " << from << " to " << to;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
