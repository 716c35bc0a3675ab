/*
 * Turns the runner's arguments into a RunnerOptions, or into a one-line reason why they cannot be
 * used. A table ties each option to a setter that checks and stores its one value; parse then
 * checks how the options fit together, since a setter sees only its own text. A setter returns an
 * empty string once the value is stored, and otherwise the message, leaving the options as they
 * were. Making the directories absolute is a separate step that parse does not take, so the caller
 * has to ask for it.
 */
#include "RunnerOptions.h"

#include "core/OptionTable.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

// The whole text has to be the number: from_chars stops at the first character that does not fit,
// so "12x" leaves p short of end and fails. Empty text, a leading space, a plus sign and a value
// too large for long fail as well. On false, callers must not use `out`, which may hold the digits
// read so far.
bool parseLong(const std::string& text, long& out) {
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

// strtod reports where it stopped, so "0.5s" fails on the end check; empty text needs its own
// check because there the end equals the start. The finite check matters to the callers: a NaN
// would pass both of their range comparisons, as neither `d <= 0` nor `d > limit` holds for it.
bool parseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// A fixed step above this is not a frame any more: game-time waits would jump past their ends.
constexpr double kLongestFixedDelta = 1.0;

using Table = core::OptionTable<RunnerOptions>;

// Zero is accepted: the runner's loop then ends before its first frame, which differs from leaving
// the option out, where no count stops the run.
std::string setFrames(RunnerOptions& o, const std::string& v) {
    long n = 0;
    if (!parseLong(v, n) || n < 0) return "--frames needs a whole number of frames, not '" + v + "'";
    o.frames = n;
    return {};
}

// Zero is refused because game time would never advance; exactly 1 is still allowed. Once set, the
// runner steps by this value and no longer paces frames by the clock.
std::string setFixedDelta(RunnerOptions& o, const std::string& v) {
    double d = 0;
    if (!parseDouble(v, d) || d <= 0 || d > kLongestFixedDelta) {
        return "--fixed-delta needs a positive number of seconds up to 1, not '" + v + "'";
    }
    o.fixedDelta = d;
    return {};
}

// Larger screens are refused: a picture of one would take gigabytes.
constexpr long kLargestSide = 16384;

// Splits at the first 'x': "1280x720" gives "1280" and "720", while "1280x720x2" leaves "720x2"
// for the height and fails.
std::string setSize(RunnerOptions& o, const std::string& v) {
    const auto x = v.find('x');
    long w = 0;
    long h = 0;
    // The npos test has to come first. Without an 'x', x + 1 wraps to 0, both substr calls would
    // return the whole text, and "1280" would pass as 1280x1280.
    if (x == std::string::npos || !parseLong(v.substr(0, x), w) || !parseLong(v.substr(x + 1), h) || w < 1 || h < 1 ||
        w > kLargestSide || h > kLargestSide) {
        return "--size needs WIDTHxHEIGHT in pixels (1 to " + std::to_string(kLargestSide) + "), not '" + v + "'";
    }
    // The bounds checked above make the narrowing from long to int lossless.
    o.size = std::make_pair(static_cast<int>(w), static_cast<int>(h));
    return {};
}

// The same bound as the watchdog's own (lua::Watchdog::longestLimit).
constexpr double kLongestWatchdog = 3600;

// An unset watchdog means none is installed, so zero is refused here rather than taken as a way to
// turn it off.
std::string setWatchdog(RunnerOptions& o, const std::string& v) {
    double d = 0;
    if (!parseDouble(v, d) || d <= 0 || d > kLongestWatchdog) {
        return "--watchdog needs a positive number of seconds up to 3600, not '" + v + "'";
    }
    o.watchdog = d;
    return {};
}

// Frames count from 1, as the runner raises its counter before the first frame. Each call appends,
// and the position in the list decides which --screenshot the frame belongs to.
std::string addScreenshotFrame(RunnerOptions& o, const std::string& v) {
    long n = 0;
    if (!parseLong(v, n) || n < 1) return "--screenshot-frame needs a frame number from 1, not '" + v + "'";
    o.screenshotFrames.push_back(n);
    return {};
}

// A whole number is a count of frames (a log line every N frames), anything else a file (a line a
// frame); both may be given, each by a --stats of its own. A file named like a number is "./60".
std::string setStats(RunnerOptions& o, const std::string& v) {
    // Text that is not entirely a number falls through to the file case, so "60" sets the interval
    // and "60.txt" names a file. "0" and "-5" do parse, and are refused below instead of becoming
    // file names.
    long n = 0;
    if (!parseLong(v, n)) {
        o.statsFile = v;
        return {};
    }
    if (n < 1) return "--stats needs a number of frames from 1, not '" + v + "'";
    o.statsEvery = n;
    return {};
}

// Ports below 1024 need privileges no game run should have.
constexpr long kLowestDebugPort = 1024;
// The largest value a 16-bit port number can hold.
constexpr long kHighestPort = 65535;

// Parsed as a long and checked before the cast, so 70000 is refused with a message and never
// narrowed.
std::string setDebugPort(RunnerOptions& o, const std::string& v) {
    long port = 0;
    if (!parseLong(v, port) || port < kLowestDebugPort || port > kHighestPort) {
        return "--debug needs a port from " + std::to_string(kLowestDebugPort) + " to " + std::to_string(kHighestPort) +
               ", not '" + v + "'";
    }
    o.debugPort = static_cast<int>(port);
    return {};
}

// Compares the paths as text after making them absolute, so "game", "./game/" and "lua/../game"
// are the same folder. Symbolic links are not resolved: a link and its target count as different.
bool sameFolder(const std::string& a, const std::string& b) {
    const auto normal = [](const std::string& dir) {
        std::filesystem::path path = std::filesystem::absolute(dir).lexically_normal();
        // Normalizing keeps a trailing slash, which leaves the path with an empty file name;
        // parent_path drops it so that "game/" equals "game".
        return path.has_filename() ? path : path.parent_path();
    };
    return normal(a) == normal(b);
}

// Built on the first call and shared by parsing, the usage line and the help text, so an option
// added here shows up in all three.
const Table& options() {
    static const Table table(
        "gameclient",
        {
            {"--builtin", "DIR", "the built-in resource directory (what bundletool build writes; or --source)",
             Table::text(&RunnerOptions::builtinDir)},
            {"--persistent", "DIR",
             "the writable persistent data directory (required with --builtin; created when missing)",
             Table::text(&RunnerOptions::persistentDir)},
            {"--source", "DIR",
             "run a game's source tree: its assets are built for the run, its scripts read from DIR/lua "
             "as they are on disk (a fresh persistent directory unless --persistent)",
             Table::text(&RunnerOptions::sourceDir)},
            {"--app-resources", "DIR", "the packed application resources (Engine.Resources.Load)",
             Table::text(&RunnerOptions::appResourcesDir)},
            {"--frames", "N", "stop after N frames (Main first runs on frame 5)", setFrames},
            {"--fixed-delta", "SECONDS", "advance game time by this step per frame, without waiting (0 < SECONDS <= 1)",
             setFixedDelta},
            {"--log", "FILE", "also write the engine log to FILE", Table::text(&RunnerOptions::logFile)},
            {"--script-key", "PEMFILE",
             "public key that script bundles in the persistent directory must be signed with",
             Table::text(&RunnerOptions::scriptKeyFile)},
            {"--jvm", "PATH",
             "the Java VM for the native bridge: a libjvm.so or a Java home; 'none' for no VM "
             "(default: $JAVA_HOME, then the system's JVMs)",
             Table::text(&RunnerOptions::jvm)},
            {"--audio-out", "FILE.wav",
             "write the sound rendered frame by frame to FILE.wav (32-bit float, 48 kHz stereo)",
             Table::text(&RunnerOptions::audioOutFile)},
            {"--window", nullptr,
             "show the game in a window (mouse and touch drive it; closing it quits) with real-time sound",
             Table::flag(&RunnerOptions::window)},
            {"--size", "WxH", "the screen (the window's drawing area) in pixels (default 1280x720)", setSize},
            {"--screenshot", "FILE.png",
             "write a picture of the screen to FILE.png, at the frame of the matching --screenshot-frame",
             [](RunnerOptions& o, const std::string& v) {
                 // The count is not compared with the frames here, because either option of a pair
                 // may come first; parse does that once all arguments are read.
                 o.screenshotFiles.push_back(v);
                 return std::string();
             }},
            {"--screenshot-frame", "N",
             "the frame the matching --screenshot shows (the Nth --screenshot pairs with the Nth of these)",
             addScreenshotFrame},
            {"--input", "FILE",
             "replay the timed input of FILE: pointer, keys, fingers, pads (docs/running.md gives the format)",
             Table::text(&RunnerOptions::inputFile)},
            {"--physics-debug", nullptr,
             "draw the physics world's shapes, contacts and links over what the cameras show",
             Table::flag(&RunnerOptions::physicsDebug)},
            {"--stats", "N|FILE",
             "N, a whole number: log frame times, Lua memory, draw calls, objects, sounds and tweens every N "
             "frames; FILE: draw every frame and write its draw calls, quads, texts, passes and clears to FILE, "
             "a line a frame",
             setStats},
            {"--record-input", "FILE",
             "write what the player does in the window to FILE as an input file that --input replays",
             Table::text(&RunnerOptions::recordInputFile)},
            {"--record-replay", "FILE",
             "record the run (input, steps, random seed, what is seen each frame) as a "
             "replay in FILE (with --source)",
             Table::text(&RunnerOptions::recordReplayFile)},
            {"--replay", "FILE",
             "play the replay FILE back headless (with --source) and report the first frame "
             "that differs",
             Table::text(&RunnerOptions::replayFile)},
            {"--watchdog", "SECONDS",
             "stop the script of a frame that runs longer than SECONDS with a Lua error "
             "(for tests; scripts then run without LuaJIT's compiler)",
             setWatchdog},
            {"--watch", "DIR",
             "hot reload: run the source tree DIR as --source does, and on every save rebuild the "
             "bundles that changed and restart the scripts (docs/hot-reload.md)",
             Table::text(&RunnerOptions::watchDir)},
            {"--profile", "FILE.json",
             "write the frames' scopes to FILE.json as a Chrome trace, for Perfetto or "
             "chrome://tracing (docs/profiling.md)",
             Table::text(&RunnerOptions::profileFile)},
            {"--debug", "PORT",
             "serve a script debugger (Debug Adapter Protocol) on 127.0.0.1:PORT, loopback only "
             "(docs/debugging.md)",
             setDebugPort},
            {"--help", nullptr, "print this help and exit", Table::flag(&RunnerOptions::help)},
            {"--version", nullptr, "print the version and exit", Table::flag(&RunnerOptions::version)},
        });
    return table;
}

} // namespace

