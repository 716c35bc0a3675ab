#include "platform/audio/SoundDevice.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "platform/audio/ClipBuffer.h"
#include "platform/audio/ClipStream.h"
#include "platform/audio/SoundSourceFactory.h"
#include "platform/audio/Voice.h"
#include "platform/audio/VoicePool.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace audio {

namespace {

// A frame's sample count is rounded down only when it falls short of a whole sample by more than
// floating-point noise: 1/60 s at 48 kHz is 800 samples, not 799 and a carry.
constexpr double sampleTolerance = 1e-6;
// Renders are cut into pieces of this many sample frames, so that one long frame needs no huge call.
constexpr std::size_t renderPiece = 1 << 15;
// While clips stream, renders are cut finer: each piece's samples are queued just before it.
constexpr std::size_t streamedRenderPiece = 4096;
// In real time the output device plays on its own clock: streams keep half a second queued, so
// that frames up to that long do not run them dry.
constexpr std::int64_t realtimeStreamAhead = SoundDevice::sampleRate / 2;

} // namespace

// ---- opening ----

SoundDevice::SoundDevice(Key, std::shared_ptr<OpenAlContext> context, SoundMode mode, bool fellBack, int maxVoices)
    : context_(std::move(context)),
      voices_(context_ ? std::make_shared<VoicePool>(maxVoices, context_) : nullptr),
      mode_(mode),
      fellBack_(fellBack),
      maxVoices_(maxVoices < 1 ? 1 : maxVoices) {}

void SoundDevice::openLoopback() {
    if (context_) return;
    context_ = OpenAlContext::openLoopback(maxVoices_);
    voices_ = std::make_shared<VoicePool>(maxVoices_, context_);
}

SoundDevice::~SoundDevice() {
    if (engine_) engine_->removeFrameHook(frameHook_);
    if (engine_) engine_->removeHeldHook(heldHook_);
}

std::shared_ptr<SoundDevice> SoundDevice::open(const SoundDeviceOptions& options) {
    if (options.mode == SoundMode::Realtime) {
        if (auto output = OpenAlContext::openOutput(options.outputDevice, options.maxVoices)) {
            return std::make_shared<SoundDevice>(Key{}, std::move(output), SoundMode::Realtime, false,
                                                 options.maxVoices);
        }
        const std::string which =
            options.outputDevice.empty() ? "the default sound output" : "sound output '" + options.outputDevice + "'";
        engine::Log::warning(which + " cannot be opened; sound is rendered without being heard");
        return std::make_shared<SoundDevice>(Key{}, OpenAlContext::openLoopback(options.maxVoices), SoundMode::Rendered,
                                             true, options.maxVoices);
    }
    // The loopback device opens when something first plays: until then its output is silence,
    // and a run that plays nothing never starts OpenAL's mixer.
    return std::make_shared<SoundDevice>(Key{}, nullptr, SoundMode::Rendered, false, options.maxVoices);
}

SoundDevice& SoundDevice::install(engine::Engine& engine, const SoundDeviceOptions& options) {
    if (engine.services().find<SoundDevice>()) throw std::logic_error("the engine has a sound device already");
    auto device = open(options);
    device->engine_ = &engine;
    SoundDevice* raw = device.get();
    device->frameHook_ = engine.addFrameHook(engine::FrameStage::EndOfFrame,
                                             [raw, &engine] { raw->endOfFrame(engine.time().unscaledDeltaTime()); });
    // While a debugger holds the frames, music goes on playing rather than running dry.
    device->heldHook_ = engine.addHeldHook([raw] {
        if (raw->mode_ == SoundMode::Realtime) raw->voices_->refillStreams(realtimeStreamAhead);
    });
    engine.services().add(device);
    SoundSourceFactory::registerWith(bundle::ComponentFactoryRegistry::of(engine));
    return *raw;
}

SoundDevice& SoundDevice::of(engine::Engine& engine) { return engine.services().get<SoundDevice>(); }

