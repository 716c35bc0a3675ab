#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class ClipBuffer;
class ClipStream;
class VoicePool;

// One OpenAL source on loan from the voice pool. It plays one clip buffer, or one clip streamed
// through its own queue of small buffers, with the gain, pitch and looping it is given; whoever
// holds it re-applies its own settings after a loan. Destroying it stops it, takes its buffers
// off and gives the source back.
class Voice {
public:
    enum class State { Idle, Playing, Paused, Stopped };

    struct Key {  // voices are lent out by the pool only
    private:
        friend class VoicePool;
        Key() = default;
    };
    Voice(Key, std::weak_ptr<VoicePool> pool, unsigned source);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Stops the voice and puts the buffer (or none) on it.
    void setBuffer(std::shared_ptr<ClipBuffer> buffer);
    const std::shared_ptr<ClipBuffer>& buffer() const { return buffer_; }
    // Stops the voice and streams the clip through it from the start instead.
    void setStream(std::unique_ptr<ClipStream> stream);
    bool streamed() const { return stream_ != nullptr; }
    // A buffer or a stream is on the voice; its rate and length in sample frames.
    bool hasClip() const { return buffer_ || stream_; }
    int frequency() const;
    std::int64_t frames() const;
    // Streams only: queues what the next `outputFrames` of output (at the device's rate) play,
    // at the voice's pitch, and restarts a source that ran dry before the clip's end.
    void refill(std::int64_t outputFrames);
    // Decoded bytes a stream holds; 0 for a shared buffer.
    std::size_t streamedBytes() const;

    void setGain(float gain);
    void setPitch(float pitch);
    void setLooping(bool looping);

    void play();
    void pause();
    void stop();
    State state() const;
    bool playing() const { return state() == State::Playing; }

    // Position in the clip, in sample frames; 0 once stopped.
    std::int64_t sampleOffset() const;
    void setSampleOffset(std::int64_t frames);

private:
    bool usable() const;
    void detach();
    void topUpStream(std::int64_t outputFrames);
    void setDirectChannels(int channels);

    std::weak_ptr<VoicePool> pool_;
    unsigned source_;
    std::shared_ptr<ClipBuffer> buffer_;
    std::unique_ptr<ClipStream> stream_;
    float pitch_ = 1;
    bool looping_ = false;
    bool meantToPlay_ = false;  // a stream that ran dry before its end plays on when refilled
};

} // namespace audio
