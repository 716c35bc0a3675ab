#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace audio {
class SoundDevice;
}

namespace testsupport {

// Every sample a sound device renders while this lives, for a test to look at what is heard.
// Positions are sample frames (one left and one right sample) counted from this object's start.
class RenderedSound {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    explicit RenderedSound(audio::SoundDevice& device);
    ~RenderedSound();
    RenderedSound(const RenderedSound&) = delete;
    RenderedSound& operator=(const RenderedSound&) = delete;

    std::size_t frames() const { return samples_.size() / 2; }
    float left(std::size_t frame) const { return samples_.at(frame * 2); }
    float right(std::size_t frame) const { return samples_.at(frame * 2 + 1); }
    const std::vector<float>& samples() const { return samples_; }
    // The sample frames each render gave, in order.
    const std::vector<std::size_t>& renders() const { return renders_; }

    // The first frame at or after `from` in which either channel is not 0; `none` when all are.
    std::size_t firstSound(std::size_t from = 0) const;
    // How many frames from `from` on, without a break, are not silent.
    std::size_t soundingRun(std::size_t from) const;
    // Every frame in [from, to) has this left (and right) value, to within a float's rounding.
    ::testing::AssertionResult level(std::size_t from, std::size_t to, float leftValue, float rightValue) const;
    ::testing::AssertionResult level(std::size_t from, std::size_t to, float value) const {
        return level(from, to, value, value);
    }
    ::testing::AssertionResult silent(std::size_t from, std::size_t to) const { return level(from, to, 0, 0); }

private:
    audio::SoundDevice& device_;
    std::size_t listener_;
    std::vector<float> samples_;
    std::vector<std::size_t> renders_;
};

} // namespace testsupport
