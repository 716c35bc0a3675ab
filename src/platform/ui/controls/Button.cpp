/*
 * Runs click listeners, for pointer and direct clicks alike, while input is accepted.
 */
#include "platform/ui/controls/Button.h"

namespace ui {

void Button::click() {
    if (acceptsInput()) clicked_.invoke(*this, "click");
}

} // namespace ui
