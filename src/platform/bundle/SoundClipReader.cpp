/*
 * Reads WAV and Ogg Vorbis from bytes in memory, first to learn a clip's format and later to hand
 * out interleaved 16-bit samples piece by piece. The format step comes before the clip exists: it
 * may replace the bytes with a mended copy, and its frame count becomes the clip's length. A
 * reader then parses or opens those same bytes again and keeps a position in frames, which reading
 * and seeking hold within that length. For Vorbis the decoder has a position of its own, which
 * must move together with the reader's.
 */
#include "platform/bundle/SoundClipReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/bundle/OggVorbisScan.h"

namespace bundle {

namespace {

std::runtime_error notPlayable(const std::string& name, const std::string& why) {
    return std::runtime_error("audio clip " + name + " cannot be read: " + why);
}

// Starts at the highest byte and shifts down to the lowest: the bytes 44 AC (hex) give 0xAC44,
// which is 44100. At most 4 bytes fit, and the caller makes sure they lie inside the string.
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

// The chunk must be long enough for the field, which the caller checks first. A sample rate of
// 2^31 or more turns negative here and is refused with the other format values.
int formatField(const std::string& bytes, std::size_t body, FormatField field) {
    return static_cast<int>(readLe(bytes, body + field.at, field.bytes));
}

// ---- Ogg Vorbis read from memory ----

struct MemoryStream {
    // Borrowed: the string must outlive the stream and stay unchanged while a decoder reads from
    // it.
    const std::string* bytes;
    // Stays between 0 and the size, since reads stop at the end and seeks check their target; the
    // subtraction in readStream relies on it.
    std::size_t at = 0;
};

// Follows fread: it returns whole items, and 0 at the end tells the decoder that the stream is
// over.
std::size_t readStream(void* out, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    const std::size_t want = size * count;
    const std::size_t left = s->bytes->size() - s->at;
    const std::size_t n = want < left ? want : left;
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
    return size ? n / size : 0;
}

// SEEK_SET keeps the base at 0. In 1000 bytes, SEEK_END with -100 lands on 900. The end itself is
// a valid target, and a refused seek leaves the position as it was.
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
    // Set after a successful open, so that the destructor clears just what was opened.
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&file);
    }
};

// Opens the stream at its very start: opening a chained file leaves the decoder at the start of
// its last stream, and reading on from there would skip the ones before.
bool openVorbis(MemoryStream& stream, VorbisFile& vf) {
    // There is no close callback, as the bytes belong to someone else. With seek and tell given,
    // vorbisfile treats the stream as seekable, which its total length and seeks by sample need.
    const ov_callbacks callbacks{readStream, seekStream, nullptr, tellStream};
    if (ov_open_callbacks(&stream, &vf.file, nullptr, 0, callbacks) != 0) return false;
    vf.open = true;
    // If seeking to the first sample fails, the byte position is set to the start instead; the
    // open counts as a success either way.
    if (ov_pcm_seek(&vf.file, 0) != 0) ov_raw_seek(&vf.file, 0);
    return true;
}

// The sample frames that decode, gaps of damaged pages left out; at most `limit` (a file of tiny
// packets can promise far more sound than its size, and this runs when a clip loads).
std::int64_t decodableFrames(VorbisFile& vf, int channels, std::int64_t limit) {
    std::vector<char> scratch(1 << 16);
    // Two bytes for each 16-bit sample: a stereo frame takes 4, so a full scratch buffer of 65536
    // bytes holds 16384 frames.
    const std::int64_t bytesPerFrame = 2 * static_cast<std::int64_t>(channels);
    std::int64_t bytes = 0;
    for (int section = 0; bytes / bytesPerFrame < limit;) {
        const long got = ov_read(&vf.file, scratch.data(), static_cast<int>(scratch.size()), 0, 2, 1, &section);
        // A hole reports missing data and is no end: the next call goes on behind it.
        if (got == OV_HOLE) continue;
        // The end of the stream or another error stops the count; what decoded before it still
        // counts.
        if (got <= 0) break;
        bytes += got;
    }
    // The last block read may go past the limit.
    return std::min(bytes / bytesPerFrame, limit);
}

