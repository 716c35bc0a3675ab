/*
 * Turns the command line's options into a game setup, plays the replay and maps the outcome to an
 * exit status. An empty verdict means success; a mismatch is printed to standard output, an
 * exception to standard error.
 */
#include "testkit/ReplayCommand.h"

#include <iostream>

#include "RunnerOptions.h"
#include "platform/engine/Log.h"
#include "testkit/ReplayCheck.h"

namespace testkit {

int ReplayCommand::run(const RunnerOptions& options, const std::string& builtinDir) {
    GameSetup setup;
    setup.sourceDir = options.sourceDir;
    setup.builtinDir = builtinDir;
    setup.appResourcesDir = options.appResourcesDir;
    // The game's log goes to --log; the terminal gets the verdict.
    const bool console = engine::Log::console();
    engine::Log::setConsole(false);
    std::string verdict;
    try {
        verdict = ReplayCheck::play(setup, options.replayFile);
    } catch (const std::exception& e) {
        // The saved console setting is put back on both ways out, before the result is printed.
        engine::Log::setConsole(console);
        std::cerr << "gameclient: " << e.what() << "\n";
        return 2;
    }
    engine::Log::setConsole(console);
    if (verdict.empty()) {
        std::cout << "replay " << options.replayFile << ": every frame matches\n";
        return 0;
    }
    std::cout << "replay " << options.replayFile << ": " << verdict << "\n";
    return 1;
}

} // namespace testkit
