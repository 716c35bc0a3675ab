/*
 * Keeps one component's sound settings and carries them to voices borrowed from the engine's sound
 * device. The main clip uses voice_, while playOnce() adds a voice of its own to extras_ for each
 * call. Playing runs in a fixed order: load the clip, take a voice, put the clip on it, apply the
 * settings, start it. Setters store their value first and then pass it to voices already held, so
 * a change is heard at once and also holds for the next play. update() must run regularly, because
 * that is where finished voices are given back.
 */
#include "platform/audio/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/ClipBuffer.h"
#include "platform/audio/ClipStream.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/Voice.h"
#include "platform/bundle/SoundClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace audio {

namespace {
// SoundSourceFactory checks settings against the same limits with its own literals, so both places
// must change together.
constexpr float minPitch = 1.0f / 64;
constexpr float maxPitch = 8;

// std::clamp lets NaN through, so the setters replace it first. Infinity takes the fallback too:
// an infinite volume becomes 0, not 1.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }
} // namespace

SoundSource::SoundSource() = default;
SoundSource::~SoundSource() = default;

SoundDevice& SoundSource::device() const { return SoundDevice::of(gameObject()->engine()); }

// ---- settings ----

void SoundSource::setClip(std::shared_ptr<bundle::SoundClip> clip) {
    // Setting the same clip again leaves its playback alone. A different one goes through stop(),
    // which also ends the extras and clears a start time, so setTime() belongs after setClip().
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void SoundSource::setVolume(float volume) {
    volume_ = std::clamp(finiteOr(volume, 0), 0.0f, 1.0f);
    if (voice_) voice_->setGain(volume_);
    // Each extra keeps its own scale: volume 0.5 with scale 0.4 gives gain 0.2.
    for (auto& extra : extras_) extra.voice->setGain(volume_ * extra.volumeScale);
}

void SoundSource::setPitch(float pitch) {
    pitch_ = std::clamp(finiteOr(pitch, 1), minPitch, maxPitch);
    if (voice_) voice_->setPitch(pitch_);
    for (auto& extra : extras_) extra.voice->setPitch(pitch_);
}

void SoundSource::setLoop(bool loop) {
    loop_ = loop;
    if (voice_) voice_->setLooping(loop_);
}

void SoundSource::applySettings(Voice& voice, float volumeScale, bool looping) const {
    voice.setGain(volume_ * volumeScale);
    voice.setPitch(pitch_);
    voice.setLooping(looping);
}

// ---- position and state ----

double SoundSource::clipLength() const { return clip_ && clip_->alive() ? clip_->lengthSeconds() : 0; }

double SoundSource::time() const {
    if (voice_ && voice_->hasClip()) {
        const Voice::State state = voice_->state();
        if (state == Voice::State::Playing || state == Voice::State::Paused) {
            return static_cast<double>(voice_->sampleOffset()) / voice_->frequency();
        }
    }
    return startAt_;
}

void SoundSource::setTime(double seconds) {
    // Without a living clip the length is 0, so every requested time becomes 0.
    const double at = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, clipLength());
    if (voice_ && voice_->hasClip() && (playing() || paused())) {
        seek(*voice_, at);
        return;
    }
    startAt_ = at;
}

void SoundSource::seek(Voice& voice, double seconds) {
    const auto frame = static_cast<std::int64_t>(seconds * voice.frequency());
    // The end of the clip is not a frame that can play, so the last frame is the limit: 2 s into a
    // clip of 88200 frames at 44100 Hz asks for frame 88200 and gets 88199.
    voice.setSampleOffset(std::min(frame, std::max<std::int64_t>(0, voice.frames() - 1)));
}

SoundSource::LoadedClip SoundSource::load(const std::shared_ptr<bundle::SoundClip>& clip) const {
    // Long clips (music) stream through the voice; short ones share one buffer decoded whole.
    if (ClipStream::suits(*clip)) return {nullptr, device().streamFor(clip)};
    return {device().bufferFor(clip), nullptr};
}

