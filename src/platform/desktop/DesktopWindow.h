#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <utility>

#include "platform/desktop/Picture.h"
#include "platform/desktop/SdlPads.h"
#include "platform/desktop/SdlPointers.h"
#include "platform/engine/Vector2.h"

namespace engine {
class Engine;
}
namespace input {
class InputService;
}

namespace desktop {

// A resizable window on SDL's video with SDL's renderer for it: hardware where there is one,
// software otherwise. Its events move the engine: the drawing area's size is the engine's screen
// size; the mouse's buttons, motion and wheel, every finger on a touch screen (numbered from 0, the
// lowest free number), keys going down and up, typed text, an input method's composition, the
// focus coming and going, minimising (a pause) and restoring, and the gamepads are fed to the
// engine's input (which gives the left button and the first finger to the event system); closing
// the window is remembered as a request to quit. Text input (and with it the input method and an
// on-screen keyboard) is on while the focus takes text, with the input method's window at the
// text.
class DesktopWindow {
public:
    // Starts SDL's video and opens the window with a drawing area of this size; throws
    // std::runtime_error with SDL's reason when there is no display or no renderer.
    DesktopWindow(const std::string& title, int width, int height);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Handles the events that have arrived, then sets the engine's screen to the drawing area.
    void pumpEvents(engine::Engine& engine);
    bool closeRequested() const { return closeRequested_; }
    Uint32 pixelFormat() const { return SDL_GetWindowPixelFormat(window_.get()); }
    // Whether the window system asked for the picture again (the window was uncovered, shown or
    // restored) since the last call.
    bool takeExposed() { return std::exchange(exposed_, false); }

    // The drawing area in pixels (larger than the window's size on a high-density display).
    SDL_Point drawingSize() const;
    SDL_Renderer* renderer() const { return renderer_.get(); }
    bool accelerated() const { return accelerated_; }
    SDL_Window* window() const { return window_.get(); }

    // What the renderer has drawn since the last present (read back before presenting it).
    Picture readPixels() const;
    void present();

private:
    void handle(const SDL_Event& event, engine::Engine& engine, input::InputService& input);
    void handleWindow(const SDL_WindowEvent& event, engine::Engine& engine, input::InputService& input);
    void handleFinger(const SDL_TouchFingerEvent& event, int height, input::InputService& input);
    void followDrawingSize(engine::Engine& engine) const;
    void followTextInput(engine::Engine& engine);
    engine::Vector2 fromWindow(float x, float y, int height) const;
    // Window units per drawing-area pixel, across and down.
    engine::Vector2 windowPerPixel() const;

    struct VideoSession {
        VideoSession();
        ~VideoSession();
        VideoSession(const VideoSession&) = delete;
        VideoSession& operator=(const VideoSession&) = delete;
    };

    VideoSession video_;
    SdlPads pads_;
    WindowPtr window_;
    RendererPtr renderer_;
    bool accelerated_ = false;
    bool closeRequested_ = false;
    bool exposed_ = false;
    std::map<SDL_FingerID, int> fingers_;  // the fingers down, by their number for the engine
    bool textInput_ = false;
    SDL_Rect textArea_{0, 0, 0, 0};
};

} // namespace desktop
