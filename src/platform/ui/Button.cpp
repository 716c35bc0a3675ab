/*
 * Runs the click listeners, provided the button accepts input at that moment.
 */
#include "platform/ui/Button.h"

namespace ui {

void Button::click() {
    if (acceptsInput()) clicked_.invoke();
}

} // namespace ui
