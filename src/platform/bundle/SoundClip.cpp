#include "platform/bundle/SoundClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace bundle {

namespace {

std::runtime_error notPlayable(const std::string& name, const std::string& why) {
    return std::runtime_error("audio clip " + name + " cannot be read: " + why);
}

std::uint32_t readLe(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// ---- the WAV layout ----

// The file header: "RIFF", the file's size, "WAVE"; then chunks, each an id and a size (4 bytes
// each) before its body.
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkIdBytes = 4;
constexpr std::size_t kChunkHeaderBytes = 8;

// A field of the "fmt " chunk's body: where it is and how many bytes it takes (little-endian).
struct FormatField {
    std::size_t at;
    int bytes;
};
constexpr FormatField kFormatTag{0, 2};
constexpr FormatField kChannels{2, 2};
constexpr FormatField kSampleRate{4, 4};
constexpr FormatField kBlockAlign{12, 2};
constexpr FormatField kBitsPerSample{14, 2};
constexpr FormatField kSubFormatTag{24, 2};       // in the extensible form only
constexpr std::size_t kFormatBytes = 16;          // up to the bits per sample
constexpr std::size_t kExtensibleFormatBytes = 26;  // up to the sub-format's tag

constexpr int kPcmFormat = 1;
constexpr int kFloatFormat = 3;
constexpr int kExtensibleFormat = 0xFFFE;

int formatField(const std::string& bytes, std::size_t body, FormatField field) {
    return static_cast<int>(readLe(bytes, body + field.at, field.bytes));
}

bool endsWithIgnoringCase(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    }
    return true;
}

// ---- Ogg Vorbis read from memory ----

struct MemoryStream {
    const std::string* bytes;
    std::size_t at = 0;
};

std::size_t readStream(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    const std::size_t want = size * count;
    const std::size_t left = s->bytes->size() - s->at;
    const std::size_t n = want < left ? want : left;
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return size ? n / size : 0;
}

int seekStream(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    const auto size = static_cast<ogg_int64_t>(s->bytes->size());
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(s->at);
    if (whence == SEEK_END) base = size;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    s->at = static_cast<std::size_t>(target);
    return 0;
}

long tellStream(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->at); }

struct VorbisFile {
    OggVorbis_File file{};
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

} // namespace

std::shared_ptr<SoundClip> SoundClip::decode(std::string name, std::string bundleName, std::string bytes) {
    if (endsWithIgnoringCase(name, ".ogg")) return decodeVorbis(std::move(name), std::move(bundleName), std::move(bytes));
    return decodeWav(std::move(name), std::move(bundleName), std::move(bytes));
}

// ---- WAV: RIFF chunks, "fmt " before "data" ----

namespace {

struct WavLayout {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
    std::size_t dataAt = 0;
    std::size_t dataBytes = 0;
};

WavLayout readWavLayout(const std::string& name, const std::string& bytes) {
    if (bytes.size() < kRiffHeaderBytes || bytes.compare(0, kChunkIdBytes, "RIFF") != 0 ||
        bytes.compare(kChunkHeaderBytes, kChunkIdBytes, "WAVE") != 0) {
        throw notPlayable(name, "no RIFF/WAVE header");
    }
    WavLayout w;
    bool haveFormat = false;
    std::size_t at = kRiffHeaderBytes;
    while (at + kChunkHeaderBytes <= bytes.size()) {
        const std::string id = bytes.substr(at, kChunkIdBytes);
        const std::size_t size = readLe(bytes, at + kChunkIdBytes, 4);
        const std::size_t body = at + kChunkHeaderBytes;
        if (size > bytes.size() - body) {
            // Writers that stream may leave the data size unset; take what is there.
            if (id != "data") throw notPlayable(name, "chunk '" + id + "' runs past the end");
        }
        if (id == "fmt ") {
            if (size < kFormatBytes) throw notPlayable(name, "format chunk too short");
            w.format = formatField(bytes, body, kFormatTag);
            w.channels = formatField(bytes, body, kChannels);
            w.rate = formatField(bytes, body, kSampleRate);
            w.blockAlign = formatField(bytes, body, kBlockAlign);
            w.bits = formatField(bytes, body, kBitsPerSample);
            if (w.format == kExtensibleFormat && size >= kExtensibleFormatBytes) w.format = formatField(bytes, body, kSubFormatTag);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) throw notPlayable(name, "data before format");
            if (w.format != kPcmFormat && w.format != kFloatFormat) {
                throw notPlayable(name, "format " + std::to_string(w.format) + " is not PCM");
            }
            if (w.channels <= 0 || w.rate <= 0 || w.blockAlign <= 0 || w.bits <= 0 ||
                w.blockAlign != w.channels * ((w.bits + 7) / 8)) {
                throw notPlayable(name, "inconsistent format values");
            }
            w.dataAt = body;
            w.dataBytes = size < bytes.size() - body ? size : bytes.size() - body;
            return w;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
        if (at < body) break;           // size so large it wrapped
    }
    throw notPlayable(name, haveFormat ? "no data chunk" : "no format chunk");
}

// One stored sample as a value from -1 to 1 (integer PCM is signed, except 8-bit which is offset).
double wavSample(const char* p, int bytesPerSample, bool isFloat) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (isFloat) {
        if (bytesPerSample == 4) {
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    if (bytesPerSample == 1) return (static_cast<int>(u[0]) - 128) / 128.0;
    std::uint32_t raw = 0;
    for (int i = bytesPerSample - 1; i >= 0; --i) raw = (raw << 8) | u[i];
    const int shift = 32 - 8 * bytesPerSample;
    const auto value = static_cast<std::int32_t>(raw << shift);  // sign-extends through the top bits
    return value / 2147483648.0;
}

std::int16_t toInt16(double v) {
    if (!(v == v)) return 0;  // NaN
    const double scaled = v * 32768.0;
    return static_cast<std::int16_t>(scaled >= 32767.0 ? 32767 : scaled <= -32768.0 ? -32768 : scaled);
}

} // namespace

std::shared_ptr<SoundClip> SoundClip::decodeWav(std::string name, std::string bundleName, std::string bytes) {
    const WavLayout w = readWavLayout(name, bytes);
    const auto samples = static_cast<std::int64_t>(w.dataBytes / static_cast<std::size_t>(w.blockAlign));
    return std::make_shared<SoundClip>(std::move(name), std::move(bundleName), Encoding::Wav, w.channels, w.rate, samples,
                                       std::move(bytes));
}

std::vector<std::int16_t> SoundClip::decodeWavSamples() const {
    const WavLayout w = readWavLayout(name(), data_);
    const int width = w.blockAlign / w.channels;
    const bool isFloat = w.format == 3;
    if ((isFloat && width != 4 && width != 8) || (!isFloat && width > 4)) {
        throw notPlayable(name(), std::to_string(w.bits) + "-bit samples are not supported");
    }
    const std::size_t count = w.dataBytes / static_cast<std::size_t>(w.blockAlign) * static_cast<std::size_t>(w.channels);
    std::vector<std::int16_t> out(count);
    const char* p = data_.data() + w.dataAt;
    for (std::size_t i = 0; i < count; ++i, p += width) {
        if (!isFloat && width == 2) {
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                                                          (static_cast<unsigned char>(p[1]) << 8)));
        } else {
            out[i] = toInt16(wavSample(p, width, isFloat));
        }
    }
    return out;
}

