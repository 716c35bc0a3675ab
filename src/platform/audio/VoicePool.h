#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace audio {

class OpenAlContext;
class Voice;

// Every voice of the pool is lent out: the sound asked for does not play.
class VoicePoolFull : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The OpenAL sources of one device, lent out as voices to whatever plays. At most `capacity`
// sources exist; they are made as needed and kept for the next loan.
class VoicePool : public std::enable_shared_from_this<VoicePool> {
public:
    VoicePool(int capacity, const std::shared_ptr<OpenAlContext>& context);
    ~VoicePool();
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    // A voice, stopped and with no clip; it goes back to the pool when destroyed. Throws
    // VoicePoolFull when every voice is lent out, std::runtime_error when OpenAL makes no source.
    std::unique_ptr<Voice> acquire();

    int capacity() const { return capacity_; }
    int inUse() const { return static_cast<int>(made_.size() - free_.size()); }

    // Tops up the queue of every voice that streams a clip with what the next `outputFrames` of
    // output play (see Voice::refill).
    void refillStreams(std::int64_t outputFrames);
    bool streaming() const { return !streams_.empty(); }
    int streamingVoices() const { return static_cast<int>(streams_.size()); }
    // Decoded bytes held by all streaming voices together.
    std::size_t streamedBytes() const;

private:
    friend class Voice;
    void giveBack(unsigned source);
    void rememberStream(Voice* voice) { streams_.push_back(voice); }
    void forgetStream(Voice* voice) { std::erase(streams_, voice); }
    bool contextOpen() const { return !context_.expired(); }
    bool directChannels() const { return directChannels_; }

    int capacity_;
    std::weak_ptr<OpenAlContext> context_;
    bool directChannels_;
    std::vector<unsigned> made_;
    std::vector<unsigned> free_;
    std::vector<Voice*> streams_;  // lent voices that stream; each is taken off when it lets go of its stream
};

} // namespace audio
