#include "platform/audio/VoicePool.h"

#include <AL/al.h>

#include "platform/audio/OpenAlContext.h"
#include "platform/audio/Voice.h"

namespace audio {

VoicePool::VoicePool(int capacity, const std::shared_ptr<OpenAlContext>& context)
    : capacity_(capacity < 1 ? 1 : capacity), context_(context), directChannels_(context->directChannels()) {}

VoicePool::~VoicePool() {
    if (contextOpen() && !made_.empty()) alDeleteSources(static_cast<ALsizei>(made_.size()), made_.data());
}

std::unique_ptr<Voice> VoicePool::acquire() {
    if (free_.empty()) {
        if (static_cast<int>(made_.size()) >= capacity_) {
            throw VoicePoolFull("all " + std::to_string(capacity_) + " sound voices are playing");
        }
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) throw std::runtime_error("OpenAL made no sound source");
        // Every source plays at the listener: no position, no distance, no cone.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        made_.push_back(source);
        free_.push_back(source);
    }
    const unsigned source = free_.back();
    free_.pop_back();
    return std::make_unique<Voice>(Voice::Key{}, weak_from_this(), source);
}

void VoicePool::giveBack(unsigned source) { free_.push_back(source); }

void VoicePool::refillStreams(std::int64_t outputFrames) {
    // A refill may stop a voice but lends out or takes back none, so the list holds still.
    for (Voice* voice : streams_) voice->refill(outputFrames);
}

std::size_t VoicePool::streamedBytes() const {
    std::size_t bytes = 0;
    for (const Voice* voice : streams_) bytes += voice->streamedBytes();
    return bytes;
}

} // namespace audio
