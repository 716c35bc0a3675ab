#include "platform/audio/Voice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <cmath>

#include "platform/audio/ClipBuffer.h"
#include "platform/audio/ClipStream.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/VoicePool.h"

namespace audio {

namespace {
// Beyond what a render needs, a stream keeps this many sample frames queued for the resampler,
// which reads a little past the sample it plays.
constexpr std::int64_t resamplerMargin = 256;
// A stream starts with a tenth of a second of output queued.
constexpr std::int64_t firstQueueFrames = SoundDevice::sampleRate / 10;
} // namespace

Voice::Voice(Key, std::weak_ptr<VoicePool> pool, unsigned source) : pool_(std::move(pool)), source_(source) {
    setBuffer(nullptr);
    setGain(1);
    setPitch(1);
    setLooping(false);
}

Voice::~Voice() {
    const auto pool = pool_.lock();
    if (!pool || !pool->contextOpen()) return;
    // The buffers come off before they are let go: OpenAL deletes no buffer a source still holds.
    detach();
    pool->giveBack(source_);
}

bool Voice::usable() const {
    const auto pool = pool_.lock();
    return pool && pool->contextOpen();
}

void Voice::detach() {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    buffer_.reset();
    if (stream_) {
        stream_.reset();
        if (const auto pool = pool_.lock()) pool->forgetStream(this);
    }
    meantToPlay_ = false;
}

void Voice::setDirectChannels(int channels) {
    // Stereo clips go straight to the left and right outputs instead of being placed in space.
    const auto pool = pool_.lock();
    if (pool && pool->directChannels()) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, channels == 2 ? AL_TRUE : AL_FALSE);
}

void Voice::setBuffer(std::shared_ptr<ClipBuffer> buffer) {
    if (!usable()) return;
    detach();
    alSourcei(source_, AL_BUFFER, buffer ? static_cast<ALint>(buffer->id()) : 0);
    alSourcei(source_, AL_LOOPING, looping_ ? AL_TRUE : AL_FALSE);
    setDirectChannels(buffer ? buffer->channels() : 0);
    buffer_ = std::move(buffer);
}

void Voice::setStream(std::unique_ptr<ClipStream> stream) {
    if (!usable()) return;
    detach();
    if (!stream) return;
    // The queue itself never loops: the stream goes round the clip by decoding its start again.
    alSourcei(source_, AL_LOOPING, AL_FALSE);
    setDirectChannels(stream->channels());
    stream->setLooping(looping_);
    stream_ = std::move(stream);
    pool_.lock()->rememberStream(this);
}

int Voice::frequency() const { return buffer_ ? buffer_->frequency() : stream_ ? stream_->frequency() : 0; }

std::int64_t Voice::frames() const { return buffer_ ? buffer_->frames() : stream_ ? stream_->frames() : 0; }

std::size_t Voice::streamedBytes() const { return stream_ ? stream_->bytesHeld() : 0; }

void Voice::setGain(float gain) {
    if (usable()) alSourcef(source_, AL_GAIN, gain);
}

void Voice::setPitch(float pitch) {
    pitch_ = pitch;
    if (usable()) alSourcef(source_, AL_PITCH, pitch);
}

void Voice::setLooping(bool looping) {
    looping_ = looping;
    if (!usable()) return;
    if (stream_) {
        const bool wentRound = stream_->queuedRoundTheEnd();
        stream_->setLooping(looping);
        // The start queued behind the end must not be heard: the queue is made again from here.
        if (!looping && wentRound) setSampleOffset(sampleOffset());
    } else {
        alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
}

void Voice::refill(std::int64_t outputFrames) {
    if (!stream_ || !usable()) return;
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PAUSED || (state == AL_STOPPED && !meantToPlay_)) return;
    topUpStream(outputFrames);
    // The output ran past what was queued (a long frame in real time): play on from what is there.
    if (state == AL_STOPPED && !stream_->exhausted()) alSourcePlay(source_);
}

void Voice::topUpStream(std::int64_t outputFrames) {
    const double clipFrames =
        static_cast<double>(outputFrames) * pitch_ * stream_->frequency() / SoundDevice::sampleRate;
    stream_->topUp(source_, static_cast<std::int64_t>(std::ceil(clipFrames)) + resamplerMargin);
}

void Voice::play() {
    if (!usable() || !hasClip()) return;
    if (stream_) {
        meantToPlay_ = true;
        ALint state = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return;
        // Enough for the first renders; the device tops the queue up from then on.
        if (state != AL_PAUSED) topUpStream(firstQueueFrames);
    }
    alSourcePlay(source_);
}

void Voice::pause() {
    if (usable()) alSourcePause(source_);
}

void Voice::stop() {
    meantToPlay_ = false;
    if (usable()) alSourceStop(source_);
}

Voice::State Voice::state() const {
    if (!usable()) return State::Stopped;
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING: return State::Playing;
    case AL_PAUSED: return State::Paused;
    case AL_STOPPED:
        // A stream that ran dry before its end is refilled and played on at the next top-up.
        return stream_ && meantToPlay_ && !stream_->exhausted() ? State::Playing : State::Stopped;
    default: return State::Idle;
    }
}

std::int64_t Voice::sampleOffset() const {
    if (!usable()) return 0;
    if (stream_) return state() == State::Stopped ? 0 : stream_->position(source_);
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void Voice::setSampleOffset(std::int64_t frames) {
    if (!usable()) return;
    if (!stream_) {
        alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frames));
        return;
    }
    // A stream seeks by decoding from the new place into a fresh queue.
    const State was = state();
    alSourceStop(source_);
    stream_->restart(source_, frames);
    if (was == State::Playing || was == State::Paused) {
        play();
        if (was == State::Paused) alSourcePause(source_);
    }
}

} // namespace audio