// The rate must not be 0. For example, 66150 frames at 44100 give "1.50 s".
std::string seconds(std::int64_t frames, int rate) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / rate);
    return text;
}

// ---- WAV: RIFF chunks, "fmt " before "data" ----

struct WavLayout {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
    // Counted from the start of the file, not of the chunk.
    std::size_t dataAt = 0;
    std::size_t dataBytes = 0;
};

// Walks the chunks and returns at the first "data" chunk, once the format values agree. Callers
// may therefore divide by blockAlign and channels without testing them again.
WavLayout readWavLayout(const std::string& name, const std::string& bytes) {
    // "WAVE" stands at byte 8 because the file header begins like a chunk, with a 4-byte id and a
    // 4-byte size.
    if (bytes.size() < kRiffHeaderBytes || bytes.compare(0, kChunkIdBytes, "RIFF") != 0 ||
        bytes.compare(kChunkHeaderBytes, kChunkIdBytes, "WAVE") != 0) {
        throw notPlayable(name, "no RIFF/WAVE header");
    }
    WavLayout w;
    bool haveFormat = false;
    std::size_t at = kRiffHeaderBytes;
    // A whole chunk header must fit, which also keeps body within the file, so that the
    // subtractions below cannot wrap. Fewer than 8 bytes left over end the search.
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
            // The extensible form keeps the real tag in its sub-format. A chunk too short to hold
            // it keeps 0xFFFE and is refused at the "data" chunk.
            if (w.format == kExtensibleFormat && size >= kExtensibleFormatBytes)
                w.format = formatField(bytes, body, kSubFormatTag);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) throw notPlayable(name, "data before format");
            if (w.format != kPcmFormat && w.format != kFloatFormat) {
                throw notPlayable(name, "format " + std::to_string(w.format) + " is not PCM");
            }
            // Bits are rounded up to whole bytes: 24-bit stereo needs a blockAlign of 2 * 3 = 6,
            // and 12-bit samples take 2 bytes each.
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
            // Copied rather than cast, because a sample may start at any byte offset.
            float f;
            std::memcpy(&f, p, 4);
            return f;
        }
        // Meant for a width of 8; the reader's constructor refuses float widths other than 4 and
        // 8.
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    // 0 becomes -1, 128 becomes 0 and 255 becomes about 0.99.
    if (bytesPerSample == 1) return (static_cast<int>(u[0]) - 128) / 128.0;
    std::uint32_t raw = 0;
    for (int i = bytesPerSample - 1; i >= 0; --i) raw = (raw << 8) | u[i];
    // Moves the sample's sign bit to bit 31. For 3 bytes the shift is 8, so 0x800000 becomes
    // 0x80000000, which reads as -1. A width above 4 would make the shift negative.
    const int shift = 32 - 8 * bytesPerSample;
    const auto value = static_cast<std::int32_t>(raw << shift);  // sign-extends through the top bits
    return value / 2147483648.0;
}

std::int16_t toInt16(double v) {
    // NaN fails both limit tests below and would reach the cast, where the result is undefined.
    if (!(v == v)) return 0;  // NaN
    const double scaled = v * 32768.0;
    // 0.5 gives 16384, while 1.0 scales to 32768 and is held at 32767. Floats beyond full scale
    // are clipped the same way, and fractions are cut toward zero.
    return static_cast<std::int16_t>(scaled >= 32767.0 ? 32767 : scaled <= -32768.0 ? -32768 : scaled);
}

constexpr int kMaxIntegerBytes = 4;
constexpr std::size_t kVorbisReadBytes = 1 << 16;

} // namespace

// ---- formats ----

