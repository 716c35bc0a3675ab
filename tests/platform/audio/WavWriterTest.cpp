/*
 * Writes float samples to WAV files in a temporary folder and reads them back through SoundClip,
 * so writer and reader are checked against each other. A generated ramp with a different slope in
 * each channel makes swapped channels or shifted frames visible. The cases cover a file written in
 * pieces and closed, one read while still open, and one that cannot be created.
 */
#include "platform/audio/WavWriter.h"

#include <gtest/gtest.h>

#include "platform/bundle/SoundClip.h"
#include "platform/engine/FileSystem.h"
#include "support/TempDir.h"

namespace {

std::vector<float> ramp(std::size_t frames) {
    std::vector<float> samples;
    // Dividing by powers of two keeps these values exact in a float.
    for (std::size_t i = 0; i < frames; ++i) samples.insert(samples.end(), {i / 1024.0f, -(i / 2048.0f)});
    return samples;
}

TEST(WavWriterTest, WritesFloatSamplesThatReadBackAsTheyWere) {
    testsupport::TempDir dir;
    const auto samples = ramp(1000);
    audio::WavWriter writer(dir.file("out.wav"), 48000, 2);
    writer.write(samples.data(), 600);
    // The pointer counts single floats and the length counts frames: 600 stereo frames are 1200
    // floats.
    writer.write(samples.data() + 1200, 400);
    writer.close();
    EXPECT_EQ(writer.sampleFrames(), 1000u);

    const auto clip = bundle::SoundClip::decode("out.wav", "", engine::FileSystem::readFile(dir.file("out.wav")));
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->samples(), 1000);
    const auto decoded = clip->decodeSamples();
    ASSERT_EQ(decoded.size(), 2000u);
    EXPECT_EQ(decoded[2 * 512], 16384);       // 0.5
    EXPECT_EQ(decoded[2 * 512 + 1], -8192);   // -0.25
}

TEST(WavWriterTest, AFileNeverClosedStillPlaysWhatItHolds) {
    testsupport::TempDir dir;
    const auto samples = ramp(300);
    std::string unclosed;
    {
        audio::WavWriter writer(dir.file("cut.wav"), 48000, 2);
        writer.write(samples.data(), 300);
        // Must be read inside the block, before the writer's destructor can touch the file.
        unclosed = engine::FileSystem::readFile(dir.file("cut.wav"));  // as a crash would leave it
    }
    const auto clip = bundle::SoundClip::decode("cut.wav", "", unclosed);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->samples(), 300);
    // Frame 256, left: 256 / 1024 = 0.25, times 32768 is 8192.
    EXPECT_EQ(clip->decodeSamples()[2 * 256], 8192);
}

TEST(WavWriterTest, AFolderThatCannotHoldTheFileIsAnError) {
    testsupport::TempDir dir;
    EXPECT_THROW(audio::WavWriter(dir.file("missing/folder/out.wav"), 48000, 2), std::runtime_error);
}

} // namespace
