#pragma once
#include <cstddef>
#include <vector>

namespace engine {
class Engine;
}

// The runner's --stats N: every N frames one log line of how the run goes, "stats: frames
// 61-120: frame 2.1 ms median, 4.8 ms worst; Lua 1.9 MB; draw calls 14; objects 152; sounds 1;
// tweens 3". A frame's time is its work (input, the engine's step, drawing), not the wait that
// paces it. The draw calls are those of the last frame the front end drew (render::Graphics:
// the world's and the canvases'). What a run does not have reads "-" (draw calls of a run that
// draws nothing, Lua memory while the scripts restart).
class FrameStats {
public:
    FrameStats(engine::Engine& engine, long every);

    // Counts one frame that took `seconds`; logs the line after every `every`th frame.
    void frameDone(long frame, double seconds);

private:
    void logLine(long lastFrame);

    engine::Engine& engine_;
    long every_;
    std::vector<double> seconds_;
};
