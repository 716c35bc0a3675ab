#pragma once
#include "RunnerOptions.h"

// Runs the application: builds the first scene, drives frames until the scripts quit, a signal
// arrives or the frame count is reached, then raises the quit event and shuts down.
class Runner {
public:
    explicit Runner(RunnerOptions options) : options_(std::move(options)) {}
    // Exit status: 0, or 1 when an error reached the engine during the run.
    int run();

private:
    RunnerOptions options_;
};
