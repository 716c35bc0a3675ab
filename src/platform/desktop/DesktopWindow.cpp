/*
 * Opens a window with a renderer through SDL and turns SDL's events into the engine's input.
 * pumpEvents first brings the engine's screen size and the text input up to date, then polls, and
 * handle sorts the events by type: to handleWindow, to handleFinger, to the gamepads or straight
 * to the input service. Positions differ in two ways between SDL and the engine, window units
 * against pixels and y down against y up; fromWindow settles both for the mouse, handleFinger for
 * touches. The video session is the first member, so SDL starts before the window exists and ends
 * after it is gone.
 */
#include "platform/desktop/DesktopWindow.h"

#include <algorithm>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputService.h"
#include "platform/ui/events/KeyboardRouter.h"

namespace desktop {

// The hints come before the start of the video because SDL reads some of them, such as the one on
// signal handlers, only while it starts.
DesktopWindow::VideoSession::VideoSession() {
    // The runner handles SIGINT and SIGTERM itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that gives the window focus also counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Compositions longer than an event's fixed text come whole; the input method draws its own
    // candidate list.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // A throw here leaves the session unbuilt, so its destructor does not run and nothing is shut
    // down that never started.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no display for a window: ") + SDL_GetError());
}

// Runs after the renderer, the window and the pads are destroyed, since members go in reverse
// order of declaration.
DesktopWindow::VideoSession::~VideoSession() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Ends whatever other SDL subsystems are still running as well, so nothing may use SDL after
    // the window object.
    SDL_Quit();
}

DesktopWindow::DesktopWindow(const std::string& title, int width, int height) {
    // Width and height are in window units. With the high-density flag the drawing area may have
    // more pixels than that, which is why sizes are asked of the renderer afterwards.
    window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    // The members built so far are destroyed on a throw, so the video session ends even though
    // ~DesktopWindow does not run.
    if (!window_) throw std::runtime_error(std::string("the window does not open: ") + SDL_GetError());
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
    // Noted before the software fallback, after which renderer_ is set in both cases and no longer
    // tells them apart.
    accelerated_ = renderer_ != nullptr;
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) throw std::runtime_error(std::string("no renderer for the window: ") + SDL_GetError());
    // Text input starts when something takes text.
    SDL_StopTextInput();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_.get(), &info);
    engine::Log::info(std::string("window: ") + std::to_string(width) + "x" + std::to_string(height) + ", renderer " +
                      info.name);
}

DesktopWindow::~DesktopWindow() {
    // The renderer draws into the window, so it has to go first.
    renderer_.reset();
    window_.reset();
}

SDL_Point DesktopWindow::drawingSize() const {
    // Starts at zero because the call's result is not checked; followDrawingSize and
    // windowPerPixel both test for a positive size.
    SDL_Point size{0, 0};
    SDL_GetRendererOutputSize(renderer_.get(), &size.x, &size.y);
    return size;
}

// A window 800 units wide with a drawing area of 1600 pixels gives 0.5. An empty drawing area
// gives 1 instead of a division by zero.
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
    // Dividing by units per pixel gives pixels, and subtracting from the height turns y up. With
    // 0.5 units per pixel and a height of 1200, the window's (100, 50) becomes (200, 1100). A
    // ratio of 0, from a window without size, leaves the coordinate unscaled.
    return {w.x > 0 ? x / w.x : x, static_cast<float>(height) - (w.y > 0 ? y / w.y : y)};
}

void DesktopWindow::pumpEvents(engine::Engine& engine) {
    input::InputService& input = input::InputService::of(engine);
    // Comes before the polling so that the first pointer event is already converted with the
    // current screen height.
    followDrawingSize(engine);
    // Follows the focus as it stands before this round's events; a change they cause reaches SDL
    // at the next call.
    followTextInput(engine);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, engine, input);
}

