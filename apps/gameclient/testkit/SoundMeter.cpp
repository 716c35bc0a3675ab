/*
 * Keeps each frame's loudest absolute value and sum of squares, so the level of any later range of
 * frames can be worked out without storing the audio.
 */
#include "testkit/SoundMeter.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/SoundDevice.h"

namespace testkit {

void SoundMeter::add(long frame, const float* samples, std::size_t count) {
    Frame& f = frames_[frame];
    const std::size_t values = count * static_cast<std::size_t>(audio::SoundDevice::channels);
    for (std::size_t i = 0; i < values; ++i) {
        const double v = samples[i];
        f.peak = std::max(f.peak, std::fabs(v));
        f.squares += v * v;
    }
    f.samples += values;
}

SoundMeter::Level SoundMeter::between(long from, long to) const {
    Level level;
    double squares = 0;
    std::size_t samples = 0;
    for (auto it = frames_.lower_bound(from); it != frames_.end() && it->first <= to; ++it) {
        level.peak = std::max(level.peak, it->second.peak);
        squares += it->second.squares;
        samples += it->second.samples;
    }
    // Weighted by sample count, not averaged per frame: squares of 4 over 16 samples give 0.5. A
    // range without samples gives 0 instead of dividing by zero.
    level.rms = samples ? std::sqrt(squares / static_cast<double>(samples)) : 0;
    return level;
}

} // namespace testkit
