/*
 * Turns a whole clip into one OpenAL buffer of 16-bit samples. The checks on channels and size
 * come before the buffer is generated, so a clip refused there leaves nothing to free, and a
 * constructed object has had its upload accepted.
 */
#include "platform/audio/ClipBuffer.h"

#include <AL/al.h>

#include <limits>
#include <stdexcept>

#include "platform/audio/OpenAlContext.h"
#include "platform/bundle/SoundClip.h"

namespace audio {

ClipBuffer::ClipBuffer(const bundle::SoundClip& clip, std::weak_ptr<OpenAlContext> context)
    : context_(std::move(context)), channels_(clip.channels()), frequency_(clip.frequency()) {
    if (channels_ != 1 && channels_ != 2) {
        throw std::runtime_error("sound clip " + clip.name() + " has " + std::to_string(channels_) +
                                 " channels; only mono and stereo clips play");
    }
    const std::vector<std::int16_t> samples = clip.decodeSamples();
    const std::size_t bytes = samples.size() * sizeof(std::int16_t);
    // alBufferData takes its size as a signed ALsizei, so a larger byte count would not survive
    // the cast below.
    if (bytes > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) {
        throw std::runtime_error("sound clip " + clip.name() + " is too long for one buffer");
    }
    frames_ = static_cast<std::int64_t>(samples.size() / static_cast<std::size_t>(channels_));
    // OpenAL keeps an error until it is read; clearing it here stops an earlier call's failure
    // being blamed on alGenBuffers.
    alGetError();
    alGenBuffers(1, &id_);
    if (alGetError() != AL_NO_ERROR) throw std::runtime_error("no OpenAL buffer for sound clip " + clip.name());
    alBufferData(id_, channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(bytes), frequency_);
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        // The destructor does not run when the constructor throws, so the buffer is deleted here.
        alDeleteBuffers(1, &id_);
        throw std::runtime_error("OpenAL refused the samples of sound clip " + clip.name() + " (error " +
                                 std::to_string(error) + ")");
    }
}

ClipBuffer::~ClipBuffer() {
    // With the device closed the buffer went with it.
    if (id_ != 0 && !context_.expired()) alDeleteBuffers(1, &id_);
}

} // namespace audio