// ---- Ogg Vorbis ----

std::shared_ptr<SoundClip> SoundClip::decodeVorbis(std::string name, std::string bundleName, std::string bytes) {
    int channels = 0;
    int rate = 0;
    ogg_int64_t samples = -1;
    {
        MemoryStream stream{&bytes};
        VorbisFile vf;
        const ov_callbacks callbacks{readStream, seekStream, nullptr, tellStream};
        if (ov_open_callbacks(&stream, &vf.file, nullptr, 0, callbacks) != 0) {
            throw notPlayable(name, "no Ogg Vorbis stream");
        }
        vf.open = true;
        if (const vorbis_info* info = ov_info(&vf.file, -1)) {
            channels = info->channels;
            rate = static_cast<int>(info->rate);
        }
        samples = ov_pcm_total(&vf.file, -1);
    }
    if (channels <= 0 || rate <= 0 || samples < 0) throw notPlayable(name, "no length or format");
    return std::make_shared<SoundClip>(std::move(name), std::move(bundleName), Encoding::Vorbis, channels, rate,
                                       static_cast<std::int64_t>(samples), std::move(bytes));
}

std::vector<std::int16_t> SoundClip::decodeVorbisSamples() const {
    MemoryStream stream{&data_};
    VorbisFile vf;
    const ov_callbacks callbacks{readStream, seekStream, nullptr, tellStream};
    if (ov_open_callbacks(&stream, &vf.file, nullptr, 0, callbacks) != 0) throw notPlayable(name(), "no Ogg Vorbis stream");
    vf.open = true;
    const std::size_t count = static_cast<std::size_t>(samples_) * static_cast<std::size_t>(channels_);
    std::vector<std::int16_t> out(count);
    std::size_t filled = 0;
    while (filled < count) {
        int section = 0;
        const auto room = static_cast<int>(std::min<std::size_t>((count - filled) * 2, 1 << 16));
        const long got = ov_read(&vf.file, reinterpret_cast<char*>(out.data() + filled), room, 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream: the decoder goes on after it
        if (got < 0) throw notPlayable(name(), "the Vorbis stream is damaged");
        if (got == 0) break;
        filled += static_cast<std::size_t>(got) / 2;
    }
    out.resize(filled);  // a stream shorter than its header says plays what it has
    return out;
}

std::vector<std::int16_t> SoundClip::decodeSamples() const {
    // The header's length is outside data: check it before it sizes a buffer.
    if (samples_ < 0 || static_cast<std::uint64_t>(samples_) * static_cast<std::uint64_t>(channels_) > maxDecodedSamples) {
        throw notPlayable(name(), "longer than a player decodes whole");
    }
    return encoding_ == Encoding::Wav ? decodeWavSamples() : decodeVorbisSamples();
}

} // namespace bundle
