#pragma once
#include <memory>

#include "RunnerOptions.h"

namespace audio {
class WavWriter;
}

// Runs the application: builds the first scene, drives frames until the scripts quit, a signal
// arrives or the frame count is reached, then raises the quit event and shuts down.
//
// The runner has no window and no speakers: sound is rendered frame by frame, in step with the
// frames (with --fixed-delta the same on every run), and written to `audioOut` when given.
class Runner {
public:
    explicit Runner(RunnerOptions options, std::unique_ptr<audio::WavWriter> audioOut = nullptr);
    ~Runner();
    // Exit status: 0, or 1 when an error reached the engine during the run.
    int run();

private:
    RunnerOptions options_;
    std::unique_ptr<audio::WavWriter> audioOut_;
};
