/*
 * Runs a recorded replay through a new game session and stops at the first frame whose visible
 * state has another hash. The replay supplies the screen size, the random seed, the step, the
 * player's input and the server events, so the run does not depend on live ones. For each frame
 * the input is fed and the server events are queued first, then the frame runs, then the state is
 * hashed. Only a mismatch pays for rebuilding the recorded objects and naming those that differ.
 */
#include "testkit/ReplayCheck.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/desktop/InputReplay.h"
#include "platform/desktop/InputScript.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputService.h"
#include "net/ServerTraffic.h"
#include "testkit/ReplayFile.h"
#include "testkit/ReplayRecorder.h"
#include "testkit/VisibleState.h"

namespace testkit {

namespace {

namespace fs = std::filesystem;

// Owns a temporary folder for one run. It cannot be copied, since a second owner would delete the
// folder under the first.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
        // real path.
        std::string pattern = (fs::temp_directory_path() / "gameclient-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no folder can be made for the replay's run");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string differences(const VisibleState& now, const std::map<std::string, ObjectState>& recorded,
                        engine::Engine& engine) {
    const std::vector<std::string> paths = now.differing(recorded);
    std::string text = std::to_string(paths.size()) + (paths.size() == 1 ? " object differs:" : " objects differ:");
    for (std::size_t i = 0; i < paths.size() && i < ReplayCheck::kObjectsShown; ++i) {
        const auto mine = now.objects().find(paths[i]);
        const auto theirs = recorded.find(paths[i]);
        // A null pointer marks an object that exists on one side only. The current text is looked
        // up only when both sides have the object and their text hashes differ.
        const ObjectState* a = mine == now.objects().end() ? nullptr : &mine->second;
        const ObjectState* b = theirs == recorded.end() ? nullptr : &theirs->second;
        text += "\n  " + paths[i] + " (" + VisibleState::aspects(a, b);
        if (a && b && a->text != b->text) text += ", now \"" + VisibleState::textAt(engine, paths[i]) + "\"";
        text += ")";
    }
    if (paths.size() > ReplayCheck::kObjectsShown) text += "\n  ...";
    return text;
}

} // namespace

std::string ReplayCheck::play(const GameSetup& base, const std::string& path) {
    const ReplayFile file = ReplayFile::load(path);
    // Declared before the session, so it is destroyed after it and the folder outlives the game
    // that writes there.
    const ScratchFolder scratch;
    GameSetup setup = base;
    setup.persistentDir = scratch.path() + "/persistent";
    setup.width = file.width;
    setup.height = file.height;
    setup.beforeMain = [seed = file.seed](lua::LuaState& state) { ReplayRecorder::seedScripts(state, seed); };
    // Filled by the beforeScene hook and dereferenced for each frame, so the hook has to run
    // before the first one.
    net::ServerTraffic* server = nullptr;
    setup.beforeScene = [&server](engine::Engine& engine) {
        server = &net::ServerTraffic::install(engine);
        server->playingBack = true;
    };
    GameSession session(setup);
    desktop::InputScript::Reader input(path);
    int line = 0;
    for (std::size_t i = 0; i < file.frames.size(); ++i) {
        const ReplayFile::Frame& frame = file.frames[i];
        for (const std::string& action : frame.input) {
            // The number passed along counts input entries over the whole replay, not lines of the
            // file.
            for (const desktop::InputAction& a : input.read(action, ++line)) {
                desktop::InputReplay::feed(a, input::InputService::of(session.engine()),
                                           session.engine().screen().height());
            }
        }
        // Queued before the frame runs, so that the events are due within it.
        server->due.insert(server->due.end(), frame.server.begin(), frame.server.end());
        session.frame(frame.step);
        const VisibleState now = VisibleState::of(session.engine());
        if (now.hash() == frame.state) continue;
        // Frames are counted from 1 here and in objectsAfter, while i starts at 0.
        return "frame " + std::to_string(i + 1) + " of " + std::to_string(file.frames.size()) +
               " differs from the replay: " + differences(now, file.objectsAfter(i + 1), session.engine());
    }
    return {};
}

} // namespace testkit
