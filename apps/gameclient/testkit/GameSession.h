#pragma once
#include <functional>
#include <memory>
#include <string>

#include "testkit/SoundMeter.h"

namespace engine {
class Engine;
}
namespace lua {
class LuaState;
}
namespace desktop {
class FontLibrary;
class Picture;
class SoftwareScreen;
}

namespace testkit {

// How one headless game run is set up: a game's source tree built once (its built-in folder), a
// persistent folder of its own, the screen, the fixed step, and what runs in each new script
// state before the game's Main.
struct GameSetup {
    std::string sourceDir;      // the tree: its scripts are read from sourceDir/lua
    std::string builtinDir;     // its assets, built (SourceRun)
    std::string persistentDir;  // fresh for the run
    std::string appResourcesDir;
    int width = 1280;
    int height = 720;
    double fixedDelta = 1.0 / 60;
    // Shared by the runs of one command: the fonts of pictures and of the texts' measures.
    std::shared_ptr<desktop::FontLibrary> fonts;
    std::function<void(lua::LuaState&)> beforeMain;
    // Runs once the engine's services are set up, before the first scene.
    std::function<void(engine::Engine&)> beforeScene;
};

// One fresh headless run of a game, as the runner makes it with --source and fixed steps: a new
// engine with the framework's services, the first scene, the scripts read from the source tree,
// sound rendered frame by frame (and measured), texts measured with the fonts pictures are drawn
// in. Frames run only when asked for; pictures of the screen are drawn on demand.
class GameSession {
public:
    explicit GameSession(GameSetup setup);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Engine& engine() { return *engine_; }
    const GameSetup& setup() const { return setup_; }
    // Runs one frame of the fixed step, or of `seconds`.
    void frame();
    void frame(double seconds);
    // Frames run so far.
    long frames() const { return frames_; }
    // Whether the game's Main has been called (its scripts run).
    bool scriptsStarted() const;
    // The screen as it shows now.
    desktop::Picture picture();
    const SoundMeter& sound() const { return sound_; }

private:
    GameSetup setup_;
    SoundMeter sound_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<desktop::SoftwareScreen> screen_;
    long frames_ = 0;
};

} // namespace testkit
