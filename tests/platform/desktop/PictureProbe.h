#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/Picture.h"

namespace desktoptest {

using Rgb = std::array<int, 3>;

// The pixel at (x, y) from the top-left is `want`, each channel within `tolerance`.
inline ::testing::AssertionResult pixelIs(const desktop::Picture& p, int x, int y, Rgb want, int tolerance = 2) {
    const auto got = p.at(x, y);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(static_cast<int>(got[i]) - want[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is (" << int(got[0]) << ", " << int(got[1]) << ", "
                   << int(got[2]) << "), not (" << want[0] << ", " << want[1] << ", " << want[2] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Where a picture differs from its background: pixels more than 40 away in some channel.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // bounds, inclusive
    std::vector<int> rows;  // ink pixels per row of the region
    // Runs of rows with ink, parted by rows without: the lines of a text.
    int bands() const {
        int n = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] > 0 && (i == 0 || rows[i - 1] == 0)) ++n;
        }
        return n;
    }
};

inline bool isInk(const desktop::Picture& p, int x, int y, Rgb background) {
    const auto c = p.at(x, y);
    for (int i = 0; i < 3; ++i) {
        if (std::abs(static_cast<int>(c[i]) - background[i]) > 40) return true;
    }
    return false;
}

// The ink inside the region [x0, x1) × [y0, y1) (clamped to the picture).
inline Ink inkIn(const desktop::Picture& p, int x0, int y0, int x1, int y1, Rgb background) {
    Ink ink;
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, p.width()), y1 = std::min(y1, p.height());
    for (int y = y0; y < y1; ++y) {
        int row = 0;
        for (int x = x0; x < x1; ++x) {
            if (!isInk(p, x, y, background)) continue;
            ++row;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
        ink.count += row;
        ink.rows.push_back(row);
    }
    return ink;
}

// A PNG of these RGB rows (top first), through the front end's own encoder.
inline std::string pngOf(int width, int height, const std::vector<Rgb>& pixels) {
    std::vector<std::uint8_t> rgba;
    for (const Rgb& c : pixels)
        rgba.insert(rgba.end(), {std::uint8_t(c[0]), std::uint8_t(c[1]), std::uint8_t(c[2]), 255});
    return desktop::Picture(width, height, std::move(rgba)).encodePng();
}

} // namespace desktoptest
