#pragma once
#include <SDL.h>

#include <optional>
#include <string>

#include "platform/desktop/Picture.h"
#include "platform/desktop/SdlPointers.h"
#include "platform/engine/Vector2.h"

namespace engine {
class Engine;
}
namespace ui {
class KeyboardRouter;
class PointerRouter;
}

namespace desktop {

// A resizable window on SDL's video with SDL's renderer for it: hardware where there is one,
// software otherwise. Its events move the engine: the drawing area's size is the engine's screen
// size, the left mouse button and the first finger on a touch screen drive the pointer router, the
// wheel scrolls what is under the pointer, keys, typed text and an input method's composition go
// to the keyboard router, and closing the window is remembered as a request to quit. Text input
// (and with it the input method and an on-screen keyboard) is on while the focus takes text, with
// the input method's window at the text.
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

    // The drawing area in pixels (larger than the window's size on a high-density display).
    SDL_Point drawingSize() const;
    SDL_Renderer* renderer() const { return renderer_.get(); }
    bool accelerated() const { return accelerated_; }
    SDL_Window* window() const { return window_.get(); }

    // What the renderer has drawn since the last present (read back before presenting it).
    Picture readPixels() const;
    void present();

private:
    void handle(const SDL_Event& event, engine::Engine& engine, ui::PointerRouter& router, ui::KeyboardRouter& keyboard);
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
    WindowPtr window_;
    RendererPtr renderer_;
    bool accelerated_ = false;
    bool closeRequested_ = false;
    std::optional<SDL_FingerID> finger_;  // the finger that is the pointer while it is down
    bool textInput_ = false;
    SDL_Rect textArea_{0, 0, 0, 0};
};

} // namespace desktop
