/*
 * Ties window, input, painters, statistics and screenshots to the engine's frame loop. The caller
 * runs beginFrame, lets the engine do its frame, then calls endFrame with the same number, and
 * calls finish once at the end. With a window each frame is painted there; without one the
 * software screen is drawn only when statistics, a screenshot or a render target's read-back needs
 * it. One font library serves the painters and the measurer lent to the engine.
 */
#include "platform/desktop/FrontEnd.h"

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FontMeasurer.h"
#include "platform/desktop/HotKeys.h"
#include "platform/desktop/InputRecorder.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/Picture.h"
#include "platform/desktop/ScreenOverlay.h"
#include "platform/desktop/SdlClipboard.h"
#include "platform/desktop/SdlLibraries.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputService.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/ui/textinput/Clipboard.h"
#include "platform/ui/drawing/TextMeasurer.h"

namespace desktop {

FrontEnd::FrontEnd(engine::Engine& engine, FrontEndOptions options) : engine_(engine), options_(std::move(options)) {
    // Everything below may start SDL or SDL_ttf, which a run loads only now.
    SdlLibraries::require();
    // Set before the recorder is made, which writes the screen's size into its file's first line.
    engine_.screen().setResolution(options_.width, options_.height);
    if (options_.input) replay_.emplace(std::move(*options_.input));
    if (!options_.statsFile.empty()) {
        stats_.open(options_.statsFile, std::ios::trunc);
        if (!stats_) throw std::runtime_error("stats file '" + options_.statsFile + "' cannot be written");
        stats_ << "frame\tdraw_calls\tquads\ttexts\tpasses\tclears\n";
    }
    if (!options_.recordInput.empty()) recorder_ = std::make_unique<InputRecorder>(engine_, options_.recordInput);
    // Fonts are loaded up front only when pictures are certain to be drawn; softwareScreen() makes
    // up for it when a read-back is the first thing to need them.
    if (options_.window || !options_.screenshots.empty() || !options_.statsFile.empty()) {
        fonts_ = std::make_shared<FontLibrary>(options_.fonts);
        // Text inputs and layouts measure the fonts the pictures are drawn with.
        ui::TextMeasurer::install(engine_, std::make_shared<FontMeasurer>(fonts_));
    }
    if (options_.window) {
        window_ = std::make_unique<DesktopWindow>(options_.title, options_.width, options_.height);
        windowPainter_ = std::make_unique<Painter>(window_->renderer(), *fonts_);
        ui::Clipboard::install(engine_, std::make_shared<SdlClipboard>());
        hotKeys_ = std::make_unique<HotKeys>();
        window_->pumpEvents(engine_);
    }
    // Comes last, so that nothing stays registered with the engine when an earlier step throws and
    // the destructor therefore never runs.
    render::Graphics::of(engine_).setTargetDrawer(this);
}

FrontEnd::~FrontEnd() {
    // What the engine was lent goes back before the fonts and SDL's video go.
    if (auto* graphics = engine_.services().find<render::Graphics>()) graphics->setTargetDrawer(nullptr);
    if (fonts_) ui::TextMeasurer::install(engine_, nullptr);
    if (window_) ui::Clipboard::install(engine_, nullptr);
    hotKeys_.reset();
    // Textures go before the renderers that made them.
    recorder_.reset();
    windowPainter_.reset();
    screen_.reset();
    window_.reset();
}

// Null in a run without a window until something has been drawn in software, so callers have to
// check.
Painter* FrontEnd::painter() const {
    if (windowPainter_) return windowPainter_.get();
    return screen_ ? &screen_->painter() : nullptr;
}

bool FrontEnd::closeRequested() const { return window_ && window_->closeRequested(); }

void FrontEnd::addOverlay(std::shared_ptr<ScreenOverlay> overlay) { overlays_.push_back(std::move(overlay)); }

bool FrontEnd::addHotKey(const std::string& keyName, std::function<void()> action) {
    if (!hotKeys_) return false;
    hotKeys_->add(keyName, std::move(action));
    return true;
}

// After the frame and its count of draw calls: what the overlays cost is not the game's.
void FrontEnd::drawOverlays(Painter& painter, int width, int height) const {
    // Returning early spares the painter a second draw call for a frame without overlays; a hidden
    // overlay that adds no items is caught by the check below.
    if (overlays_.empty()) return;
    render::DrawList list;
    for (const auto& overlay : overlays_) overlay->addTo(list, width, height);
    if (!list.items.empty()) painter.draw(list, width, height);
}

// The recorder learns the frame number before any input is fed, so that events land under the
// right frame. Hot keys are polled after the pump, which lets a key that arrives in it act in this
// same frame.
void FrontEnd::beginFrame(long frame) {
    if (recorder_) recorder_->beginFrame(frame);
    if (window_) window_->pumpEvents(engine_);
    if (hotKeys_) hotKeys_->poll();
    if (replay_) replay_->play(frame, input::InputService::of(engine_), engine_.screen().height());
}

void FrontEnd::endFrame(long frame) {
    softwareDrawn_ = false;
    if (window_) {
        SDL_Renderer* r = window_->renderer();
        const SDL_Point size = window_->drawingSize();
        const render::Frame& shown = render::Graphics::of(engine_).buildFrame();
        // SDL leaves the back buffer undefined after a present, so whatever the frame does not
        // cover has to be painted black first.
        if (!shown.coversScreen(static_cast<float>(size.x), static_cast<float>(size.y))) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
        }
        windowPainter_->draw(shown, size.x, size.y);
        // The figures are taken before the overlays are drawn, as that second draw goes through
        // the same painter.
        drawn(frame, *windowPainter_);
        drawOverlays(*windowPainter_, size.x, size.y);
    } else if (stats_.is_open()) {
        engine_.guard([&] { drawSoftware(frame); });
    }
    if (stats_.is_open()) {
        const render::Graphics::DrawnFrame& d = render::Graphics::of(engine_).drawn();
        stats_ << frame << '\t' << d.drawCalls << '\t' << d.quads << '\t' << d.texts << '\t' << d.passes << '\t'
               << d.clears << '\n';
    }
    // Must come before present(), after which the window's pixels can no longer be relied on for
    // reading back.
    takeScreenshots(frame);
    if (window_) window_->present();
}