// ---- rendering ----

void SoundDevice::endOfFrame(double seconds) {
    const engine::TraceScope scope(engine_->trace(), "audio", "audio mix");
    if (mode_ == SoundMode::Realtime && voices_) voices_->refillStreams(realtimeStreamAhead);
    renderSeconds(seconds);
    releaseUnusedBuffers();
}

void SoundDevice::renderSeconds(double seconds) {
    if (mode_ != SoundMode::Rendered || !(seconds > 0)) return;
    const double wanted = carry_ + seconds * sampleRate;
    const double whole = std::floor(wanted + sampleTolerance);
    carry_ = wanted - whole;
    renderSampleFrames(static_cast<std::size_t>(whole));
}

void SoundDevice::renderSampleFrames(std::size_t sampleFrames) {
    if (mode_ != SoundMode::Rendered) return;
    // Silence goes on while nothing can play: once OpenAL rendered only zero bits (so the fades
    // of stopped voices are over) and no voice is lent out, it would render the same zeros
    // again, which the buffer already holds (resizing adds zeros).
    lastRendered_.resize(sampleFrames * channels);
    if (context_ && (!silent_ || voices_->inUse() > 0)) {
        for (std::size_t done = 0; done < sampleFrames;) {
            const bool streaming = voices_->streaming();
            const std::size_t piece = std::min(streaming ? streamedRenderPiece : renderPiece, sampleFrames - done);
            if (streaming) voices_->refillStreams(static_cast<std::int64_t>(piece));
            context_->render(lastRendered_.data() + done * channels, static_cast<int>(piece));
            done += piece;
        }
        silent_ = std::all_of(lastRendered_.begin(), lastRendered_.end(),
                              [](float sample) { return std::bit_cast<std::uint32_t>(sample) == 0; });
    }
    renderedFrames_ += sampleFrames;
    if (sampleFrames == 0) return;
    // A listener may remove itself (or another) while it runs.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) {
        if (listeners_.contains(id)) listener(lastRendered_.data(), sampleFrames);
    }
}

std::size_t SoundDevice::addRenderListener(RenderListener listener) {
    const std::size_t id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void SoundDevice::removeRenderListener(std::size_t id) { listeners_.erase(id); }

// ---- voices and clips ----

std::unique_ptr<Voice> SoundDevice::acquireVoice() {
    openLoopback();
    return voices_->acquire();
}

int SoundDevice::maxVoices() const { return maxVoices_; }

int SoundDevice::voicesInUse() const { return voices_ ? voices_->inUse() : 0; }

int SoundDevice::streamingVoices() const { return voices_ ? voices_->streamingVoices() : 0; }

std::size_t SoundDevice::streamedBytes() const { return voices_ ? voices_->streamedBytes() : 0; }

std::unique_ptr<ClipStream> SoundDevice::streamFor(const std::shared_ptr<bundle::SoundClip>& clip) {
    if (!clip) return nullptr;
    openLoopback();
    return std::make_unique<ClipStream>(clip, context_);
}

std::shared_ptr<ClipBuffer> SoundDevice::bufferFor(const std::shared_ptr<bundle::SoundClip>& clip) {
    if (!clip) return nullptr;
    auto& entry = buffers_[clip.get()];
    // The same address may belong to a later clip once the earlier one is gone.
    if (entry.buffer && entry.clip.lock() == clip) return entry.buffer;
    try {
        openLoopback();
        entry.buffer = std::make_shared<ClipBuffer>(*clip, context_);
    } catch (...) {
        buffers_.erase(clip.get());
        throw;
    }
    entry.clip = clip;
    return entry.buffer;
}

void SoundDevice::releaseUnusedBuffers() {
    std::erase_if(buffers_, [](const auto& entry) {
        const auto clip = entry.second.clip.lock();
        return !clip || !clip->alive();
    });
}

} // namespace audio
