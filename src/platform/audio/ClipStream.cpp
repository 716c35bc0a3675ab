/*
 * Plays a long clip through a short queue of small OpenAL buffers on one voice's source. topUp
 * recycles the buffers that have played, then decodes further chunks into them until enough frames
 * wait. queued_ mirrors the source's queue in order, which lets position translate OpenAL's offset
 * back to a frame of the clip.
 */
#include "platform/audio/ClipStream.h"

#include <AL/al.h>

#include <stdexcept>
#include <string>

#include "platform/audio/OpenAlContext.h"
#include "platform/bundle/SoundClip.h"
#include "platform/bundle/SoundClipReader.h"

namespace audio {

bool ClipStream::suits(const bundle::SoundClip& clip) { return clip.lengthSeconds() > streamedAboveSeconds; }

ClipStream::ClipStream(std::shared_ptr<const bundle::SoundClip> clip, std::weak_ptr<OpenAlContext> context)
    : context_(std::move(context)),
      channels_(clip->channels()),
      frequency_(clip->frequency()),
      frames_(clip->samples()) {
    if (channels_ != 1 && channels_ != 2) {
        throw std::runtime_error("sound clip " + clip->name() + " has " + std::to_string(channels_) +
                                 " channels; only mono and stereo clips play");
    }
    // The clip is moved away here, so everything needed from it, including its name for the error,
    // is read earlier.
    reader_ = std::make_unique<bundle::SoundClipReader>(std::move(clip));
    scratch_.resize(chunkFrames * static_cast<std::size_t>(channels_));
}

ClipStream::~ClipStream() {
    // The voice took the buffers off its source first; with the device closed they went with it.
    if (contextOpen() && !made_.empty()) alDeleteBuffers(static_cast<ALsizei>(made_.size()), made_.data());
}

void ClipStream::restart(unsigned source, std::int64_t frame) {
    // Detaching comes first: a buffer still attached to a source cannot be refilled, and
    // queueChunk refills whatever is in spare_.
    if (contextOpen()) alSourcei(source, AL_BUFFER, 0);
    for (const Queued& q : queued_) spare_.push_back(q.buffer);
    queued_.clear();
    reader_->seek(frame);
    lap_ = 0;
}

void ClipStream::unqueuePlayed(unsigned source) {
    ALint played = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &played);
    for (; played > 0 && !queued_.empty(); --played) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        // OpenAL unqueues the oldest buffer first, so the front of queued_ is the one just
        // returned.
        spare_.push_back(queued_.front().buffer);
        queued_.pop_front();
    }
}

std::int64_t ClipStream::queuedAhead(unsigned source) const {
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the head of the queue: two chunks of 4096 frames with the offset at
    // 1000 leave 7192 ahead.
    std::int64_t ahead = -static_cast<std::int64_t>(offset);
    for (const Queued& q : queued_) ahead += q.frames;
    return ahead;
}

// True as soon as the end is decoded, even while queued chunks are still to be heard.
bool ClipStream::exhausted() const { return !looping_ && reader_->position() >= frames_; }

bool ClipStream::queuedRoundTheEnd() const { return !queued_.empty() && queued_.back().lap != queued_.front().lap; }

bool ClipStream::queueChunk(unsigned source) {
    // The rewind waits for the next chunk, so no chunk spans the loop point: 10000 frames queue as
    // 4096, 4096 and 1808, then frame 0 with the next lap.
    if (reader_->position() >= frames_ && looping_) {
        reader_->seek(0);
        ++lap_;
    }
    const std::int64_t start = reader_->position();
    const std::size_t got = reader_->read(scratch_.data(), chunkFrames);
    if (got == 0) {
        // A stream shorter than its header says ends here; a loop goes round from it.
        reader_->seek(frames_);
        // True here queues nothing but lets topUp call again, which rewinds; reading nothing from
        // frame 0 means there is nothing to loop.
        return looping_ && start > 0;
    }
    // A buffer is generated only when none is spare; made_ keeps every id for the destructor.
    if (spare_.empty()) {
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) throw std::runtime_error("no OpenAL buffer for a streamed sound clip");
        made_.push_back(buffer);
        spare_.push_back(buffer);
    }
    const unsigned buffer = spare_.back();
    spare_.pop_back();
    const auto bytes = static_cast<ALsizei>(got * static_cast<std::size_t>(channels_) * sizeof(std::int16_t));
    alBufferData(buffer, channels_ == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, scratch_.data(), bytes, frequency_);
    ALuint id = buffer;
    alSourceQueueBuffers(source, 1, &id);
    queued_.push_back({buffer, start, static_cast<std::int64_t>(got), lap_});
    return true;
}

// Whole chunks are queued, so the target may be overshot: 24000 frames from an empty queue take
// six chunks, 24576 frames.
void ClipStream::topUp(unsigned source, std::int64_t aheadFrames) {
    if (!contextOpen()) return;
    unqueuePlayed(source);
    // A clip shorter than one chunk that loops goes round within one top-up: the bound keeps a
    // damaged, empty stream from spinning.
    for (int chunks = 0; queuedAhead(source) < aheadFrames && chunks < 1024; ++chunks) {
        if (!queueChunk(source)) break;
    }
}

std::int64_t ClipStream::position(unsigned source) const {
    if (!contextOpen()) return 0;
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    std::int64_t into = offset;
    // With chunks starting at 4096 and 8192, an offset of 5000 passes the first and lands 904 into
    // the second, at frame 9096.
    for (const Queued& q : queued_) {
        if (into < q.frames) return q.start + into;
        into -= q.frames;
    }
    return reader_->position() >= frames_ ? frames_ : reader_->position();
}

std::size_t ClipStream::bytesHeld() const {
    // Each buffer counts as a full chunk, even if its last fill was shorter.
    const std::size_t chunkBytes = chunkFrames * static_cast<std::size_t>(channels_) * sizeof(std::int16_t);
    return made_.size() * chunkBytes + scratch_.capacity() * sizeof(std::int16_t);
}

} // namespace audio
