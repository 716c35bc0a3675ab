#pragma once
#include <cstdint>
#include <memory>

namespace bundle {
class SoundClip;
}

namespace audio {

class OpenAlContext;

// One OpenAL buffer holding a clip's samples, shared by every voice that plays the clip. Made
// from the clip when it is first played; deleted when the last holder lets go.
class ClipBuffer {
public:
    // Decodes the clip and uploads its samples. Throws std::runtime_error naming the clip when it
    // does not decode, has more than two channels, or the upload fails.
    ClipBuffer(const bundle::SoundClip& clip, std::weak_ptr<OpenAlContext> context);
    ~ClipBuffer();
    ClipBuffer(const ClipBuffer&) = delete;
    ClipBuffer& operator=(const ClipBuffer&) = delete;

    unsigned id() const { return id_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames held (one sample per channel each).
    std::int64_t frames() const { return frames_; }

private:
    std::weak_ptr<OpenAlContext> context_;
    unsigned id_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t frames_ = 0;
};

} // namespace audio