SoundClipReader::Format SoundClipReader::readFormat(const std::string& name, std::string& bytes,
                                                    SoundClip::Encoding encoding) {
    if (encoding == SoundClip::Encoding::Wav) {
        const WavLayout w = readWavLayout(name, bytes);
        // An incomplete last frame is dropped: 1002 bytes with a blockAlign of 4 give 250 frames.
        // Sample widths are checked when a reader is made, not here.
        const auto frames = static_cast<std::int64_t>(w.dataBytes / static_cast<std::size_t>(w.blockAlign));
        return {w.channels, w.rate, frames, {}};
    }
    // The scan runs inside a lambda so that its errors can be rethrown with the clip's name while
    // the result stays const.
    const OggVorbisScan scan = [&] {
        try {
            return OggVorbisScan(bytes);
        } catch (const std::runtime_error& e) {
            throw notPlayable(name, e.what());
        }
    }();
    // Without a mended copy the scan returns the very string it was given, so equal addresses mean
    // nothing changed. The replacement must come before the decoder opens the bytes, and it
    // reaches the caller, whose clip then keeps what was measured here.
    if (const std::string& mended = scan.bytesToDecode(bytes); &mended != &bytes) bytes = mended;
    Format format;
    {
        MemoryStream stream{&bytes};
        VorbisFile vf;
        if (!openVorbis(stream, vf)) throw notPlayable(name, "its Vorbis stream does not open");
        // -1 asks for the current stream, which speaks for all of them because the scan refuses
        // chains whose format changes.
        if (const vorbis_info* info = ov_info(&vf.file, -1)) {
            format.channels = info->channels;
            format.frequency = static_cast<int>(info->rate);
        }
        // -1 adds up all chained streams. An error comes back as a negative number and is caught
        // by the test below.
        format.frames = ov_pcm_total(&vf.file, -1);
        if (format.channels <= 0 || format.frequency <= 0 || format.frames < 0) {
            throw notPlayable(name, "no length or format");
        }
        if (scan.damaged()) {
            // The sample limit counts every channel, so stereo may have 2^27 / 2 = 67108864
            // frames. The total above would include sound that is missing; decoding counts what
            // really plays.
            const auto most = static_cast<std::int64_t>(SoundClip::maxDecodedSamples) / format.channels;
            format.frames = decodableFrames(vf, format.channels, most);
        }
    }
    const int rate = format.frequency;
    if (scan.cut()) {
        format.losses.push_back("audio clip " + name + " is cut short: its stream stops without its end after " +
                                seconds(format.frames, rate) +
                                (scan.keptPackets() > 0 ? " (the whole packets of its broken last page kept)" : "") +
                                "; what followed is lost");
    }
    if (scan.damaged()) {
        const std::int64_t pages = scan.lostPages();
        // With no page lost, the damage must be skipped bytes, since damaged() needs one or the
        // other.
        const std::string what = pages == 1 ? std::string("1 of its pages is missing or broken")
                                 : pages > 1 ? std::to_string(pages) + " of its pages are missing or broken"
                                             : std::to_string(scan.skippedBytes()) + " of its bytes are no page";
        // If the pages give 441000 frames at 44100 and 396900 decode, the warning says 9.00 s of
        // 10.00 s play and 1.00 s is lost. More frames than the pages give count as no loss.
        const std::int64_t lost = std::max<std::int64_t>(0, scan.pageSamples() - format.frames);
        format.losses.push_back("audio clip " + name + " is damaged: " + what + "; it plays " +
                                seconds(format.frames, rate) + " of the " + seconds(scan.pageSamples(), rate) +
                                " its pages give, " + seconds(lost, rate) + " are lost");
    }
    return format;
}

// ---- reading ----

struct SoundClipReader::Wav {
    WavLayout layout;
    int width = 0;  // bytes per stored sample
    bool isFloat = false;
};

// The decoder keeps a pointer to the stream, so the two live together on the heap at a fixed
// address. Members are destroyed in reverse order, which clears the decoder while its stream still
// exists.
struct SoundClipReader::Vorbis {
    MemoryStream stream;
    VorbisFile file;
};

