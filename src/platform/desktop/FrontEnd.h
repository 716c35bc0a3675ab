#pragma once
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/InputReplay.h"
#include "platform/render/TargetDrawer.h"

namespace engine {
class Engine;
}

namespace desktop {

class DesktopWindow;
class HotKeys;
class InputRecorder;
class Painter;
class Picture;
class ScreenOverlay;
class SoftwareScreen;

struct ScreenshotRequest {
    long frame = 0;  // taken once this frame is drawn (frames count from 1)
    std::string file;
};

struct FrontEndOptions {
    bool window = false;  // a window on the display; without it nothing needs a display
    int width = 1280;     // the screen (the window's drawing area) in pixels
    int height = 720;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<InputScript> input;
    std::string recordInput;  // an input file that receives what the player does (InputRecorder)
    FontFiles fonts = FontFiles::system();
    std::string title = "gameclient";
    // Every frame is drawn (headless: by the software renderer) and one line of what it took is
    // written here: frame, draw calls, quads, texts, passes, clears, tab-separated.
    std::string statsFile;
};

// What a person sees of the engine and what they do to it, around each frame: before it, the
// window's events and the input file's actions of that frame are fed to the engine's input, which
// handles them as the frame starts; after it the frame (cameras, render targets, canvases) is drawn
// into the window and the screenshots of that frame are written. Without a window, screenshots
// come from SDL's software renderer in memory, through the same painter. What it drew last is told
// to render::Graphics (the draw calls scripts read); render targets that a script reads back are
// drawn at once by the same renderer.
class FrontEnd : public render::TargetDrawer {
public:
    // Sets the engine's screen size and opens the window when asked for; throws
    // std::runtime_error when it cannot.
    FrontEnd(engine::Engine& engine, FrontEndOptions options);
    ~FrontEnd() override;
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    void beginFrame(long frame);
    void endFrame(long frame);
    // The window was closed.
    bool closeRequested() const;
    // The run ended after `lastFrame`: screenshots of later frames are reported to the engine as
    // errors, since what they should show was never drawn.
    void finish(long lastFrame);

    DesktopWindow* window() const { return window_.get(); }
    // The window's painter, or the software screen's once one was made.
    Painter* painter() const;

    // ---- developer's tools ----
    // Shows `overlay` over the frame from the next frame on, in the window and in the software
    // screen's pictures (screenshots, --stats FILE).
    void addOverlay(std::shared_ptr<ScreenOverlay> overlay);
    // Runs `action` (at the start of a frame) when the window's key `keyName` ("F3") is pressed;
    // false without a window.
    bool addHotKey(const std::string& keyName, std::function<void()> action);

    std::vector<std::uint8_t> drawAndReadBack(const render::Frame& frame, const render::Texture& target) override;

private:
    void takeScreenshots(long frame);
    void write(const Picture& picture, const std::string& file);
    // The software screen of the screen's size now, made on first use.
    SoftwareScreen& softwareScreen();
    void drawSoftware(long frame);
    void drawn(long frame, const Painter& painter);
    // Draws the overlays over what `painter` drew, on a screen of this size.
    void drawOverlays(Painter& painter, int width, int height) const;

    engine::Engine& engine_;
    FrontEndOptions options_;
    std::optional<InputReplay> replay_;
    std::unique_ptr<InputRecorder> recorder_;
    // Shared with the measurer it lends the engine.
    std::shared_ptr<FontLibrary> fonts_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<Painter> windowPainter_;
    std::unique_ptr<SoftwareScreen> screen_;
    std::ofstream stats_;
    bool softwareDrawn_ = false;  // this frame's picture is on the software screen
    std::vector<std::shared_ptr<ScreenOverlay>> overlays_;
    std::unique_ptr<HotKeys> hotKeys_;
};

} // namespace desktop
