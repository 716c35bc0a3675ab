/*
 * Translates between the four blend modes and their text names through one small table, searched
 * in order. An unknown name gives nullopt from blendModeFromName(), which checkedBlendMode() turns
 * into an exception.
 */
#include "platform/render/BlendMode.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

namespace render {

namespace {
constexpr std::array<std::pair<BlendMode, std::string_view>, 4> names{{
    {BlendMode::Normal, "normal"},
    {BlendMode::Additive, "additive"},
    {BlendMode::Multiply, "multiply"},
    {BlendMode::Premultiplied, "premultiplied"},
}};
} // namespace

std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (const auto& [mode, text] : names) {
        if (text == name) return mode;
    }
    return std::nullopt;
}

std::string_view blendModeName(BlendMode mode) {
    for (const auto& [m, text] : names) {
        if (m == mode) return text;
    }
    // Reached just by a value with no row in the table, such as a number cast to BlendMode.
    return "normal";
}

BlendMode checkedBlendMode(std::string_view name) {
    if (const auto mode = blendModeFromName(name)) return *mode;
    // The names are spelled out here and in noCustomShaders() apart from the table, so a new mode
    // has to be added in all three places.
    throw std::invalid_argument("a blend mode is \"normal\", \"additive\", \"multiply\" or \"premultiplied\", not \"" +
                                std::string(name) + "\"");
}

const char* noCustomShaders() {
    return "custom shaders are not offered: a renderer draws its picture tinted by its colour, in one of the blend "
           "modes \"normal\", \"additive\", \"multiply\" and \"premultiplied\"";
}

} // namespace render
