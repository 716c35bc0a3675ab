#pragma once
#include <cstdint>
#include <memory>

namespace audio {

class ClipBuffer;
class VoicePool;

// One OpenAL source on loan from the voice pool. It plays one clip buffer with the gain, pitch
// and looping it is given; whoever holds it re-applies its own settings after a loan. Destroying
// it stops it, takes its buffer off and gives the source back.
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

    void setGain(float gain);
    void setPitch(float pitch);
    void setLooping(bool looping);

    void play();
    void pause();
    void stop();
    State state() const;
    bool playing() const { return state() == State::Playing; }

    // Position in the buffer, in sample frames; 0 once stopped.
    std::int64_t sampleOffset() const;
    void setSampleOffset(std::int64_t frames);

private:
    bool usable() const;

    std::weak_ptr<VoicePool> pool_;
    unsigned source_;
    std::shared_ptr<ClipBuffer> buffer_;
};

} // namespace audio
