#include "platform/bundle/SoundClip.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

#include "platform/bundle/SoundClipReader.h"
#include "platform/engine/Log.h"

namespace bundle {

namespace {

bool endsWithIgnoringCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    }
    return true;
}

} // namespace

std::shared_ptr<SoundClip> SoundClip::decode(std::string name, std::string bundleName, std::string bytes) {
    const Encoding encoding = endsWithIgnoringCase(name, ".ogg") ? Encoding::Vorbis : Encoding::Wav;
    const SoundClipReader::Format format = SoundClipReader::readFormat(name, bytes, encoding);
    for (const std::string& loss : format.losses) engine::Log::warning(loss);
    return std::make_shared<SoundClip>(std::move(name), std::move(bundleName), encoding, format.channels,
                                       format.frequency, format.frames, std::move(bytes));
}

std::vector<std::int16_t> SoundClip::decodeSamples() const {
    // The header's length is outside data: check it before it sizes a buffer.
    if (samples_ < 0 ||
        static_cast<std::uint64_t>(samples_) * static_cast<std::uint64_t>(channels_) > maxDecodedSamples) {
        throw std::runtime_error("audio clip " + name() + " cannot be read: longer than a player decodes whole");
    }
    // The reader keeps the clip alive while it reads; this clip outlives the call, so it is lent
    // without being owned.
    SoundClipReader reader(std::shared_ptr<const SoundClip>(std::shared_ptr<const SoundClip>{}, this));
    std::vector<std::int16_t> out(static_cast<std::size_t>(samples_) * static_cast<std::size_t>(channels_));
    const std::size_t frames = reader.read(out.data(), static_cast<std::size_t>(samples_));
    out.resize(frames * static_cast<std::size_t>(channels_)); // a stream shorter than its header says plays what it has
    return out;
}

} // namespace bundle
