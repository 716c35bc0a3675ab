#pragma once
#include <optional>
#include <string>
#include <vector>

// Command line of the runner:
//   gameclient --builtin DIR --persistent DIR [--app-resources DIR] [--frames N]
//              [--fixed-delta SECONDS] [--log FILE] [--script-key PEMFILE] [--audio-out FILE.wav]
struct RunnerOptions {
    std::string builtinDir;
    std::string persistentDir;
    std::string appResourcesDir;
    std::optional<long> frames;
    std::optional<double> fixedDelta;
    std::string logFile;
    std::string scriptKeyFile;  // public key that downloaded script bundles must be signed with
    std::string audioOutFile;   // WAV file that receives the rendered sound

    // Parses argv; on a bad command line returns nothing and sets `error` to a one-line reason.
    static std::optional<RunnerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
