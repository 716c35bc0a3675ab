#include "Runner.h"

#include <chrono>
#include <csignal>
#include <thread>

#include "DesktopJava.h"
#include "FirstScene.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/ui/TemplateFactories.h"
#include "ui/WidgetFactories.h"

namespace {

// Set by SIGINT/SIGTERM; the frame loop ends at the next frame.
volatile std::sig_atomic_t gStopRequested = 0;

void onStopSignal(int) { gStopRequested = 1; }

class StopSignals {
public:
    StopSignals() {
        gStopRequested = 0;
        previousInt_ = std::signal(SIGINT, onStopSignal);
        previousTerm_ = std::signal(SIGTERM, onStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

using Clock = std::chrono::steady_clock;

} // namespace

Runner::Runner(RunnerOptions options, std::unique_ptr<audio::WavWriter> audioOut)
    : options_(std::move(options)), audioOut_(std::move(audioOut)) {}

Runner::~Runner() = default;

int Runner::run() {
    engine::EngineConfig config;
    config.persistentDir = options_.persistentDir;
    config.streamingAssetsPath = options_.builtinDir;
    config.appResourcesPath = options_.appResourcesDir;
    engine::Engine engine(config);
    StopSignals signals;
    DesktopJava::start(options_.jvm);
    audio::SoundDeviceOptions soundOptions;
    soundOptions.mode = audio::SoundMode::Rendered;  // no speakers here: render in step with the frames
    audio::SoundDevice& sound = audio::SoundDevice::install(engine, soundOptions);
    if (audioOut_) {
        sound.addRenderListener([out = audioOut_.get()](const float* samples, std::size_t frames) { out->write(samples, frames); });
    }
    // The one place where template types are added: window bundles carry UI.
    ui::registerTemplateFactories(bundle::ComponentFactoryRegistry::of(engine));
    registerWidgetFactories(bundle::ComponentFactoryRegistry::of(engine));

    FirstScene::registerWith(engine);
    engine.guard([&] { engine.startFirstScene(FirstScene::kBuildIndex); });

    auto last = Clock::now();
    for (long frame = 0; !options_.frames || frame < *options_.frames; ++frame) {
        if (gStopRequested || engine.application().quitRequested()) break;
        if (options_.fixedDelta) {
            engine.step(*options_.fixedDelta);
            continue;
        }
        // Real time: pace frames to the target frame rate and cap a stalled frame's length.
        const int fps = engine.application().targetFps();
        if (fps > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.step(std::min(elapsed, engine.time().maxFrameTime()));
    }
    engine.shutdown();
    if (audioOut_) audioOut_->close();
    return engine.errorCount() > 0 ? 1 : 0;
}
