/*
 * Picks what the program does from its command line and turns the outcome into the exit status.
 * main first looks for the command words new, test and annotations, which take the remaining words
 * themselves; any other line is parsed as options. prepare then checks and completes those options
 * and fills the input script and source tree that main owns. After that the options go either to a
 * replay or to a Runner, which also takes over the audio writer.
 */
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FirstScene.h"
#include "Runner.h"
#include "RunnerOptions.h"
#include "SourceRun.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/WavWriter.h"
#include "platform/bundle/Ed25519.h"
#include "platform/desktop/InputScript.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "starter/StarterGame.h"
#include "startup/ScriptSignature.h"
#include "testkit/AnnotationsCommand.h"
#include "testkit/ReplayCommand.h"
#include "testkit/TestCommand.h"

namespace {

// Returns 2, while an exception out of the run makes main return 1, so a caller can tell a refused
// command line from a failed run.
int badUsage(const std::string& reason) {
    std::cerr << "gameclient: " << reason << "\n" << RunnerOptions::usage() << "\n";
    return 2;
}

// The key must be a usable Ed25519 public key: an empty or broken file would quietly turn the
// signature check off.
bool loadScriptKey(const std::string& file, std::string& error) {
    auto key = engine::FileSystem::tryReadFile(file);
    if (!key) {
        error = "script key file '" + file + "' cannot be read";
        return false;
    }
    try {
        bundle::Ed25519::checkPublicKey(*key);
    } catch (const std::exception& e) {
        error = "script key file '" + file + "' holds no usable key: " + e.what();
        return false;
    }
    // Reached only when the check above did not throw, so a refused key leaves the previously set
    // one in place.
    startup::ScriptSignature::setPublicKey(*key);
    return true;
}

// Checks the directories and files the options name (building a source tree); returns an error
// text, empty when all is well.
std::string prepare(RunnerOptions& options, std::optional<desktop::InputScript>& input,
                    std::optional<SourceRun>& source) {
    namespace fs = std::filesystem;
    // With an error code the file system calls report trouble as false instead of throwing, so a
    // path that cannot be examined gets the same message as a missing one.
    std::error_code ec;
    // Comes before the source tree and the checks below, which use the directories as this step
    // leaves them.
    options.makeDirectoriesAbsolute();
    if (!options.sourceDir.empty()) {
        try {
            // Built inside the caller's optional, so the tree lives on after this function
            // returns. When the constructor throws, the optional stays empty and the text becomes
            // the result.
            source.emplace(options.sourceDir);
        } catch (const std::exception& e) {
            return e.what();
        }
        // A source tree overrides a built-in directory given in the options, but its persistent
        // directory is just a default for when none was named.
        options.builtinDir = source->builtinDir();
        if (options.persistentDir.empty()) options.persistentDir = source->persistentDir();
    }
    if (!fs::is_directory(options.builtinDir, ec))
        return "built-in directory '" + options.builtinDir + "' does not exist";
    if (!options.appResourcesDir.empty() && !fs::is_directory(options.appResourcesDir, ec)) {
        return "app-resources directory '" + options.appResourcesDir + "' does not exist";
    }
    // The result is not looked at here: the test on the next line accepts a directory that was
    // there before as well as a new one, and reports a failed creation.
    fs::create_directories(options.persistentDir, ec);
    if (!fs::is_directory(options.persistentDir, ec))
        return "persistent directory '" + options.persistentDir + "' cannot be created";
    if (!options.logFile.empty() && !engine::Log::setFile(options.logFile))
        return "log file '" + options.logFile + "' cannot be opened";
    std::string error;
    if (!options.scriptKeyFile.empty() && !loadScriptKey(options.scriptKeyFile, error)) return error;
    // Opening with trunc makes the file, or empties an existing one, already at this check. The
    // temporary stream closes again at once.
    if (!options.statsFile.empty() && !std::ofstream(options.statsFile, std::ios::trunc)) {
        return "stats file '" + options.statsFile + "' cannot be written";
    }
    if (!options.inputFile.empty()) {
        try {
            input = desktop::InputScript::load(options.inputFile);
        } catch (const desktop::InputScriptError& e) {
            return e.what();
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    // Skips the program's name. The list may be empty, so each look at words[0] below tests that
    // first.
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && words[0] == "new") return starter::StarterGame::command({words.begin() + 1, words.end()});
    if (!words.empty() && words[0] == "test") return testkit::TestCommand::run({words.begin() + 1, words.end()});
    if (!words.empty() && words[0] == "annotations") {
        return testkit::AnnotationsCommand::run({words.begin() + 1, words.end()});
    }
    std::string error;
    auto options = RunnerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return badUsage(error);
    if (options->help) {
        std::cout << RunnerOptions::helpText();
        return 0;
    }
    if (options->version) {
        std::cout << "gameclient " << GC_VERSION << "\n";
        return 0;
    }
    std::optional<desktop::InputScript> input;
    std::optional<SourceRun> source;  // outlives the run: its folder is the run's built-in directory
    // Must run before the options are used further: it changes them in place and fills both
    // optionals.
    error = prepare(*options, input, source);
    if (!error.empty()) return badUsage(error);
    if (!options->replayFile.empty()) return testkit::ReplayCommand::run(*options, source->builtinDir());
    // Just a warning, and the run goes on. A count equal to kMainFrame passes without one, as does
    // a run with no frame count.
    if (options->frames && *options->frames < FirstScene::kMainFrame) {
        std::cerr << "gameclient: warning: --frames " << *options->frames
                  << " ends before the scripts start (Main first runs on frame " << FirstScene::kMainFrame << ")\n";
    }
    // Stays null when no audio file is asked for, and the Runner is handed that null.
    std::unique_ptr<audio::WavWriter> audioOut;
    if (!options->audioOutFile.empty()) {
        try {
            audioOut = std::make_unique<audio::WavWriter>(options->audioOutFile, audio::SoundDevice::sampleRate,
                                                          audio::SoundDevice::channels);
        } catch (const std::exception&) {
            return badUsage("audio output file '" + options->audioOutFile + "' cannot be written");
        }
    }
    try {
        // The options, writer and input script are moved into the Runner and must not be used
        // afterwards. The source is passed as a pointer, null without a source tree, and stays
        // owned by main.
        return Runner(std::move(*options), std::move(audioOut), std::move(input), source ? &*source : nullptr).run();
    } catch (const std::exception& e) {
        engine::Log::error(e.what());
        return 1;
    }
}
