#include "platform/audio/Voice.h"

#include <AL/al.h>
#include <AL/alext.h>

#include "platform/audio/ClipBuffer.h"
#include "platform/audio/VoicePool.h"

namespace audio {

Voice::Voice(Key, std::weak_ptr<VoicePool> pool, unsigned source) : pool_(std::move(pool)), source_(source) {
    setBuffer(nullptr);
    setGain(1);
    setPitch(1);
    setLooping(false);
}

Voice::~Voice() {
    const auto pool = pool_.lock();
    if (!pool || !pool->contextOpen()) return;
    // The buffer comes off before it is let go: OpenAL deletes no buffer a source still holds.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    buffer_.reset();
    pool->giveBack(source_);
}

bool Voice::usable() const {
    const auto pool = pool_.lock();
    return pool && pool->contextOpen();
}

void Voice::setBuffer(std::shared_ptr<ClipBuffer> buffer) {
    const auto pool = pool_.lock();
    if (!pool || !pool->contextOpen()) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, buffer ? static_cast<ALint>(buffer->id()) : 0);
    // Stereo clips go straight to the left and right outputs instead of being placed in space.
    if (pool->directChannels()) {
        alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, buffer && buffer->channels() == 2 ? AL_TRUE : AL_FALSE);
    }
    buffer_ = std::move(buffer);
}

void Voice::setGain(float gain) {
    if (usable()) alSourcef(source_, AL_GAIN, gain);
}

void Voice::setPitch(float pitch) {
    if (usable()) alSourcef(source_, AL_PITCH, pitch);
}

void Voice::setLooping(bool looping) {
    if (usable()) alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void Voice::play() {
    if (usable() && buffer_) alSourcePlay(source_);
}

void Voice::pause() {
    if (usable()) alSourcePause(source_);
}

void Voice::stop() {
    if (usable()) alSourceStop(source_);
}

Voice::State Voice::state() const {
    if (!usable()) return State::Stopped;
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_PLAYING: return State::Playing;
    case AL_PAUSED: return State::Paused;
    case AL_STOPPED: return State::Stopped;
    default: return State::Idle;
    }
}

std::int64_t Voice::sampleOffset() const {
    if (!usable()) return 0;
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

void Voice::setSampleOffset(std::int64_t frames) {
    if (usable()) alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(frames));
}

} // namespace audio
