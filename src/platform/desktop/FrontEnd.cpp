#include "platform/desktop/FrontEnd.h"

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/FontMeasurer.h"
#include "platform/desktop/InputRecorder.h"
#include "platform/desktop/Painter.h"
#include "platform/desktop/Picture.h"
#include "platform/desktop/SdlClipboard.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputService.h"
#include "platform/ui/textinput/Clipboard.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/drawing/TextMeasurer.h"

namespace desktop {

FrontEnd::FrontEnd(engine::Engine& engine, FrontEndOptions options) : engine_(engine), options_(std::move(options)) {
    engine_.screen().setResolution(options_.width, options_.height);
    if (options_.input) replay_.emplace(std::move(*options_.input));
    if (!options_.recordInput.empty()) recorder_ = std::make_unique<InputRecorder>(engine_, options_.recordInput);
    if (options_.window || !options_.screenshots.empty()) {
        fonts_ = std::make_shared<FontLibrary>(options_.fonts);
        // Text inputs and layouts measure the fonts the pictures are drawn with.
        ui::TextMeasurer::install(engine_, std::make_shared<FontMeasurer>(fonts_));
    }
    if (options_.window) {
        window_ = std::make_unique<DesktopWindow>(options_.title, options_.width, options_.height);
        windowPainter_ = std::make_unique<Painter>(window_->renderer(), *fonts_);
        ui::Clipboard::install(engine_, std::make_shared<SdlClipboard>());
        window_->pumpEvents(engine_);
    }
}

FrontEnd::~FrontEnd() {
    // What the engine was lent goes back before the fonts and SDL's video go.
    if (fonts_) ui::TextMeasurer::install(engine_, nullptr);
    if (window_) ui::Clipboard::install(engine_, nullptr);
    // Textures go before the renderers that made them.
    recorder_.reset();
    windowPainter_.reset();
    screen_.reset();
    window_.reset();
}

Painter* FrontEnd::painter() const {
    if (windowPainter_) return windowPainter_.get();
    return screen_ ? &screen_->painter() : nullptr;
}

bool FrontEnd::closeRequested() const { return window_ && window_->closeRequested(); }

void FrontEnd::beginFrame(long frame) {
    if (recorder_) recorder_->beginFrame(frame);
    if (window_) window_->pumpEvents(engine_);
    if (replay_) replay_->play(frame, input::InputService::of(engine_), engine_.screen().height());
}

void FrontEnd::endFrame(long frame) {
    if (window_) {
        SDL_Renderer* r = window_->renderer();
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        const SDL_Point size = window_->drawingSize();
        windowPainter_->draw(ui::DrawList::ofScreen(engine_), size.x, size.y);
    }
    takeScreenshots(frame);
    if (window_) window_->present();
}

void FrontEnd::takeScreenshots(long frame) {
    bool drawn = false;
    for (const ScreenshotRequest& shot : options_.screenshots) {
        if (shot.frame != frame) continue;
        engine_.guard([&] {
            if (window_) {
                write(window_->readPixels(), shot.file);
                return;
            }
            if (!drawn) {
                const int w = engine_.screen().width();
                const int h = engine_.screen().height();
                if (!screen_ || screen_->width() != w || screen_->height() != h) {
                    screen_.reset();
                    screen_ = std::make_unique<SoftwareScreen>(w, h, *fonts_);
                }
                screen_->draw(ui::DrawList::ofScreen(engine_));
                drawn = true;
            }
            write(screen_->picture(), shot.file);
        });
    }
}

void FrontEnd::write(const Picture& picture, const std::string& file) {
    picture.writePng(file);
    engine::Log::info("screenshot " + file + " (" + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) + ")");
}

void FrontEnd::finish(long lastFrame) {
    for (const ScreenshotRequest& shot : options_.screenshots) {
        if (shot.frame > lastFrame) {
            engine_.reportError("screenshot " + shot.file + " of frame " + std::to_string(shot.frame) +
                                " not taken: the run ended after frame " + std::to_string(lastFrame));
        }
    }
}

} // namespace desktop
