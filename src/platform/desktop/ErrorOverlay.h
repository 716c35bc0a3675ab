#pragma once
#include <string>

#include "platform/desktop/ScreenOverlay.h"

namespace desktop {

// An error shown over the game until it is cleared: a title line ("hot reload: the build
// stopped"), the message ("lua/Main.lua:3: '=' expected near 'end'") and its traceback, one
// frame (file:line) a line, on a dark panel across the top of the screen.
class ErrorOverlay : public ScreenOverlay {
public:
    // Lines shown at most; longer texts end in "…".
    static constexpr int kMaxLines = 24;

    void show(std::string title, std::string message, std::string traceback = {});
    void clear();
    bool shown() const { return !title_.empty(); }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

    void addTo(render::DrawList& list, int screenWidth, int screenHeight) const override;

private:
    std::string title_;
    std::string message_;
    std::string traceback_;
};

} // namespace desktop
