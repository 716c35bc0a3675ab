#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Asset.h"

namespace bundle {

// A sound read from WAV (PCM or float) or Ogg Vorbis: what playback needs to know about it, and
// its encoded bytes for a player that decodes them.
class SoundClip final : public Asset {
public:
    enum class Encoding { Wav, Vorbis };

    // Reads the header of WAV or Ogg bytes (chosen by the name's extension); throws
    // std::runtime_error naming the asset when they are not a sound it can play.
    static std::shared_ptr<SoundClip> decode(std::string name, std::string bundleName, std::string bytes);

    std::string typeName() const override { return "SoundClip"; }
    Encoding encoding() const { return encoding_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Sample frames (one sample per channel each).
    std::int64_t samples() const { return samples_; }
    double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }
    const std::string& data() const { return data_; }
    // Longest clip a player decodes whole: 2^27 samples (about 23 minutes of 48 kHz stereo).
    static constexpr std::size_t maxDecodedSamples = std::size_t{1} << 27;

    // The whole clip as interleaved 16-bit samples (channels() per sample frame), for a player;
    // SoundClipReader reads it piece by piece instead. Throws std::runtime_error naming the clip when its bytes
    // do not decode or it is too long.
    std::vector<std::int16_t> decodeSamples() const;

    SoundClip(std::string name, std::string bundleName, Encoding encoding, int channels, int frequency,
              std::int64_t samples, std::string data)
        : Asset(std::move(name), AssetKind::SoundClip, std::move(bundleName)),
          encoding_(encoding),
          channels_(channels),
          frequency_(frequency),
          samples_(samples),
          data_(std::move(data)) {}

private:
    Encoding encoding_;
    int channels_;
    int frequency_;
    std::int64_t samples_;
    std::string data_;
};

} // namespace bundle
