#pragma once
#include <cstdint>
#include <string>

namespace testmedia {

// Small media files made on the spot, so tests and benchmarks need no binary fixtures.

// An RGBA PNG of this size, every pixel of the given colour.
std::string png(int width, int height, std::uint32_t rgba = 0xff8040ffu);
// A 16-bit PCM WAV of silence.
std::string wav(int channels, int frequency, int frames);
// An Ogg Vorbis stream of a quiet tone (libvorbisenc).
std::string ogg(int channels, int frequency, int frames);
// A TrueType file holding only a name table whose family name (Windows, English) is `family`;
// enough for what the toolkit reads, not for drawing glyphs.
std::string font(const std::string& family);

} // namespace testmedia
