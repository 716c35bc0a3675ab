#pragma once
#include <memory>
#include <string>

#include "PictureProbe.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector3.h"
#include "platform/render/BlendMode.h"
#include "support/EngineFixture.h"

namespace render {
class Camera;
class Texture;
} // namespace render
namespace world {
class WorldSprite;
}

namespace desktoptest {

// A world for the 320 × 240 screen, the same for the software screen and for a window: a main
// camera of 100 pixels a unit over grey (world (0, 0) at pixel (160, 120)); a row of sprites in
// the four blend modes; a tinted one; two in one layer by their order; a second camera in the
// top-right corner (80 × 60 pixels, blue) that leaves layer 3 out; a render target of 40 × 40
// drawn by a third camera (a red dot in its top-left quarter, on green) and shown by a UI image;
// a sprite of a texture set pixel by pixel. Every sprite lies on whole pixels at its own size, so
// the GPU and the software renderer sample alike. The probe points are in `probes`.
class WorldScene {
public:
    struct Probe {
        const char* what;
        int x, y; // pixel from the top-left
        Rgb want;
    };
    static constexpr int width = 320;
    static constexpr int height = 240;
    static const std::vector<Probe> probes;

    WorldScene();
    ~WorldScene();

    engine::Engine& engine() { return fx.engine(); }
    // A sprite of one colour (straight or premultiplied RGBA bytes as given) centred at the
    // picture's pixel (x, y), `side` pixels square.
    world::WorldSprite* sprite(const std::string& name, int x, int y, int side, std::array<std::uint8_t, 4> rgba,
                                  render::BlendMode blend = render::BlendMode::Normal);

    testsupport::EngineFixture fx;
    render::Camera* main = nullptr;
    render::Camera* side = nullptr;
    render::Camera* mini = nullptr;
    std::shared_ptr<render::Texture> target;
    std::shared_ptr<render::Texture> drawn;
};

} // namespace desktoptest