// Sets exactly one of wav_ and vorbis_ or throws; read chooses its path by that. Holding the clip
// keeps alive the bytes that the Vorbis stream points into.
SoundClipReader::SoundClipReader(std::shared_ptr<const SoundClip> clip) : clip_(std::move(clip)) {
    if (clip_->encoding() == SoundClip::Encoding::Wav) {
        auto wav = std::make_unique<Wav>();
        wav->layout = readWavLayout(clip_->name(), clip_->data());
        // Divides evenly, because the layout check ties blockAlign to the channels: 6 bytes over 2
        // channels give 3.
        wav->width = wav->layout.blockAlign / wav->layout.channels;
        wav->isFloat = wav->layout.format == kFloatFormat;
        if ((wav->isFloat && wav->width != 4 && wav->width != 8) || (!wav->isFloat && wav->width > kMaxIntegerBytes)) {
            throw notPlayable(clip_->name(), std::to_string(wav->layout.bits) + "-bit samples are not supported");
        }
        wav_ = std::move(wav);
        return;
    }
    auto vorbis = std::make_unique<Vorbis>();
    vorbis->stream.bytes = &clip_->data();
    if (!openVorbis(vorbis->stream, vorbis->file)) throw notPlayable(clip_->name(), "its Vorbis stream does not open");
    vorbis_ = std::move(vorbis);
}

// Defined here, where Wav and Vorbis are complete types and can be deleted.
SoundClipReader::~SoundClipReader() = default;

void SoundClipReader::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, clip_->samples());
    // WAV needs no more than the new position, from which readWav works out its offset. For
    // Vorbis, a seek to the current frame is skipped, as the decoder is already there.
    if (vorbis_ && frame != position_) {
        // The header's length may promise more than the stream holds: a seek past what is there
        // reads as the end.
        if (ov_pcm_seek(&vorbis_->file.file, static_cast<ogg_int64_t>(frame)) != 0) {
            // At the clip's length, read returns 0 until a later seek goes back.
            position_ = clip_->samples();
            return;
        }
    }
    position_ = frame;
}

// Returns frames, not samples, and `out` needs room for frames times channels. The count is held
// to what is left of the clip; Vorbis may give fewer, and the position moves by what really came.
std::size_t SoundClipReader::read(std::int16_t* out, std::size_t frames) {
    const auto left = static_cast<std::size_t>(std::max<std::int64_t>(0, clip_->samples() - position_));
    frames = std::min(frames, left);
    if (frames == 0) return 0;
    const std::size_t got = wav_ ? readWav(out, frames) : readVorbis(out, frames);
    position_ += static_cast<std::int64_t>(got);
    return got;
}

std::size_t SoundClipReader::readWav(std::int16_t* out, std::size_t frames) {
    const Wav& w = *wav_;
    const auto channels = static_cast<std::size_t>(w.layout.channels);
    const std::size_t count = frames * channels;
    // Frame 100 with a blockAlign of 4 starts 400 bytes into the data. This stays inside the chunk
    // as long as the clip's length is the one readFormat counted.
    const char* p = clip_->data().data() + w.layout.dataAt +
                    static_cast<std::size_t>(position_) * static_cast<std::size_t>(w.layout.blockAlign);
    for (std::size_t i = 0; i < count; ++i, p += w.width) {
        // 16-bit integers are put together directly from their two bytes, with no detour through
        // double.
        if (!w.isFloat && w.width == 2) {
            out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                                                          (static_cast<unsigned char>(p[1]) << 8)));
        } else {
            out[i] = toInt16(wavSample(p, w.width, w.isFloat));
        }
    }
    return frames;
}

std::size_t SoundClipReader::readVorbis(std::int16_t* out, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(clip_->channels());
    const std::size_t count = frames * channels;
    std::size_t filled = 0;
    while (filled < count) {
        int section = 0;
        // ov_read counts in bytes, two per sample, so the room is what is still wanted, capped at
        // 65536 bytes a call. It may return less, hence the loop.
        const auto room = static_cast<int>(std::min<std::size_t>((count - filled) * 2, kVorbisReadBytes));
        const long got = ov_read(&vorbis_->file.file, reinterpret_cast<char*>(out + filled), room, 0, 2, 1, &section);
        if (got == OV_HOLE) continue;  // a gap in the stream: the decoder goes on after it
        if (got < 0) throw notPlayable(clip_->name(), "the Vorbis stream is damaged");
        if (got == 0) break;  // a stream shorter than its header says ends early
        // Bytes become samples across all channels: 4096 bytes are 2048 samples, or 1024 stereo
        // frames.
        filled += static_cast<std::size_t>(got) / 2;
    }
    return filled / channels;
}

} // namespace bundle
