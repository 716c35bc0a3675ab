#pragma once
// The toolkit reads keys through the one key-code table of the input layer.
#include "platform/input/KeyCode.h"

namespace ui {

using input::Key;
using input::KeyEvent;
using input::KeyMods;
using input::NoMods;
using input::Shift;
using input::Ctrl;
using input::Alt;
using input::keyEventFromName;
using input::keyFromName;
using input::keyName;

} // namespace ui
