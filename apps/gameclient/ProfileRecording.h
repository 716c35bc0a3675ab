#pragma once
#include <cstddef>
#include <string>

#include "platform/engine/TraceFile.h"

namespace engine {
class Engine;
}

// The runner's --profile: the engine's trace records from the first frame to the end of the run,
// one "frame N" scope around each frame, and each frame's events go to the file when it ends.
class ProfileRecording {
public:
    // Starts the engine's trace; throws std::runtime_error when the file cannot be written.
    ProfileRecording(engine::Engine& engine, const std::string& file);
    // Stops the trace and closes the file; the log names the file and the events written.
    ~ProfileRecording();
    ProfileRecording(const ProfileRecording&) = delete;
    ProfileRecording& operator=(const ProfileRecording&) = delete;

    void beginFrame(long frame);
    void endFrame();

private:
    engine::Engine& engine_;
    engine::TraceFile file_;
    std::size_t frameScope_ = 0;
    bool inFrame_ = false;
};