void DesktopWindow::followTextInput(engine::Engine& engine) {
    const ui::KeyboardRouter& keyboard = ui::KeyboardRouter::of(engine);
    const bool wanted = keyboard.wantsText();
    // SDL is told only when the wish changes, not at every pump.
    if (wanted != textInput_) {
        wanted ? SDL_StartTextInput() : SDL_StopTextInput();
        textInput_ = wanted;
    }
    const auto area = wanted ? keyboard.textArea() : std::nullopt;
    if (!area) return;
    // The screen's y-up pixels as the window's y-down units.
    const engine::Vector2 w = windowPerPixel();
    const float height = static_cast<float>(engine.screen().height());
    // SDL wants the top edge, which is yMax in y-up pixels: with a height of 1200, yMax 1100 and
    // 0.5 units per pixel the top is (1200 - 1100) * 0.5 = 50. Width and height are kept at 1 or
    // more, as the cast could cut a thin area down to 0.
    SDL_Rect r{static_cast<int>(area->x * w.x), static_cast<int>((height - area->yMax()) * w.y),
               std::max(1, static_cast<int>(area->width * w.x)), std::max(1, static_cast<int>(area->height * w.y))};
    // The last area sent is kept in textArea_, so a text that stays in place causes no further
    // calls.
    if (r.x != textArea_.x || r.y != textArea_.y || r.w != textArea_.w || r.h != textArea_.h) {
        SDL_SetTextInputRect(&r);
        textArea_ = r;
    }
}

namespace {

// Gives nothing for a key the engine has no counterpart for, and handle then drops the event.
// Characters beyond ASCII still arrive as text input.
std::optional<input::Key> keyOf(SDL_Keycode code) {
    using input::Key;
    // SDL's codes of the keys that type an ASCII character are that character, as ours are.
    if (code > 0 && code < 128) return input::keyFromNumber(code);
    // Counts on F1 to F12 being consecutive in both enumerations: F3 is 2 past SDLK_F1 and so
    // becomes Key::F1 + 2.
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    // SDL numbers the keypad from 1 to 9 with 0 after the 9, so 0 is left to the switch below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDLK_KP_1));
    }
    switch (code) {
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_LGUI: return Key::LeftMeta;
    case SDLK_RGUI: return Key::RightMeta;
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_KP_0: return Key::Keypad0;
    case SDLK_KP_PERIOD: return Key::KeypadPeriod;
    case SDLK_KP_DIVIDE: return Key::KeypadDivide;
    case SDLK_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDLK_KP_MINUS: return Key::KeypadMinus;
    case SDLK_KP_PLUS: return Key::KeypadPlus;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_KP_EQUALS: return Key::KeypadEquals;
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_MENU:
    case SDLK_APPLICATION: return Key::Menu;
    default: return std::nullopt;
    }
}

// Other buttons, such as the side buttons of a mouse, give nothing and are ignored by handle.
std::optional<input::MouseButton> buttonOf(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return input::MouseButton::Left;
    case SDL_BUTTON_RIGHT: return input::MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return input::MouseButton::Middle;
    default: return std::nullopt;
    }
}

// SDL has separate bits for the left and right keys, and its combined masks match either: left
// Shift with right Alt gives Shift | Alt.
unsigned modsOf(Uint16 mod) {
    unsigned mods = input::NoMods;
    if (mod & KMOD_SHIFT) mods |= input::Shift;
    // The shortcut key is Ctrl here and Command on a Mac.
    if (mod & (KMOD_CTRL | KMOD_GUI)) mods |= input::Ctrl;
    if (mod & KMOD_ALT) mods |= input::Alt;
    return mods;
}

} // namespace

void DesktopWindow::followDrawingSize(engine::Engine& engine) const {
    const SDL_Point size = drawingSize();
    // An empty drawing area is passed over, and the engine keeps its last usable resolution.
    if (size.x > 0 && size.y > 0) engine.screen().setResolution(size.x, size.y);
}

