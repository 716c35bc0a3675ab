#pragma once
#include <cstddef>
#include <map>

namespace testkit {

// How loud the sound rendered in each frame was: its peak and the sum of its squares, per frame.
class SoundMeter {
public:
    struct Level {
        double peak = 0;
        double rms = 0;
    };
    // Adds `count` interleaved stereo sample frames rendered in `frame`.
    void add(long frame, const float* samples, std::size_t count);
    // The sound of the frames from `from` to `to`, both included.
    Level between(long from, long to) const;

private:
    struct Frame {
        double peak = 0;
        double squares = 0;
        std::size_t samples = 0;
    };
    std::map<long, Frame> frames_;
};

} // namespace testkit
