/*
 * Writes a WAV file in two passes over its header: the constructor puts down one with placeholder
 * sizes, write() appends samples and counts frames, and close() goes back to fill in the real
 * sizes from that count. Both headers come from the same function and have the same length, so the
 * second one covers the first exactly and leaves the samples untouched.
 */
#include "platform/audio/WavWriter.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/engine/Log.h"

namespace audio {

namespace {

// RIFF header, "fmt " chunk of 16 bytes, "fact" chunk of 4 bytes, then the "data" chunk.
constexpr std::uint32_t headerBytes = 12 + 8 + 16 + 8 + 4 + 8;
constexpr std::uint32_t unknownSize = 0xFFFFFFFFu;
constexpr std::uint16_t ieeeFloat = 3;

// Appends the lowest `bytes` bytes, least significant first, whatever the machine's byte order:
// 0x1234 in 2 bytes gives 34 12.
void putLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string header(int sampleRate, int channels, std::uint64_t frames, bool sized) {
    const auto frameBytes = static_cast<std::uint32_t>(channels * 4);
    // Fits 32 bits because write() caps the frame count.
    const auto dataBytes = static_cast<std::uint32_t>(frames * frameBytes);
    std::string h = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 100 stereo frames are 800 data bytes, so it
    // reads 56 - 8 + 800 = 848.
    putLe(h, sized ? headerBytes - 8 + dataBytes : unknownSize, 4);
    h += "WAVEfmt ";
    putLe(h, 16, 4);
    putLe(h, ieeeFloat, 2);
    putLe(h, static_cast<std::uint32_t>(channels), 2);
    putLe(h, static_cast<std::uint32_t>(sampleRate), 4);
    putLe(h, static_cast<std::uint32_t>(sampleRate) * frameBytes, 4);
    putLe(h, frameBytes, 2);
    putLe(h, 32, 2);
    h += "fact";
    putLe(h, 4, 4);
    putLe(h, sized ? static_cast<std::uint32_t>(frames) : unknownSize, 4);
    h += "data";
    putLe(h, sized ? dataBytes : unknownSize - headerBytes, 4);
    return h;
}

} // namespace

WavWriter::WavWriter(const std::string& path, int sampleRate, int channels)
    : path_(path), out_(path, std::ios::binary | std::ios::trunc), channels_(channels) {
    if (!out_) throw std::runtime_error("sound output file '" + path + "' cannot be written");
    sampleRate_ = sampleRate;
    const std::string h = header(sampleRate_, channels_, 0, false);
    out_.write(h.data(), static_cast<std::streamsize>(h.size()));
}

WavWriter::~WavWriter() { close(); }

void WavWriter::write(const float* samples, std::size_t sampleFrames) {
    if (!out_.is_open() || full_) return;
    const std::uint64_t frameBytes = static_cast<std::uint64_t>(channels_) * 4;
    // Frames that still fit with the header in a 32-bit size: for stereo, (4294967295 - 56) / 8 =
    // 536870904, less those written. frames_ never passes that limit, so the unsigned subtraction
    // cannot wrap.
    const std::uint64_t room = (std::numeric_limits<std::uint32_t>::max() - headerBytes) / frameBytes - frames_;
    if (sampleFrames > room) {
        engine::Log::warning("sound output file '" + path_ + "' is full (4 GiB); the rest of the sound is not written");
        // The part that fits is still written; full_ then drops later calls, which keeps the
        // warning to one.
        sampleFrames = static_cast<std::size_t>(room);
        full_ = true;
    }
    static_assert(sizeof(float) == 4);
    // WAV samples are little-endian, as floats are on every machine this runs on.
    out_.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(sampleFrames * frameBytes));
    out_.flush();  // what was rendered is in the file also when the run ends without close()
    frames_ += sampleFrames;
}

void WavWriter::close() {
    // The destructor calls this again after an explicit close(), so a closed file must be left
    // alone.
    if (!out_.is_open()) return;
    const std::string h = header(sampleRate_, channels_, frames_, true);
    out_.seekp(0);
    out_.write(h.data(), static_cast<std::streamsize>(h.size()));
    out_.close();
    // The stream keeps its failure state, so this also reports an earlier failed write. It logs
    // and does not throw, as the destructor runs it.
    if (out_.fail()) engine::Log::error("sound output file '" + path_ + "' could not be completed");
}

} // namespace audio
