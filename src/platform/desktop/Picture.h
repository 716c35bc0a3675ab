#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace desktop {

// A picture of the screen as a person sees it: RGBA pixels, top row first (y down).
class Picture {
public:
    Picture() = default;
    Picture(int width, int height, std::vector<std::uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    // The pixel at column x, row y counted from the top-left corner.
    std::array<std::uint8_t, 4> at(int x, int y) const;

    // The picture as PNG bytes (RGB: the screen has no transparency). Throws std::runtime_error.
    std::string encodePng() const;
    // Writes the PNG through a temporary file in the same folder; throws std::runtime_error naming
    // the file when it cannot be written.
    void writePng(const std::string& path) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

} // namespace desktop
