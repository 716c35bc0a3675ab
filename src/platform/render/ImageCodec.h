#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Pictures in the file formats textures come in: PNG and JPEG read (libpng, libjpeg), PNG written.
// Pixels are RGBA, 8 bits each, top row first.
class ImageCodec {
public:
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };

    static bool looksLikePng(std::string_view bytes);
    static bool looksLikeJpeg(std::string_view bytes);
    // Decodes PNG or JPEG bytes (told apart by their first bytes) of at most `maxSide` pixels on a
    // side; throws std::runtime_error with the reason ("neither PNG nor JPEG", the decoder's
    // message, a size too large) for anything else. The size is checked before the pixels are
    // allocated, so a forged header cannot make it ask for gigabytes.
    static Image decode(std::string_view bytes, int maxSide);
    // PNG bytes of the pixels (with their alpha); throws std::runtime_error.
    static std::string encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

private:
    static Image decodePng(std::string_view bytes, int maxSide);
    static Image decodeJpeg(std::string_view bytes, int maxSide);
};

} // namespace render
