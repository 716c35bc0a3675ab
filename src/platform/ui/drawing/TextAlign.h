#pragma once
#include <optional>
#include <string_view>

namespace ui {

// Where the lines of a text sit in its rectangle.
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Names as templates write them: "top-left", "top", "top-right", "left", "center", "right",
// "bottom-left", "bottom", "bottom-right".
std::optional<TextAlign> textAlignFromName(std::string_view name);
std::string_view textAlignName(TextAlign align);

} // namespace ui