// Names the two options of the basic form; helpText adds the forms that start from a source tree.
std::string RunnerOptions::usage() { return options().usage({"--builtin", "--persistent"}); }

std::string RunnerOptions::helpText() {
    return usage() +
           "\n       gameclient --source DIR [options]"
           "\n       gameclient --watch DIR [options]"
           "\n       gameclient test [DIR...] [options]   run a game's tests (gameclient test --help)"
           "\n       gameclient annotations OUTDIR        write the editor annotations of the bound API"
           "\n\nRuns the game whose built-in resources are in --builtin (or whose source tree is --source), frame by\n"
           "frame: headless, or in a window with --window.\n"
           "Without --frames it runs in real time until the scripts quit or SIGINT/SIGTERM.\n"
           "Exit status: 0; 1 when the run logged an ERROR line; 2 for a bad command line.\n\n" +
           options().optionLines(26) +
           "\nCommands:\n"
           "  gameclient new DIR          writes a starter game into DIR (an empty or new folder)\n";
}

// The order of the checks matters: the --watch conflicts are settled first, then --watch is turned
// into --source, and the later checks look at sourceDir alone.
std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    if (!options().parse(args, o, error)) return std::nullopt;
    // Leaves before the required options are checked, so `--help` alone is a complete command
    // line.
    if (o.help || o.version) return o;
    // Tested before sourceDir is filled in, so that the message names --watch, the option the user
    // typed.
    if (!o.watchDir.empty() && !o.builtinDir.empty()) {
        error = "--watch and --builtin exclude each other: the watched source tree is built for the run";
        return std::nullopt;
    }
    if (!o.watchDir.empty() && !o.sourceDir.empty() && !sameFolder(o.watchDir, o.sourceDir)) {
        error = "--watch DIR runs the tree it watches: give --source the same DIR, or leave it out";
        return std::nullopt;
    }
    // From here on a watched tree is an ordinary source run: "--watch game" satisfies each check
    // below that asks for --source.
    if (!o.watchDir.empty()) o.sourceDir = o.watchDir;
    if (!o.sourceDir.empty() && !o.builtinDir.empty()) {
        error = "--source and --builtin exclude each other: a source tree is built for the run";
        return std::nullopt;
    }
    if (o.builtinDir.empty() && o.sourceDir.empty()) {
        error = "--builtin DIR is required";
        return std::nullopt;
    }
    // A source run may leave this empty, as SourceRun offers a fresh directory for it.
    if (o.persistentDir.empty() && o.sourceDir.empty()) {
        error = "--persistent DIR is required";
        return std::nullopt;
    }
    if ((!o.recordReplayFile.empty() || !o.replayFile.empty()) && o.sourceDir.empty()) {
        error = "replays run from a source tree: --record-replay and --replay need --source DIR";
        return std::nullopt;
    }
    // The runner pairs the two lists by index over the files, so a shorter frame list would be
    // read past its end.
    if (o.screenshotFiles.size() != o.screenshotFrames.size()) {
        error = "each --screenshot needs its --screenshot-frame (" + std::to_string(o.screenshotFiles.size()) +
                " files, " + std::to_string(o.screenshotFrames.size()) + " frames)";
        return std::nullopt;
    }
    return o;
}

// Resolves against the current working directory, so it has to run before anything changes that.
// The file options stay as given.
void RunnerOptions::makeDirectoriesAbsolute() {
    for (std::string* dir : {&sourceDir, &builtinDir, &persistentDir, &appResourcesDir, &watchDir}) {
        // Empty means the option was not given; it must stay empty, because other code tests for
        // that.
        if (dir->empty()) continue;
        // From /work, "../games/./demo/" becomes "/games/demo/", and the loop below strips the
        // last slash. Its size test keeps "/" from becoming empty.
        std::string absolute = std::filesystem::absolute(*dir).lexically_normal().string();
        while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
        *dir = absolute;
    }
}
