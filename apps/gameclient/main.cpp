#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Runner.h"
#include "RunnerOptions.h"
#include "platform/audio/SoundDevice.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Log.h"
#include "startup/ScriptSignature.h"

namespace {

int badUsage(const std::string& reason) {
    std::cerr << "gameclient: " << reason << "\n" << RunnerOptions::usage() << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = RunnerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) return badUsage(error);
    namespace fs = std::filesystem;
    std::error_code ec;
    // The engine hands these folders to file URLs, which need them absolute.
    options->builtinDir = fs::absolute(options->builtinDir, ec).string();
    options->persistentDir = fs::absolute(options->persistentDir, ec).string();
    if (!options->appResourcesDir.empty()) options->appResourcesDir = fs::absolute(options->appResourcesDir, ec).string();
    if (!fs::is_directory(options->builtinDir, ec)) {
        return badUsage("built-in directory '" + options->builtinDir + "' does not exist");
    }
    if (!options->appResourcesDir.empty() && !fs::is_directory(options->appResourcesDir, ec)) {
        return badUsage("app-resources directory '" + options->appResourcesDir + "' does not exist");
    }
    fs::create_directories(options->persistentDir, ec);
    if (!fs::is_directory(options->persistentDir, ec)) {
        return badUsage("persistent directory '" + options->persistentDir + "' cannot be created");
    }
    if (!options->logFile.empty() && !engine::Log::setFile(options->logFile)) {
        return badUsage("log file '" + options->logFile + "' cannot be opened");
    }
    if (!options->scriptKeyFile.empty()) {
        auto key = engine::FileSystem::tryReadFile(options->scriptKeyFile);
        if (!key) return badUsage("script key file '" + options->scriptKeyFile + "' cannot be read");
        ScriptSignature::setPublicKey(*key);
    }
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
        return Runner(std::move(*options), std::move(audioOut)).run();
    } catch (const std::exception& e) {
        engine::Log::error(e.what());
        return 1;
    }
}