void FrontEnd::drawn(long frame, const Painter& painter) {
    const Painter::FrameStats& s = painter.lastFrame();
    render::Graphics::of(engine_).setDrawn({frame, s.submissions, s.quads, s.texts, s.passes, s.clears});
}

// The returned reference holds only until the next call that finds another screen size, since the
// screen and its painter are then replaced.
SoftwareScreen& FrontEnd::softwareScreen() {
    const int w = engine_.screen().width();
    const int h = engine_.screen().height();
    if (!screen_ || screen_->width() != w || screen_->height() != h) {
        if (!fonts_) fonts_ = std::make_shared<FontLibrary>(options_.fonts);
        // Lets the old screen go first, so that two of them never exist side by side.
        screen_.reset();
        screen_ = std::make_unique<SoftwareScreen>(w, h, *fonts_);
    }
    return *screen_;
}

void FrontEnd::drawSoftware(long frame) {
    SoftwareScreen& screen = softwareScreen();
    // The frame is built anew from the engine's present state, here and in the window's path
    // alike.
    screen.draw(render::Graphics::of(engine_).buildFrame());
    drawn(frame, screen.painter());
    drawOverlays(screen.painter(), screen.width(), screen.height());
    softwareDrawn_ = true;
}

void FrontEnd::takeScreenshots(long frame) {
    for (const ScreenshotRequest& shot : options_.screenshots) {
        if (shot.frame != frame) continue;
        engine_.guard([&] {
            if (window_) {
                write(window_->readPixels(), shot.file);
                return;
            }
            // Drawn at most once a frame: further screenshots of it, or one taken after the
            // statistics drew it, reuse the same picture.
            if (!softwareDrawn_) drawSoftware(frame);
            write(screen_->picture(), shot.file);
        });
    }
}

// Draws the whole frame at once and returns the pixels of one target. The target arrives as a
// plain reference while readTarget takes a shared pointer, so the owning pointer is searched for
// among the frame's passes.
std::vector<std::uint8_t> FrontEnd::drawAndReadBack(const render::Frame& frame, const render::Texture& target) {
    std::shared_ptr<render::Texture> held;
    for (const render::FramePass& pass : frame.passes) {
        if (pass.target.get() == &target) held = pass.target;
    }
    // A windowed run uses the window's painter, so its targets are drawn and read by the renderer
    // that also shows them.
    Painter& painter = window_ ? *windowPainter_ : softwareScreen().painter();
    const int w = engine_.screen().width();
    const int h = engine_.screen().height();
    painter.draw(frame, w, h);
    // No camera draws into it: what it was last drawn with, or nothing.
    if (!held) return std::vector<std::uint8_t>(target.pixels());
    return painter.readTarget(held);
}

void FrontEnd::write(const Picture& picture, const std::string& file) {
    picture.writePng(file);
    engine::Log::info("screenshot " + file + " (" + std::to_string(picture.width()) + "x" +
                      std::to_string(picture.height()) + ")");
}

void FrontEnd::finish(long lastFrame) {
    for (const ScreenshotRequest& shot : options_.screenshots) {
        // After a run that ended with frame 100, a request for frame 120 is reported and one for
        // frame 100 is not.
        if (shot.frame > lastFrame) {
            engine_.reportError("screenshot " + shot.file + " of frame " + std::to_string(shot.frame) +
                                " not taken: the run ended after frame " + std::to_string(lastFrame));
        }
    }
}

} // namespace desktop
