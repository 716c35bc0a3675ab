// libFuzzer target: decodes the input as a texture's bytes (PNG or JPEG). Whatever the bytes,
// this must end with a picture or an error, without a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = render::ImageCodec::decode({reinterpret_cast<const char*>(data), size}, 4096);
        if (image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
            __builtin_trap();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
