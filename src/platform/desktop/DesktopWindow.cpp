#include "platform/desktop/DesktopWindow.h"

#include <stdexcept>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/events/KeyboardRouter.h"
#include "platform/ui/events/Keys.h"
#include "platform/ui/events/PointerRouter.h"

namespace desktop {

DesktopWindow::VideoSession::VideoSession() {
    // The runner handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that gives the window focus also counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Compositions longer than an event's fixed text come whole; the input method draws its own
    // candidate list.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no display for a window: ") + SDL_GetError());
}

DesktopWindow::VideoSession::~VideoSession() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

DesktopWindow::DesktopWindow(const std::string& title, int width, int height) {
    window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) throw std::runtime_error(std::string("the window does not open: ") + SDL_GetError());
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
    accelerated_ = renderer_ != nullptr;
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw std::runtime_error(std::string("no renderer for the window: ") + SDL_GetError());
    // Text input starts when something takes text.
    SDL_StopTextInput();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    engine::Log::info(std::string("window: ") + std::to_string(width) + "x" + std::to_string(height) + ", renderer " + info.name);
}

DesktopWindow::~DesktopWindow() {
    renderer_.reset();
    window_.reset();
}

SDL_Point DesktopWindow::drawingSize() const {
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
    return size;
}

engine::Vector2 DesktopWindow::windowPerPixel() const {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
    const SDL_Point drawing = drawingSize();
    return {drawing.x > 0 ? static_cast<float>(windowWidth) / static_cast<float>(drawing.x) : 1,
            drawing.y > 0 ? static_cast<float>(windowHeight) / static_cast<float>(drawing.y) : 1};
}

engine::Vector2 DesktopWindow::fromWindow(float x, float y, int height) const {
    // Mouse positions are in the window's units, the screen in the drawing area's pixels.
    const engine::Vector2 w = windowPerPixel();
    return {w.x > 0 ? x / w.x : x, static_cast<float>(height) - (w.y > 0 ? y / w.y : y)};
}

void DesktopWindow::pumpEvents(engine::Engine& engine) {
    ui::PointerRouter& router = ui::PointerRouter::of(engine);
    ui::KeyboardRouter& keyboard = ui::KeyboardRouter::of(engine);
    followDrawingSize(engine);
    followTextInput(engine);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, engine, router, keyboard);
}

void DesktopWindow::followTextInput(engine::Engine& engine) {
    const ui::KeyboardRouter& keyboard = ui::KeyboardRouter::of(engine);
    const bool wanted = keyboard.wantsText();
    if (wanted != textInput_) {
        wanted ? SDL_StartTextInput() : SDL_StopTextInput();
        textInput_ = wanted;
    }
    const auto area = wanted ? keyboard.textArea() : std::nullopt;
    if (!area) return;
    // The screen's y-up pixels as the window's y-down units.
    const engine::Vector2 w = windowPerPixel();
    const float height = static_cast<float>(engine.screen().height());
    SDL_Rect r{static_cast<int>(area->x * w.x), static_cast<int>((height - area->yMax()) * w.y),
               std::max(1, static_cast<int>(area->width * w.x)), std::max(1, static_cast<int>(area->height * w.y))};
    if (r.x != textArea_.x || r.y != textArea_.y || r.w != textArea_.w || r.h != textArea_.h) {
        SDL_SetTextInputRect(&r);
        textArea_ = r;
    }
}

namespace {

std::optional<ui::Key> keyOf(SDL_Keycode code) {
    using ui::Key;
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    switch (code) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    default: return std::nullopt;
    }
}

unsigned modsOf(Uint16 mod) {
    unsigned mods = ui::NoMods;
    if (mod & KMOD_SHIFT) mods |= ui::Shift;
    // The shortcut key is Ctrl here and Command on a Mac.
    if (mod & (KMOD_CTRL | KMOD_GUI)) mods |= ui::Ctrl;
    if (mod & KMOD_ALT) mods |= ui::Alt;
    return mods;
}

} // namespace

void DesktopWindow::followDrawingSize(engine::Engine& engine) const {
    const SDL_Point size = drawingSize();
    if (size.x > 0 && size.y > 0) engine.screen().setResolution(size.x, size.y);
}

void DesktopWindow::handle(const SDL_Event& e, engine::Engine& engine, ui::PointerRouter& router, ui::KeyboardRouter& keyboard) {
    const int height = engine.screen().height();
    switch (e.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        // Pointer positions after a resize are read against the new size.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) followDrawingSize(engine);
        if (e.window.event == SDL_WINDOWEVENT_LEAVE && !finger_) router.leave();
        break;
    // Touches come as finger events; SDL's mouse copies of them are left out.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            router.press(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), height));
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            router.release(fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), height));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            router.move(fromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), height));
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            router.wheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        }
        break;
    case SDL_KEYDOWN:
        if (const auto key = keyOf(e.key.keysym.sym)) keyboard.keyDown({*key, modsOf(e.key.keysym.mod), e.key.repeat != 0});
        break;
    case SDL_TEXTINPUT:
        keyboard.text(e.text.text);
        break;
    case SDL_TEXTEDITING:
        keyboard.compose(e.edit.text, e.edit.start);
        break;
    case SDL_TEXTEDITING_EXT:
        if (e.editExt.text) {
            keyboard.compose(e.editExt.text, e.editExt.start);
            SDL_free(e.editExt.text);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions run from 0 to 1 across the window.
        const SDL_Point drawing = drawingSize();
        const engine::Vector2 at{e.tfinger.x * static_cast<float>(drawing.x), static_cast<float>(height) - e.tfinger.y * static_cast<float>(drawing.y)};
        if (e.type == SDL_FINGERDOWN && !finger_) {
            finger_ = e.tfinger.fingerId;
            router.press(at);
        } else if (finger_ && *finger_ == e.tfinger.fingerId) {
            if (e.type == SDL_FINGERMOTION) {
                router.move(at);
            } else if (e.type == SDL_FINGERUP) {
                router.release(at);
                router.leave();
                finger_.reset();
            }
        }
        break;
    }
    default:
        break;
    }
}

Picture DesktopWindow::readPixels() const {
    const SDL_Point size = drawingSize();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), size.x * 4) != 0) {
        throw std::runtime_error(std::string("the window's picture cannot be read: ") + SDL_GetError());
    }
    // The window has no transparency, whatever its pixel format says.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return Picture(size.x, size.y, std::move(rgba));
}

void DesktopWindow::present() { SDL_RenderPresent(renderer_.get()); }

} // namespace desktop
