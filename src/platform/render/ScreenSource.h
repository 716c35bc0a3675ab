#pragma once
#include "platform/render/DrawList.h"

namespace render {

// What is drawn over every camera in screen pixels (the toolkit's screen-space canvases): the
// frame's last pass.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    virtual void appendScreenItems(DrawList& out) = 0;
};

} // namespace render