// Moves the clip out of this object, so it can be put on one voice only.
void SoundSource::LoadedClip::putOn(Voice& voice) {
    if (stream) {
        voice.setStream(std::move(stream));
    } else {
        voice.setBuffer(std::move(buffer));
    }
}

bool SoundSource::playing() const { return voice_ && voice_->state() == Voice::State::Playing; }

// paused_ can also be set when only extras were paused, so the main voice's own state has to
// agree.
bool SoundSource::paused() const { return paused_ && voice_ && voice_->state() == Voice::State::Paused; }

// ---- playing ----

bool SoundSource::canPlay(const char* what) const {
    if (enabledAndActive()) return true;
    engine::Log::warning("SoundSource on '" + name() + "' is inactive and does not " + what);
    return false;
}

void SoundSource::play() {
    if (!canPlay("play")) return;
    if (!clip_ || !clip_->alive()) {
        stop();
        return;
    }
    // Loading comes before taking a voice: if it throws, no voice has been borrowed and a clip
    // already playing goes on.
    LoadedClip loaded = load(clip_);
    // A voice still held is used again, so restarting a clip works even when the pool has none
    // left.
    if (!voice_) voice_ = device().acquireVoice();
    loaded.putOn(*voice_);  // also stops and rewinds a voice that plays
    applySettings(*voice_, 1, loop_);
    // Seeking needs the clip on the voice, since the rate and length come from it, and putting a
    // clip on rewinds the voice.
    if (startAt_ > 0) seek(*voice_, startAt_);
    startAt_ = 0;
    paused_ = false;
    voice_->play();
}

void SoundSource::stop() {
    // Destroying a voice stops it and returns its source to the pool.
    voice_.reset();
    extras_.clear();
    paused_ = false;
    startAt_ = 0;
}

void SoundSource::pause() {
    if (!playing() && extras_.empty()) return;
    if (voice_) voice_->pause();
    for (auto& extra : extras_) extra.voice->pause();
    paused_ = true;
}

void SoundSource::resume() {
    if (!paused_) return;
    paused_ = false;
    if (voice_ && voice_->state() == Voice::State::Paused) voice_->play();
    for (auto& extra : extras_) {
        // An extra that ended before the pause is Stopped, and play() would start it over, so only
        // paused ones go on.
        if (extra.voice->state() == Voice::State::Paused) extra.voice->play();
    }
}

void SoundSource::playOnce(std::shared_ptr<bundle::SoundClip> clip, float volumeScale) {
    // The clip is tested first, so a missing or dead clip is passed over without the inactive
    // warning.
    if (!clip || !clip->alive() || !canPlay("play a clip once")) return;
    LoadedClip loaded = load(clip);
    auto voice = device().acquireVoice();
    loaded.putOn(*voice);
    const float scale = std::max(0.0f, finiteOr(volumeScale, 0));
    applySettings(*voice, scale, false);
    voice->play();
    extras_.push_back({std::move(voice), scale});
}

// ---- life ----

void SoundSource::onActivate() {
    if (!playAtStart_) return;
    // A full voice pool or an unplayable clip is logged here, so the exception does not leave the
    // activation.
    try {
        play();
    } catch (const std::exception& e) {
        engine::Log::error("SoundSource on '" + name() + "' cannot play: " + e.what());
    }
}

void SoundSource::onDeactivate() { stop(); }

void SoundSource::onDestroy() { stop(); }

void SoundSource::update() {
    // A clip destroyed with its bundle stops sounding; a clip that has played to its end gives its
    // voice back for others.
    if (clip_ && !clip_->alive()) stop();
    // Paused voices are kept, and a stream that merely ran dry still reports Playing, so neither
    // is given back early.
    if (voice_ && voice_->state() == Voice::State::Stopped) voice_.reset();
    std::erase_if(extras_, [](const ExtraVoice& extra) { return extra.voice->state() == Voice::State::Stopped; });
}

} // namespace audio
