#pragma once
#include <cstdint>
#include <fstream>
#include <string>

namespace audio {

// Writes rendered sound to a WAV file: 32-bit float samples, interleaved. The sizes in the header
// are written at close(); until then they read as "to the end of the file", so a file cut short
// by a crash still plays what it holds.
class WavWriter {
public:
    // Creates (or replaces) the file; throws std::runtime_error when it cannot be written.
    WavWriter(const std::string& path, int sampleRate, int channels);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Appends sample frames (`channels` floats each) and flushes them to the file. Past 4 GiB of samples,
    // which a WAV header cannot count, the rest is dropped with one warning.
    void write(const float* samples, std::size_t sampleFrames);
    // Writes the header's sizes and closes the file; later writes are dropped. A second call does nothing.
    void close();
    std::uint64_t sampleFrames() const { return frames_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::ofstream out_;
    int sampleRate_ = 0;
    int channels_;
    std::uint64_t frames_ = 0;
    bool full_ = false;
};

} // namespace audio
