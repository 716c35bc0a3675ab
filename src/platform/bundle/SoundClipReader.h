#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/SoundClip.h"

namespace bundle {

// Decodes a clip's samples piece by piece from any position, as 16-bit interleaved samples: a
// player reads the whole clip through it, or streams a long one a little at a time. Each reader
// has its own position; the clip's bytes stay alive while it reads them.
class SoundClipReader {
public:
    struct Format {
        int channels = 0;
        int frequency = 0;
        std::int64_t frames = 0;  // sample frames, one sample per channel each: what decodes
        // What a damaged or cut file lost, one text each naming the clip; none for a whole file.
        std::vector<std::string> losses;
    };
    // The format a clip's header gives. Throws std::runtime_error naming the asset and the reason
    // when the bytes are not a sound that can be played. An Ogg file cut inside its last page is
    // mended in `bytes` (its whole packets kept); a damaged one is decoded once to learn how much
    // of it plays.
    static Format readFormat(const std::string& name, std::string& bytes, SoundClip::Encoding encoding);

    // Opens the clip at its start. Throws std::runtime_error naming the clip when its bytes do not
    // decode or its samples are of a width that is not supported.
    explicit SoundClipReader(std::shared_ptr<const SoundClip> clip);
    ~SoundClipReader();
    SoundClipReader(const SoundClipReader&) = delete;
    SoundClipReader& operator=(const SoundClipReader&) = delete;

    int channels() const { return clip_->channels(); }
    // The sample frame the next read starts at.
    std::int64_t position() const { return position_; }
    // Moves to a sample frame (clamped to the clip); the next read starts exactly there.
    void seek(std::int64_t frame);
    // Decodes up to `frames` sample frames into `out` (channels() samples each) and returns how
    // many it wrote: fewer only at the clip's end, 0 from then on. Throws std::runtime_error naming
    // the clip when its stream is damaged.
    std::size_t read(std::int16_t* out, std::size_t frames);

private:
    struct Wav;
    struct Vorbis;
    std::size_t readWav(std::int16_t* out, std::size_t frames);
    std::size_t readVorbis(std::int16_t* out, std::size_t frames);

    std::shared_ptr<const SoundClip> clip_;
    std::unique_ptr<Wav> wav_;
    std::unique_ptr<Vorbis> vorbis_;
    std::int64_t position_ = 0;
};

} // namespace bundle
