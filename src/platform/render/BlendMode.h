#pragma once
#include <optional>
#include <string_view>

namespace render {

// How a drawn pixel meets what is under it (s: the drawn colour after its tint, d: the pixel):
// - Normal: s × s.alpha + d × (1 − s.alpha), the usual transparency;
// - Additive: d + s × s.alpha, light that brightens;
// - Multiply: s × d + d × (1 − s.alpha), shade that darkens;
// - Premultiplied: for pictures whose colours were multiplied by their alpha already
//   (s + d × (1 − s.alpha)); they are drawn as their straight-alpha equal, so a colour brighter
//   than its alpha (light with no coverage) is drawn as bright as its alpha.
// No other blending (and no custom shader) is offered.
enum class BlendMode : unsigned char { Normal, Additive, Multiply, Premultiplied };

// Names as templates and scripts write them: "normal", "additive", "multiply", "premultiplied".
std::optional<BlendMode> blendModeFromName(std::string_view name);
std::string_view blendModeName(BlendMode mode);
// Raises std::invalid_argument naming the modes there are.
BlendMode checkedBlendMode(std::string_view name);
// What a renderer or an image says when a script or a template asks for a shader (or material)
// of its own.
const char* noCustomShaders();

} // namespace render
