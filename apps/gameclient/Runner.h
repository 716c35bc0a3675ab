#pragma once
#include <memory>
#include <optional>

#include "RunnerOptions.h"
#include "platform/desktop/InputScript.h"

namespace audio {
class WavWriter;
}
class SourceRun;

// Runs the application: builds the first scene, drives frames until the scripts quit, a signal
// arrives or the frame count is reached, then raises the quit event and shuts down.
//
// Headless, sound is rendered frame by frame, in step with the frames (with --fixed-delta the same
// on every run), and written to `audioOut` when given. With a window the canvases are drawn into
// it every frame and sound goes to the default output device (rendered still when `audioOut` is
// given). Screenshots and an input file work with or without a window.
class Runner {
public:
    // `source`: the source tree of a --source or --watch run (it must outlive the run).
    explicit Runner(RunnerOptions options, std::unique_ptr<audio::WavWriter> audioOut = nullptr,
                    std::optional<desktop::InputScript> input = std::nullopt, SourceRun* source = nullptr);
    ~Runner();
    // Exit status: 0, or 1 when an error reached the engine during the run.
    int run();

private:
    RunnerOptions options_;
    std::unique_ptr<audio::WavWriter> audioOut_;
    std::optional<desktop::InputScript> input_;
    SourceRun* source_;
};
