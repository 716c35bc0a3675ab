#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/OpenAlContext.h"

namespace bundle {
class SoundClip;
}
namespace engine {
class Engine;
}

namespace audio {

class ClipBuffer;
class ClipStream;
class Voice;
class VoicePool;

enum class SoundMode {
    Realtime,  // the system's output device mixes on its own clock
    Rendered,  // the engine renders each frame's samples itself, in step with its frames
};

struct SoundDeviceOptions {
    SoundMode mode = SoundMode::Rendered;
    std::string outputDevice;  // real time: the output's name; empty for the system's default
    int maxVoices = 64;        // sounds that can play at the same time
};

// The sound output of one engine: an OpenAL Soft device with a pool of voices and one buffer per
// played clip; a long clip is streamed instead, each voice decoding its own few small buffers
// ahead of what plays (topped up before each piece of a render, or at each frame's end in real
// time). In rendered mode (OpenAL Soft's loopback device) each frame renders exactly the
// 48 kHz stereo samples of that frame's length, so sound follows the engine's clock: with fixed
// frame lengths the output is the same on every run and machine, with or without a sound card.
// Main thread only; one device open at a time, like the engine.
class SoundDevice : public std::enable_shared_from_this<SoundDevice> {
public:
    static constexpr int sampleRate = OpenAlContext::renderRate;
    static constexpr int channels = OpenAlContext::renderChannels;
    // Called after each render with the interleaved stereo samples of that render.
    using RenderListener = std::function<void(const float* samples, std::size_t sampleFrames)>;

    // Opens a device. Real time falls back to rendered mode, with one warning, when the output
    // cannot be opened (no sound card). Throws SoundDeviceError when no device opens at all. In
    // rendered mode OpenAL's loopback device opens when the first voice, buffer or stream is
    // asked for (then throwing SoundDeviceError if it cannot); until then frames render silence.
    static std::shared_ptr<SoundDevice> open(const SoundDeviceOptions& options);
    // Opens a device as the engine's service: from now on each frame's end renders that frame
    // (rendered mode) and lets go of the buffers of released clips, and templates can make sound
    // sources. Throws std::logic_error when the engine has a device already.
    static SoundDevice& install(engine::Engine& engine, const SoundDeviceOptions& options = {});
    // The engine's device; throws engine::ServiceMissing before install.
    static SoundDevice& of(engine::Engine& engine);

    ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    SoundMode mode() const { return mode_; }
    // Real time was asked for and the device renders instead.
    bool fellBack() const { return fellBack_; }

    // ---- rendering (rendered mode; nothing happens in real time) ----
    // Renders the samples of `seconds`; the part of a sample left over is carried into the next
    // call, so that any run of calls renders round(total seconds × 48000) samples in all.
    void renderSeconds(double seconds);
    void renderSampleFrames(std::size_t sampleFrames);
    // Interleaved left/right samples of the last render.
    const std::vector<float>& lastRendered() const { return lastRendered_; }
    std::uint64_t renderedSampleFrames() const { return renderedFrames_; }
    std::size_t addRenderListener(RenderListener listener);
    void removeRenderListener(std::size_t id);

    // ---- voices and clips ----
    // A voice on loan (see VoicePool::acquire: VoicePoolFull when all are lent out).
    std::unique_ptr<Voice> acquireVoice();
    // The clip's one buffer, made (decoded and uploaded) on first use. Throws std::runtime_error
    // naming the clip when it cannot be played.
    std::shared_ptr<ClipBuffer> bufferFor(const std::shared_ptr<bundle::SoundClip>& clip);
    // A stream of the clip for one voice, opened at its start (see ClipStream). Throws
    // std::runtime_error naming the clip when it cannot be played.
    std::unique_ptr<ClipStream> streamFor(const std::shared_ptr<bundle::SoundClip>& clip);
    // Lets go of the buffers of clips that were released or destroyed with their bundle; a buffer
    // still on a voice is deleted when that voice lets go of it.
    void releaseUnusedBuffers();
    int maxVoices() const;
    int voicesInUse() const;
    std::size_t clipBufferCount() const { return buffers_.size(); }
    // Voices that stream a clip, and the decoded bytes they hold together.
    int streamingVoices() const;
    std::size_t streamedBytes() const;

    struct Key {  // opened through open() only
    private:
        friend class SoundDevice;
        Key() = default;
    };
    SoundDevice(Key, std::shared_ptr<OpenAlContext> context, SoundMode mode, bool fellBack, int maxVoices);

private:
    // Opens the loopback device of rendered mode, the first time something is to play.
    void openLoopback();
    struct CachedBuffer {
        std::weak_ptr<bundle::SoundClip> clip;
        std::shared_ptr<ClipBuffer> buffer;
    };
    void endOfFrame(double seconds);

    // Declared so that the voices go first (taking their buffers off), then the buffers, then the
    // device itself.
    std::shared_ptr<OpenAlContext> context_;
    std::unordered_map<const bundle::SoundClip*, CachedBuffer> buffers_;
    std::shared_ptr<VoicePool> voices_;
    SoundMode mode_;
    bool fellBack_;
    double carry_ = 0;
    std::uint64_t renderedFrames_ = 0;
    std::vector<float> lastRendered_;
    bool silent_ = true;  // the last render gave only zero samples (as a device yet to render does)
    int maxVoices_;
    std::map<std::size_t, RenderListener> listeners_;
    std::size_t nextListener_ = 1;
    engine::Engine* engine_ = nullptr;
    std::size_t frameHook_ = 0;
    std::size_t heldHook_ = 0;
};

} // namespace audio
