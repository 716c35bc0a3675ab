/*
 * Translates alignments to names and back by searching one shared table, so both directions stay
 * in step.
 */
#include "platform/ui/drawing/TextAlign.h"

#include <array>
#include <utility>

namespace ui {

namespace {
// Raise the size with each added entry; a size larger than the list leaves blank entries that
// match an empty name.
constexpr std::array<std::pair<TextAlign, std::string_view>, 9> names{{
    {TextAlign::TopLeft, "top-left"},
    {TextAlign::Top, "top"},
    {TextAlign::TopRight, "top-right"},
    {TextAlign::Left, "left"},
    {TextAlign::Center, "center"},
    {TextAlign::Right, "right"},
    {TextAlign::BottomLeft, "bottom-left"},
    {TextAlign::Bottom, "bottom"},
    {TextAlign::BottomRight, "bottom-right"},
}};
} // namespace

// The match is exact, case included: "Top" gives nullopt.
std::optional<TextAlign> textAlignFromName(std::string_view name) {
    for (const auto& [align, text] : names) {
        if (text == name) return align;
    }
    return std::nullopt;
}

std::string_view textAlignName(TextAlign align) {
    for (const auto& [a, text] : names) {
        if (a == align) return text;
    }
    return "top-left";
}

} // namespace ui
