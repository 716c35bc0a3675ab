/*
 * Exposes cameras, textures, drawing counters and sorting layers to scripts. The binders map
 * script names either straight to C++ members or to small lambdas that convert values on the way,
 * such as layer masks, clear mode names and pixel bytes. Calls that concern the whole engine
 * receive it as an argument and reach the shared state through Graphics::of, so they need Graphics
 * to be installed by the time a script uses them. Bad masks and clear mode names are refused with
 * std::invalid_argument before the camera is touched.
 */
#include "platform/render/RenderBindings.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/ConvertObject.h"
#include "platform/lua/RawBytes.h"
#include "platform/render/BlendMode.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"

namespace render {

using namespace lua;

namespace {

using engine::Vector3;

// A layer mask from a script: a whole number of 32 bits, where -1 (every bit) and the other
// negative numbers of 32 bits stand for their two's complement.
std::uint32_t maskFrom(double value) {
    // NaN fails the first test, since it is unequal to itself, and the infinities fail the range
    // tests. The range must be checked before the casts below, because converting a double that
    // does not fit the integer type is undefined.
    if (std::floor(value) != value || value < -2147483648.0 || value > 4294967295.0) {
        throw std::invalid_argument("a layer mask is a whole number of 32 bits (-1: every layer), not " +
                                    std::to_string(value));
    }
    // A negative double cannot be cast straight to an unsigned type, so it goes through int32_t,
    // whose conversion to unsigned wraps: -1 gives 0xFFFFFFFF and -2 gives 0xFFFFFFFE. Values from
    // 2147483648 up would not fit int32_t and take the direct cast.
    return value < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) : static_cast<std::uint32_t>(value);
}

// Gives the same two names that setClearMode accepts, so a script can write back what it read.
std::string clearModeOf(const Camera& c) { return c.clearMode() == Camera::ClearMode::Color ? "color" : "nothing"; }

// The match is exact and case-sensitive; any other name throws and leaves the camera's mode as it
// was.
void setClearMode(Camera& c, const std::string& name) {
    if (name == "color") return c.setClearMode(Camera::ClearMode::Color);
    if (name == "nothing") return c.setClearMode(Camera::ClearMode::Nothing);
    throw std::invalid_argument("a camera's clear mode is \"color\" or \"nothing\", not \"" + name + "\"");
}

void bindCamera(Binder& binder) {
    // A property given only a getter has no setter here: viewWidth and pixelRect are worked out
    // from the camera's current view. The layer mask crosses as a double, which holds every 32-bit
    // whole number exactly. AllDrawing returns the cameras in drawing order.
    ClassBinder<Camera>(binder, "Camera", base<engine::ScriptComponent>())
        .property("viewHeight", &Camera::viewHeight, &Camera::setViewHeight)
        .property("viewWidth",
                  [](const Camera& c) {
                      // The width in world units follows from the pixels: 1920 pixels at 120
                      // pixels per unit give 16. A rectangle without height answers 0 and skips
                      // the division.
                      const CameraView v = c.view();
                      return v.pixelRect.height > 0 ? v.pixelRect.width / v.pixelsPerUnit : 0.0f;
                  })
        .property("viewport", &Camera::viewport, &Camera::setViewport)
        .property("pixelRect", [](const Camera& c) { return c.view().pixelRect; })
        .property("depth", &Camera::depth, &Camera::setDepth)
        .property("clearMode", &clearModeOf, &setClearMode)
        .property("backgroundColor", &Camera::backgroundColor, &Camera::setBackgroundColor)
        .property(
            "layerMask", [](const Camera& c) { return static_cast<double>(c.layerMask()); },
            [](Camera& c, double mask) { c.setLayerMask(maskFrom(mask)); })
        .property(
            "targetTexture", [](const Camera& c) { return c.targetTexture(); },
            [](Camera& c, lua::Kept<Texture> t) { c.setTargetTexture(std::move(t.object)); })
        .function("WorldToScreen", &Camera::worldToScreen)
        .function("ScreenToWorld", &Camera::screenToWorld)
        .function("WorldToViewport", &Camera::worldToViewport)
        .function("ViewportToWorld", &Camera::viewportToWorld)
        .function("ScreenToViewport", &Camera::screenToViewport)
        .function("ViewportToScreen", &Camera::viewportToScreen)
        .staticFunction("AllDrawing", [](engine::Engine& e) { return Graphics::of(e).drawingCameras(); });
}

// ---- textures ----

std::shared_ptr<Texture> create(int width, int height) { return std::make_shared<Texture>("texture", width, height); }

// The bytes are passed on as a view into the script's vector, which lives only as long as this
// call.
std::shared_ptr<Texture> decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    return Texture::decode(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

void bindTexture(Binder& binder) {
    // Create and Decode are each bound with two forms that differ in their arguments: Create with
    // or without a fill colour, Decode with or without a name. ReadBack goes through Graphics
    // because the pixels come from the front end, and it throws when none draws in this run.
    ClassBinder<Texture>(binder, "Texture", base<engine::Object>())
        .staticFunction("Create", &create,
                        [](int w, int h, engine::Color c) {
                            auto t = create(w, h);
                            t->fill(c);
                            return t;
                        })
        .staticFunction("CreateRenderTarget",
                        [](int w, int h) { return std::make_shared<Texture>("render target", w, h, true); })
        .staticFunction(
            "Decode", [](const std::vector<std::uint8_t>& bytes) { return decode(bytes, {}); }, &decode)
        .property("width", &Texture::width)
        .property("height", &Texture::height)
        .property("isRenderTarget", &Texture::isRenderTarget)
        .function("GetPixel", &Texture::pixel)
        .function("SetPixel", &Texture::setPixel)
        .function("Fill", &Texture::fill)
        .function("SetPixels", [](Texture& t, std::vector<std::uint8_t> rgba) { t.setPixels(std::move(rgba)); })
        .function("GetPixels",
                  [](const Texture& t) {
                      // Copies the pixels with an explicit length, so zero bytes survive and later
                      // changes to the texture do not reach the result.
                      return RawBytes{std::string(reinterpret_cast<const char*>(t.pixels().data()), t.pixels().size())};
                  })
        .function("EncodePng", [](const Texture& t) { return RawBytes{t.encodePng()}; })
        .function("WritePng", [](const Texture& t, const NulFreeString& path) { t.writePng(path); })
        .function("ReadBack", [](engine::Engine& e, Texture& t) { Graphics::of(e).readBack(t); });
}

// ---- the frame ----

void bindGraphics(Binder& binder) {
    // These counters describe the last frame the front end drew, not the one being built, and stay
    // 0 until something has been drawn. They are bound without setters.
    ClassBinder<Graphics>(binder, "Graphics")
        .staticProperty("drawCalls",
                        [](engine::Engine& e) { return static_cast<double>(Graphics::of(e).drawn().drawCalls); })
        .staticProperty("drawnQuads",
                        [](engine::Engine& e) { return static_cast<double>(Graphics::of(e).drawn().quads); })
        .staticProperty("drawnTexts",
                        [](engine::Engine& e) { return static_cast<double>(Graphics::of(e).drawn().texts); })
        .staticProperty("drawnPasses",
                        [](engine::Engine& e) { return static_cast<double>(Graphics::of(e).drawn().passes); })
        .staticProperty("drawnFrame",
                        [](engine::Engine& e) { return static_cast<double>(Graphics::of(e).drawn().frame); });

    ClassBinder<SortingLayers>(binder, "SortingLayers")
        .staticProperty("names", [](engine::Engine& e) { return Graphics::of(e).sortingLayers().names(); })
        .staticFunction("Set", [](engine::Engine& e, std::vector<std::string> names) {
            // A list that set refuses throws and leaves the current layers in force.
            Graphics::of(e).sortingLayers().set(std::move(names));
        });

    // An empty type that exists only to give the binder a class to hang Find on. Find throws for
    // every name; its bool result type is never used.
    struct Shader {};
    ClassBinder<Shader>(binder, "Shader").staticFunction("Find", [](const std::string&) -> bool {
        throw std::invalid_argument(noCustomShaders());
    });
}

} // namespace

void RenderBindings::Register(Binder& binder) {
    bindCamera(binder);
    bindTexture(binder);
    bindGraphics(binder);
}

} // namespace render
