/*
 * Builds a game run inside the process and lets the caller drive it frame by frame. The
 * constructor sets up the engine, scripts, sound, fonts and hooks in an order that ends with
 * starting the first scene; after that, time passes only through frame. Sound reaches the meter
 * through a listener while frames run, whereas a picture is drawn from the engine's present state
 * when asked for. The destructor takes the parts down in a fixed order.
 */
#include "testkit/GameSession.h"

#include "FirstScene.h"
#include "platform/audio/SoundDevice.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/FontMeasurer.h"
#include "platform/desktop/SdlLibraries.h"
#include "platform/desktop/Picture.h"
#include "platform/desktop/SoftwareScreen.h"
#include "platform/engine/Engine.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/drawing/TextMeasurer.h"
#include "startup/EngineSetup.h"
#include "startup/LuaClient.h"
#include "startup/LuaConst.h"
#include "startup/ScriptStartHooks.h"

namespace testkit {

GameSession::GameSession(GameSetup setup) : setup_(std::move(setup)) {
    engine::EngineConfig config;
    config.persistentDir = setup_.persistentDir;
    config.streamingAssetsPath = setup_.builtinDir;
    config.appResourcesPath = setup_.appResourcesDir;
    engine_ = std::make_unique<engine::Engine>(config);
    audio::SoundDeviceOptions sound;
    sound.mode = audio::SoundMode::Rendered;
    startup::EngineSetup::install(*engine_, sound);
    startup::LuaConst& scripts = startup::LuaConst::of(*engine_);
    scripts.zip = false;
    scripts.luaResDir = setup_.sourceDir + "/lua";
    // Installed before the first scene starts, so the hook is in place when the first script state
    // is made.
    if (setup_.beforeMain) startup::ScriptStartHooks::install(*engine_).beforeMain = setup_.beforeMain;
    // The listener keeps this session's address, which is one reason it cannot be copied. Samples
    // are filed under the engine's own frame count, not under frames_.
    audio::SoundDevice::of(*engine_).addRenderListener([this](const float* samples, std::size_t count) {
        sound_.add(static_cast<long>(engine_->time().frameCount()), samples, count);
    });
    engine_->screen().setResolution(setup_.width, setup_.height);
    // The kit's sessions measure and draw texts with SDL_ttf, which a run loads only when needed.
    desktop::SdlLibraries::require();
    // A library passed in is shared between runs; otherwise one is made and kept in setup_, where
    // picture() finds it as well.
    if (!setup_.fonts) setup_.fonts = std::make_shared<desktop::FontLibrary>();
    // Layouts measure texts as the pictures draw them, whether or not a picture is taken.
    ui::TextMeasurer::install(*engine_, std::make_shared<desktop::FontMeasurer>(setup_.fonts));
    FirstScene::registerWith(*engine_);
    // Runs after the services, text measuring and scene registration are in place, so it can still
    // change things before the scene starts.
    if (setup_.beforeScene) setup_.beforeScene(*engine_);
    engine_->guard([&] { engine_->startFirstScene(FirstScene::kBuildIndex); });
}

GameSession::~GameSession() {
    if (!engine_) return;
    // Shut down while the text measurer and screen still exist; they are let go next, and the
    // engine object last.
    engine_->shutdown();
    ui::TextMeasurer::install(*engine_, nullptr);
    screen_.reset();
    engine_.reset();
}

void GameSession::frame() { frame(setup_.fixedDelta); }

void GameSession::frame(double seconds) {
    // Counted before the step, so code that asks during a frame sees that frame included.
    ++frames_;
    engine_->step(seconds);
}

bool GameSession::scriptsStarted() const {
    // There may be no host yet, in which case the answer is false.
    const startup::LuaClient* host = startup::LuaClient::Instance(*engine_);
    return host && host->bInited();
}

desktop::Picture GameSession::picture() {
    const int w = engine_->screen().width();
    const int h = engine_->screen().height();
    // The screen is kept between pictures and made anew when the resolution has changed. The old
    // one is freed first, so the two never take up memory together.
    if (!screen_ || screen_->width() != w || screen_->height() != h) {
        screen_.reset();
        screen_ = std::make_unique<desktop::SoftwareScreen>(w, h, *setup_.fonts);
    }
    // Draws without running a frame, so taking a picture does not move the game's time on.
    screen_->draw(ui::DrawList::ofScreen(*engine_));
    return screen_->picture();
}

} // namespace testkit
