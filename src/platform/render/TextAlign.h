#pragma once

namespace render {

// Where the lines of a text sit in its rectangle.
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

} // namespace render
