#pragma once
#include <optional>
#include <string_view>

#include "platform/render/TextAlign.h"

namespace ui {

// Where the lines of a text sit in its rectangle (the draw list carries it to the front end).
using TextAlign = render::TextAlign;

// Names as templates write them: "top-left", "top", "top-right", "left", "center", "right",
// "bottom-left", "bottom", "bottom-right".
std::optional<TextAlign> textAlignFromName(std::string_view name);
std::string_view textAlignName(TextAlign align);

} // namespace ui
