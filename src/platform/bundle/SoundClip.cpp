#include "platform/bundle/SoundClip.h"

#include <vorbis/vorbisfile.h>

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

std::shared_ptr<SoundClip> SoundClip::decodeWav(std::string name, std::string bundleName, std::string bytes) {
    if (bytes.size() < kRiffHeaderBytes || bytes.compare(0, kChunkIdBytes, "RIFF") != 0 ||
        bytes.compare(kChunkHeaderBytes, kChunkIdBytes, "WAVE") != 0) {
        throw notPlayable(name, "no RIFF/WAVE header");
    }
    int format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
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
            format = formatField(bytes, body, kFormatTag);
            channels = formatField(bytes, body, kChannels);
            rate = formatField(bytes, body, kSampleRate);
            blockAlign = formatField(bytes, body, kBlockAlign);
            bits = formatField(bytes, body, kBitsPerSample);
            if (format == kExtensibleFormat && size >= kExtensibleFormatBytes) {
                format = formatField(bytes, body, kSubFormatTag);
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) throw notPlayable(name, "data before format");
            if (format != kPcmFormat && format != kFloatFormat) {
                throw notPlayable(name, "format " + std::to_string(format) + " is not PCM");
            }
            if (channels <= 0 || rate <= 0 || blockAlign <= 0 || bits <= 0 || blockAlign != channels * ((bits + 7) / 8)) {
                throw notPlayable(name, "inconsistent format values");
            }
            const std::size_t dataBytes = size < bytes.size() - body ? size : bytes.size() - body;
            const auto samples = static_cast<std::int64_t>(dataBytes / static_cast<std::size_t>(blockAlign));
            return std::make_shared<SoundClip>(std::move(name), std::move(bundleName), Encoding::Wav, channels, rate,
                                               samples, std::move(bytes));
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
        if (at < body) break;           // size so large it wrapped
    }
    throw notPlayable(name, haveFormat ? "no data chunk" : "no format chunk");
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

} // namespace bundle
