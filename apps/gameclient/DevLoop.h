#pragma once
#include <chrono>
#include <memory>

#include "RunnerOptions.h"

namespace desktop {
class FrameTimeGraph;
class FrontEnd;
} // namespace desktop
namespace engine {
class Engine;
}

class FrameStats;
class HotReload;
class ProfileRecording;
class SourceRun;

// The tools of a game team's edit-run loop around the runner's frames, each there only when its
// option asks for it: the profile (--profile), the statistics and the graph of frame times
// (--stats, the window's F3), the script debugger (--debug), hot reload (--watch). Without any of
// them a frame costs two calls that do nothing.
class DevLoop {
public:
    // `source`: the run's source tree, which --watch needs. Throws std::runtime_error when a tool
    // cannot start (a profile file that cannot be written, a tree that cannot be watched).
    DevLoop(engine::Engine& engine, const RunnerOptions& options, desktop::FrontEnd* frontEnd, SourceRun* source);
    ~DevLoop();
    DevLoop(const DevLoop&) = delete;
    DevLoop& operator=(const DevLoop&) = delete;

    // Around each frame: before its input, and after it is drawn.
    void beginFrame(long frame);
    void endFrame(long frame);

private:
    engine::Engine& engine_;
    std::unique_ptr<ProfileRecording> profile_;
    std::unique_ptr<FrameStats> stats_;
    std::shared_ptr<desktop::FrameTimeGraph> graph_;
    std::unique_ptr<HotReload> hotReload_;
    std::chrono::steady_clock::time_point frameStart_;
    bool timed_ = false; // frames are timed (statistics or the graph)
};
