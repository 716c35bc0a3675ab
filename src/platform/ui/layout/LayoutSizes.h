#pragma once

namespace ui {

// What an element of a layout asks for along one axis, in canvas units: at least `minimum`, at
// best `preferred`, and a share `flexible` (relative to its siblings') of any room left over.
struct LayoutSizes {
    float minimum = 0;
    float preferred = 0;
    float flexible = 0;
};

} // namespace ui
