#include "platform/ui/controls/Button.h"

namespace ui {

void Button::click() {
    if (acceptsInput()) clicked_.invoke();
}

} // namespace ui
