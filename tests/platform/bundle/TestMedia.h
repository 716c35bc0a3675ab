#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testmedia {

// Small media files made on the spot, so tests and benchmarks need no binary fixtures.

// An RGBA PNG of this size, every pixel of the given colour.
std::string png(int width, int height, std::uint32_t rgba = 0xff8040ffu);
// A JPEG of one colour (0xRRGGBB), at a high quality.
std::string jpeg(int width, int height, std::uint32_t rgb = 0x2060c0u);
// A 16-bit PCM WAV of silence.
std::string wav(int channels, int frequency, int frames);
// A 16-bit PCM WAV of these interleaved samples.
std::string wav(int channels, int frequency, const std::vector<std::int16_t>& samples);
// An Ogg Vorbis stream of a quiet tone (libvorbisenc), with the given stream serial number (two
// of them with different numbers, one after the other, make a chained file).
std::string ogg(int channels, int frequency, int frames, int serial = 1);
// A TrueType file holding only a name table whose family name (Windows, English) is `family`;
// enough for what the toolkit reads, not for drawing glyphs.
std::string font(const std::string& family);

} // namespace testmedia
