#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/render/BlendMode.h"

namespace render {

// Where an item of the world sorts in a camera's drawing, packed into one number so that one sort
// per camera orders everything: its sorting layer, then its order in the layer, then its
// distance (farther first), then what it draws with (texture and blend mode), so that items of
// equal place come out in runs that draw together. Equal keys keep the order the items were
// collected in.
struct SortKey {
    int layer = 0;             // the sorting layer's place (0 to 255)
    int order = 0;             // within the layer (-32768 to 32767; others are clamped)
    float distance = 0;        // from the camera along its view
    std::uint16_t texture = 0; // a small number per texture (Graphics::textureKey)
    BlendMode blend = BlendMode::Normal;

    std::uint64_t packed() const {
        const auto l = static_cast<std::uint64_t>(std::clamp(layer, 0, 255));
        const auto o = static_cast<std::uint64_t>(std::clamp(order, -32768, 32767) + 32768);
        const std::uint64_t batch =
            (static_cast<std::uint64_t>(texture & 0x3FFFu) << 2) | static_cast<std::uint64_t>(blend);
        return (l << 56) | (o << 40) | (farFirst(distance) << 16) | batch;
    }

private:
    // The top 24 bits of the distance's float, turned so that larger distances give smaller
    // numbers (IEEE floats compare as integers once negatives are flipped).
    static std::uint64_t farFirst(float distance) {
        const float turned = -distance;
        std::uint32_t bits = 0;
        std::memcpy(&bits, &turned, sizeof bits);
        bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
        return bits >> 8;
    }
};

} // namespace render