void DesktopWindow::handleWindow(const SDL_WindowEvent& e, engine::Engine& engine, input::InputService& input) {
    using Kind = input::InputEvent::Kind;
    switch (e.event) {
    // Only remembered here; the owner of the window asks closeRequested() and decides when to
    // stop.
    case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
    // Pointer positions after a resize are read against the new size.
    case SDL_WINDOWEVENT_SIZE_CHANGED: followDrawingSize(engine); break;
    case SDL_WINDOWEVENT_LEAVE: input.feed(input::InputEvent::pointerLeave()); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: input.feed(input::InputEvent::of(Kind::FocusLost)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: input.feed(input::InputEvent::of(Kind::FocusGained)); break;
    case SDL_WINDOWEVENT_MINIMIZED: input.feed(input::InputEvent::of(Kind::Paused)); break;
    case SDL_WINDOWEVENT_RESTORED: input.feed(input::InputEvent::of(Kind::Resumed)); break;
    default: break;
    }
}

void DesktopWindow::handleFinger(const SDL_TouchFingerEvent& e, int height, input::InputService& input) {
    using Kind = input::InputEvent::Kind;
    // Finger positions run from 0 to 1 across the window.
    const SDL_Point drawing = drawingSize();
    // A touch at y 0.25 in a drawing area 1200 pixels high lands at 1200 - 300 = 900. No window
    // units are involved, so windowPerPixel is not needed.
    const engine::Vector2 at{e.x * static_cast<float>(drawing.x),
                             static_cast<float>(height) - e.y * static_cast<float>(drawing.y)};
    if (e.type == SDL_FINGERDOWN) {
        // A second down for a finger already held would otherwise give it a second touch without
        // an up for the first.
        if (fingers_.contains(e.fingerId)) return;
        // Searches for the lowest number not in use: while 0 and 2 are down, the next finger
        // becomes 1.
        int id = 0;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
        fingers_.emplace(e.fingerId, id);
        input.feed(input::InputEvent::touch(Kind::TouchDown, id, at));
        return;
    }
    const auto it = fingers_.find(e.fingerId);
    // Moves and lifts of a finger whose down was not seen have no number and are dropped.
    if (it == fingers_.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        input.feed(input::InputEvent::touch(Kind::TouchMove, it->second, at));
        return;
    }
    // The number is read from the entry, so the up is fed before the entry is erased and the
    // number becomes free.
    input.feed(input::InputEvent::touch(Kind::TouchUp, it->second, at));
    fingers_.erase(it);
}

void DesktopWindow::handle(const SDL_Event& e, engine::Engine& engine, input::InputService& input) {
    // Read anew for each event, so that events following a resize in the same round use the new
    // height.
    const int height = engine.screen().height();
    switch (e.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        handleWindow(e.window, engine, input);
        break;
    // Touches come as finger events; SDL's mouse copies of them are left out.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const auto button = buttonOf(e.button.button);
        if (e.button.which == SDL_TOUCH_MOUSEID || !button) break;
        const engine::Vector2 at = fromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y), height);
        input.feed(e.type == SDL_MOUSEBUTTONDOWN ? input::InputEvent::buttonDown(*button, at)
                                                 : input::InputEvent::buttonUp(*button, at));
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            const float x = static_cast<float>(e.motion.x);
            const float y = static_cast<float>(e.motion.y);
            input.feed(input::InputEvent::pointerMove(fromWindow(x, y, height)));
        }
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
            // With reversed ("natural") scrolling SDL reports the opposite signs; the factor
            // undoes this, so -1.5 becomes 1.5.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.feed(input::InputEvent::wheelTurn({e.wheel.preciseX * flip, e.wheel.preciseY * flip}));
        }
        break;
    case SDL_KEYDOWN:
        if (const auto key = keyOf(e.key.keysym.sym)) {
            // Held keys send further downs, marked as repeats by the last value.
            input.feed(input::InputEvent::keyDown({*key, modsOf(e.key.keysym.mod), e.key.repeat != 0}));
        }
        break;
    case SDL_KEYUP:
        if (const auto key = keyOf(e.key.keysym.sym)) input.feed(input::InputEvent::keyUp(*key));
        break;
    case SDL_TEXTINPUT:
        input.feed(input::InputEvent::typed(e.text.text));
        break;
    case SDL_TEXTEDITING:
        input.feed(input::InputEvent::composed(e.edit.text, e.edit.start));
        break;
    case SDL_TEXTEDITING_EXT:
        // SDL allocates this text and leaves it to the receiver, so it is freed here, after the
        // feed has read it.
        if (e.editExt.text) {
            input.feed(input::InputEvent::composed(e.editExt.text, e.editExt.start));
            SDL_free(e.editExt.text);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        handleFinger(e.tfinger, height, input);
        break;
    default:
        // The pads see just the events that have no case above.
        pads_.handle(e, input);
        break;
    }
}

Picture DesktopWindow::readPixels() const {
    const SDL_Point size = drawingSize();
    // Four bytes a pixel with no padding between rows, matching the row length of size.x * 4 given
    // to SDL. RGBA32 means the byte order R, G, B, A on any machine.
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
