#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace bundle {
class SoundClip;
class SoundClipReader;
} // namespace bundle

namespace audio {

class OpenAlContext;

// A long clip decoded a little at a time for one voice: its own decoder position and a few small
// OpenAL buffers queued on the voice's source, topped up as they play. Looping goes on from the
// clip's start in the same queue, so the loop point has no gap.
class ClipStream {
public:
    // Clips longer than this are streamed; shorter ones (effects) are decoded whole, once.
    static constexpr double streamedAboveSeconds = 10;
    // Sample frames decoded into each queued buffer.
    static constexpr std::size_t chunkFrames = 4096;
    static bool suits(const bundle::SoundClip& clip);

    // Opens the clip at its start. Throws std::runtime_error naming the clip when it does not
    // decode or has more than two channels.
    ClipStream(std::shared_ptr<const bundle::SoundClip> clip, std::weak_ptr<OpenAlContext> context);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::int64_t frames() const { return frames_; }
    void setLooping(bool looping) { looping_ = looping; }

    // Takes every buffer off the stopped `source` and moves the decoder to `frame`.
    void restart(unsigned source, std::int64_t frame);
    // Takes the played buffers off `source` and queues decoded ones until at least `aheadFrames`
    // sample frames of the clip wait to be played (fewer at a clip's end that does not loop).
    void topUp(unsigned source, std::int64_t aheadFrames);
    // The clip's sample frame that `source` plays now.
    std::int64_t position(unsigned source) const;
    // Nothing more is to be queued: the clip does not loop and its end was decoded.
    bool exhausted() const;
    // The clip's start is queued again behind its end (the stream loops, or did until now).
    bool queuedRoundTheEnd() const;
    // Decoded bytes held: the OpenAL buffers' samples and the decoding scratch.
    std::size_t bytesHeld() const;

private:
    struct Queued {
        unsigned buffer;
        std::int64_t start;  // the clip's frame its first sample is
        std::int64_t frames;
        int lap;             // times the decoder had gone round when it was decoded
    };
    void unqueuePlayed(unsigned source);
    std::int64_t queuedAhead(unsigned source) const;
    bool queueChunk(unsigned source);
    bool contextOpen() const { return !context_.expired(); }

    std::weak_ptr<OpenAlContext> context_;
    std::unique_ptr<bundle::SoundClipReader> reader_;
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t frames_ = 0;
    bool looping_ = false;
    int lap_ = 0;
    std::deque<Queued> queued_;
    std::vector<unsigned> spare_;
    std::vector<unsigned> made_;
    std::vector<std::int16_t> scratch_;
};

} // namespace audio
