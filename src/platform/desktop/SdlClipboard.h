#pragma once
#include "platform/ui/textinput/Clipboard.h"

namespace desktop {

// The system's clipboard through SDL's video (a window is open).
class SdlClipboard : public ui::Clipboard {
public:
    std::string text() const override;
    void setText(const std::string& text) override;
};

} // namespace desktop
