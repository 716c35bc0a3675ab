#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Command line of the runner. `gameclient --help` lists every option; the table in
// RunnerOptions.cpp is the one place an option is declared.
struct RunnerOptions {
    std::string sourceDir;      // --source: a game's source tree, built for the run, scripts read from it
    std::string builtinDir;
    std::string persistentDir;
    std::string appResourcesDir;
    std::optional<long> frames;
    std::optional<double> fixedDelta;
    std::string logFile;
    std::string scriptKeyFile;  // public key that downloaded script bundles must be signed with
    std::string jvm;            // libjvm.so or a Java home; "none": no Java VM; empty: look for one
    std::string audioOutFile;   // WAV file that receives the rendered sound
    bool window = false;        // --window: show the canvases in a window, with real-time sound
    std::optional<std::pair<int, int>> size;  // --size WxH: the screen (the window's drawing area)
    std::vector<std::string> screenshotFiles;  // paired in order with screenshotFrames
    std::vector<long> screenshotFrames;
    std::string inputFile;      // timed pointer actions to replay
    std::string recordInputFile;  // --record-input: what the player does, written as an input file
    std::string recordReplayFile;  // --record-replay: what the run was given and saw, as a replay
    std::string replayFile;       // --replay: a replay played back headless against the game
    std::optional<double> watchdog;  // --watchdog SECONDS: a frame longer than that stops its script
    bool physicsDebug = false;  // --physics-debug: draw the physics world's shapes, contacts and links
    std::string statsFile;      // --stats FILE: every frame drawn, one line of draw calls per frame
    std::optional<long> statsEvery;  // --stats N: a log line of frame statistics every N frames
    std::string watchDir;       // --watch: a source tree run as --source runs it, rebuilt and restarted on each save
    std::string profileFile;    // --profile: the frames' scopes written as a Chrome trace
    std::optional<int> debugPort;    // --debug PORT: a script debugger (Debug Adapter Protocol) on 127.0.0.1
    bool help = false;          // --help / -h: print the usage and exit 0
    bool version = false;       // --version: print the version and exit 0

    // Parses argv; on a bad command line returns nothing and sets `error` to a one-line reason.
    // With --help or --version the other options are not checked.
    static std::optional<RunnerOptions> parse(const std::vector<std::string>& args, std::string& error);
    // One line: the synopsis.
    static std::string usage();
    // The synopsis and one line per option.
    static std::string helpText();
    // Directories made absolute against the working directory, so every layer reads the same path.
    void makeDirectoriesAbsolute();
};
