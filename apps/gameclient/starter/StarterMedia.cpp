/*
 * Computes the starter game's two pictures and its sound, and returns them as complete file
 * contents in memory. The pictures share drawPng, which asks a shape function about sample points
 * and turns the hits into colour and alpha; the star supplies a polygon test, the button two
 * rounded rectangles. The sound is built sample by sample and then put behind a hand-made WAV
 * header, with putLittleEndian writing the numbers of both.
 */
#include "starter/StarterMedia.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/render/Texture.h"

namespace starter {

namespace {

// Coverage of a pixel by a shape, from 4 × 4 samples: edges come out smooth.
using Inside = std::function<bool(double x, double y)>;

std::string drawPng(int width, int height, engine::Color color, const Inside& inside,
                    const Inside& rim = {}, engine::Color rimColor = {}) {
    render::Texture picture("starter", width, height);
    constexpr int samples = 4;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int in = 0;
            int onRim = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit in the middle of their cells: across pixel 0 they fall at 0.125,
                    // 0.375, 0.625 and 0.875.
                    const double px = x + (sx + 0.5) / samples;
                    const double py = y + (sy + 0.5) / samples;
                    // Rim samples count only when they are inside the shape too, which keeps the
                    // share below between 0 and 1.
                    if (!inside(px, py)) continue;
                    ++in;
                    if (rim && rim(px, py)) ++onRim;
                }
            }
            // Leaves untouched pixels as the new texture has them, and keeps the division below
            // from dividing by zero.
            if (in == 0) continue;
            // The rim's share is taken of the covered samples, not of all 16, so the colour does
            // not depend on the coverage. With 8 samples in and 2 of them on the rim, the share is
            // 0.25 and the alpha 8 / 16 = 0.5.
            const float share = static_cast<float>(onRim) / static_cast<float>(in);
            engine::Color c{color.r + (rimColor.r - color.r) * share, color.g + (rimColor.g - color.g) * share,
                            color.b + (rimColor.b - color.b) * share, 1};
            c.a = static_cast<float>(in) / (samples * samples);
            picture.setPixel(x, y, c);
        }
    }
    return picture.encodePng();
}

// Whether (x, y) lies inside the polygon (even-odd rule).
bool insidePolygon(const std::vector<std::pair<double, double>>& points, double x, double y) {
    bool inside = false;
    // j trails i by one point and starts at the last, so the edge that closes the polygon is
    // tested too.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        // The first test holds only for edges whose ends lie on different sides of y, so yj - yi
        // is never zero in the division. Each such edge to the right of the point flips the
        // answer.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Inside a rectangle with rounded corners of `radius`, `inset` pixels in from the picture's edge.
bool insideRounded(double x, double y, double width, double height, double radius, double inset) {
    const double left = inset, right = width - inset, top = inset, bottom = height - inset;
    if (x < left || x > right || y < top || y > bottom) return false;
    // Finds the nearest point of the rectangle that holds the corner circles' centres, so the
    // radius matters only near corners. For the button's outline, (3, 3) clamps to (25, 25), about
    // 31.1 away and beyond the radius of 24, so it is outside. The sides must be at least twice
    // the radius after the inset, or the clamp's bounds would cross.
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return std::hypot(x - cx, y - cy) <= radius;
}

// Writes the low byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string StarterMedia::starPng() {
    constexpr int side = 128;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? 60.0 : 25.0;
        // Steps of 36 degrees alternate between tips and notches. The first point is the tip at
        // (64, 8): the centre is (64, 68) and the outer radius 60.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        points.emplace_back(side / 2.0 + radius * std::cos(angle), side / 2.0 + 4 + radius * std::sin(angle));
    }
    return drawPng(side, side, {1, 0.82f, 0.2f, 1}, [&](double x, double y) { return insidePolygon(points, x, y); });
}

std::string StarterMedia::buttonPng() {
    constexpr int width = 240, height = 90;
    const auto inside = [](double x, double y) { return insideRounded(x, y, width, height, 24, 1); };
    // The rim is what the outline leaves around a smaller rounded rectangle, 5 pixels further in.
    // Its radius is smaller by the same 5, so both share their corner centres (1 + 24 = 6 + 19)
    // and the band keeps its width round the corners.
    const auto rim = [](double x, double y) { return !insideRounded(x, y, width, height, 19, 6); };
    return drawPng(width, height, {0.16f, 0.38f, 0.86f, 1}, inside, rim, {0.55f, 0.72f, 1, 1});
}

std::string StarterMedia::tapWav() {
    constexpr int rate = 44100;
    // Multiplying before dividing keeps the integer result exact: 6615 frames.
    constexpr int frames = rate * 15 / 100;
    std::string samples;
    // Summed frame by frame because the pitch changes all the time; each frame adds the angle for
    // its own frequency.
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        // From 660 Hz up to 1320 Hz, dying away: a soft, bright tap.
        phase += 2 * std::numbers::pi * (660 + 4400 * t) / rate;
        // Rises from 0 to 1 over the first 5 ms, so the sound does not begin with a jump.
        const double attack = std::min(1.0, t / 0.005);
        // The factor 0.6 bounds the value, so the scaled sample stays within about 19660 either
        // way and fits 16 bits.
        const double value = 0.6 * attack * std::exp(-t * 25) * std::sin(phase);
        putLittleEndian(samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value * 32767))), 2);
    }
    std::string wav = "RIFF";
    // This size counts what follows the field: 36 bytes of header and the samples. With 6615
    // frames of two bytes that is 36 + 13230 = 13266.
    putLittleEndian(wav, static_cast<std::uint32_t>(36 + samples.size()), 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2);  // PCM
    putLittleEndian(wav, 1, 2);  // mono
    putLittleEndian(wav, rate, 4);
    // Bytes per second, then bytes per frame, then bits per sample; all three follow from 16-bit
    // mono and must change together with the sample format.
    putLittleEndian(wav, rate * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, static_cast<std::uint32_t>(samples.size()), 4);
    return wav + samples;
}

} // namespace starter
