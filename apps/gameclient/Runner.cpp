#include "Runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <tuple>

#include "DesktopJava.h"
#include "DevLoop.h"
#include "FirstScene.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/desktop/FrontEnd.h"
#include "platform/lua/Watchdog.h"
#include "platform/physics/BodyWorld.h"
#include "startup/EngineSetup.h"
#include "startup/LuaConst.h"
#include "testkit/ReplayRecorder.h"

namespace {

// The application that SIGINT/SIGTERM interrupt: the frame loop ends at the next frame, and a
// blocking transfer running inside the frame gives up.
std::atomic<engine::Application*> gInterrupted{nullptr};

void onStopSignal(int) {
    if (engine::Application* application = gInterrupted.load()) application->interrupt();
}

class StopSignals {
public:
    explicit StopSignals(engine::Application& application) {
        static_assert(std::atomic<engine::Application*>::is_always_lock_free);
        gInterrupted.store(&application);
        previousInt_ = std::signal(SIGINT, onStopSignal);
        previousTerm_ = std::signal(SIGTERM, onStopSignal);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
        gInterrupted.store(nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};


// Counts the error-level lines the log takes while it lives, from any thread: every one of them
// makes the run fail, whoever wrote it (the framework, the engine, a script's Debugger.LogError).
class ErrorLines {
public:
    ErrorLines()
        : listener_(engine::Log::addListener([this](engine::LogLevel level, const std::string&, const std::string&) {
              if (level == engine::LogLevel::Error) count_.fetch_add(1);
          })) {}
    ~ErrorLines() { engine::Log::removeListener(listener_); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    std::size_t count() const { return count_.load(); }

private:
    std::atomic<std::size_t> count_{0};
    std::size_t listener_;
};

} // namespace

Runner::Runner(RunnerOptions options, std::unique_ptr<audio::WavWriter> audioOut,
               std::optional<desktop::InputScript> input, SourceRun* source)
    : options_(std::move(options)), audioOut_(std::move(audioOut)), input_(std::move(input)), source_(source) {}

namespace {

// The front end when anything of it is asked for; headless runs touch no display and no SDL.
std::unique_ptr<desktop::FrontEnd> makeFrontEnd(engine::Engine& engine, const RunnerOptions& o,
                                                std::optional<desktop::InputScript> input) {
    if (!o.window && !o.size && o.screenshotFiles.empty() && !input && o.statsFile.empty() &&
        o.recordInputFile.empty()) {
        return nullptr;
    }
    desktop::FrontEndOptions f;
    f.window = o.window;
    if (o.size) std::tie(f.width, f.height) = *o.size;
    for (std::size_t i = 0; i < o.screenshotFiles.size(); ++i)
        f.screenshots.push_back({o.screenshotFrames[i], o.screenshotFiles[i]});
    f.input = std::move(input);
    f.statsFile = o.statsFile;
    f.recordInput = o.recordInputFile;
    return std::make_unique<desktop::FrontEnd>(engine, std::move(f));
}

} // namespace

Runner::~Runner() = default;

int Runner::run() {
    engine::EngineConfig config;
    config.persistentDir = options_.persistentDir;
    config.streamingAssetsPath = options_.builtinDir;
    config.appResourcesPath = options_.appResourcesDir;
    ErrorLines errors;
    engine::Engine engine(config);
    StopSignals signals(engine.application());
    audio::SoundDeviceOptions soundOptions;
    // A window has a player who listens; a headless run (or one that writes the sound to a file)
    // renders in step with the frames.
    soundOptions.mode = options_.window && !audioOut_ ? audio::SoundMode::Realtime : audio::SoundMode::Rendered;
    startup::EngineSetup::install(engine, soundOptions);
    if (!options_.sourceDir.empty()) {
        // Scripts straight from the source tree, as they are on disk.
        startup::LuaConst& scripts = startup::LuaConst::of(engine);
        scripts.zip = false;
        scripts.luaResDir = options_.sourceDir + "/lua";
    }
    if (options_.physicsDebug) physics::BodyWorld::of(engine).setDebugDraw(true);
    audio::SoundDevice& sound = audio::SoundDevice::of(engine);
    if (audioOut_) {
        sound.addRenderListener(
            [out = audioOut_.get()](const float* samples, std::size_t frames) { out->write(samples, frames); });
    }
    // Before the first scene: the scripts' state is made in its start-up and must answer it.
    if (options_.watchdog) lua::Watchdog::install(engine, *options_.watchdog);
    // Before the front end, whose window may feed events as it opens.
    std::unique_ptr<testkit::ReplayRecorder> replay;
    if (!options_.recordReplayFile.empty()) {
        replay = std::make_unique<testkit::ReplayRecorder>(engine, options_.recordReplayFile,
                                                           testkit::ReplayRecorder::freshSeed());
    }
    std::unique_ptr<desktop::FrontEnd> frontEnd = makeFrontEnd(engine, options_, std::move(input_));
    DevLoop devLoop(engine, options_, frontEnd.get(), source_);
    DesktopJava::startOnFirstUse(options_.jvm);

    FirstScene::registerWith(engine);
    engine.guard([&] { engine.startFirstScene(FirstScene::kBuildIndex); });

    long frame = 0;  // frames run so far; the next one is frame + 1
    // Real time is the engine's: time a debugger held the frames does not count as a frame's length.
    double last = engine.time().realTime();
    const auto pace = [&] {
        // Real time: pace frames to the target frame rate. The start-up frames up to Main wait for
        // nothing the clock brings, so they run back to back.
        const int fps = engine.application().targetFps();
        if (options_.fixedDelta || fps <= 0 || frame <= FirstScene::kMainFrame) return;
        const double wait = last + 1.0 / fps - engine.time().realTime();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    };
    const auto advance = [&] {
        if (options_.fixedDelta) {
            engine.step(*options_.fixedDelta);
            return;
        }
        // A stalled frame's length is capped.
        const double now = engine.time().realTime();
        const double elapsed = now - last;
        last = now;
        engine.step(std::min(elapsed, engine.time().maxFrameTime()));
    };
    while (!options_.frames || frame < *options_.frames) {
        if (engine.application().interrupted() || engine.application().quitRequested()) break;
        // Closing the window ends the run the way SIGINT does.
        if (frontEnd && frontEnd->closeRequested()) break;
        ++frame;
        pace();
        devLoop.beginFrame(frame);
        if (replay) replay->beginFrame(frame);
        if (frontEnd) {
            const engine::TraceScope scope(engine.trace(), "desktop", "input");
            frontEnd->beginFrame(frame);
        }
        advance();
        if (replay) replay->endFrame(frame);
        if (frontEnd) {
            const engine::TraceScope scope(engine.trace(), "desktop", "draw");
            frontEnd->endFrame(frame);
        }
        devLoop.endFrame(frame);
    }
    if (replay) replay->finish(frame);
    if (frontEnd) frontEnd->finish(frame);
    engine.shutdown();
    if (audioOut_) audioOut_->close();
    return engine.errorCount() > 0 || errors.count() > 0 ? 1 : 0;
}
