#pragma once
#include <string>

namespace starter {

// The starter game's pictures and sound, drawn and synthesised by code: PNG and WAV bytes that
// bundletool packs as any artist's files.
class StarterMedia {
public:
    // A five-pointed gold star on transparency, 128 × 128 pixels.
    static std::string starPng();
    // A blue button with rounded corners and a lighter rim, 240 × 90 pixels.
    static std::string buttonPng();
    // A short rising blip: 16-bit mono WAV at 44.1 kHz, 0.15 s.
    static std::string tapWav();
};

} // namespace starter
