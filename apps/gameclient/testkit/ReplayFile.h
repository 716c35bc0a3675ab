#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/ServerTraffic.h"
#include "testkit/VisibleState.h"

namespace testkit {

// A replay: what a run was given (the screen, the random seed, each frame's step, the player's
// input as input-file lines, what the server connection met) and, frame by frame, the hash of what was seen, with the objects
// that changed. A text file, one entry a line:
//
//   replay 1                       the format
//   screen W H                     the screen in pixels
//   seed N                         what math.random was seeded with
//   step FRAME SECONDS             the game time of each frame from FRAME on
//   input FRAME ACTION...          an input file's line, handled as FRAME starts
//   server FRAME EVENT...          what the server connection met in FRAME (ServerLine's words)
//   state FRAME HASH               the visible state's hash after FRAME (16 hex digits)
//   object FRAME T A X P "PATH"    an object new or changed in FRAME: the hashes of its place (T),
//                                  text (X) and picture (P) and whether it is active (A: 1 or 0)
//   gone FRAME "PATH"              an object no longer there after FRAME
//   frames N                       the frames recorded
class ReplayFile {
public:
    struct Frame {
        double step = 0;
        std::vector<std::string> input;  // input-file lines, frame included
        std::vector<net::ServerTraffic::Event> server;
        std::uint64_t state = 0;
        std::map<std::string, std::optional<ObjectState>> changes;  // nullopt: gone
    };

    int width = 1280;
    int height = 720;
    std::uint32_t seed = 0;
    std::vector<Frame> frames;  // frames[0] is frame 1

    // Throws std::runtime_error ("FILE line N: why") for a file that cannot be read or parsed.
    static ReplayFile load(const std::string& path);
    // The objects after `frame` (from 1), the recorded changes applied in order.
    std::map<std::string, ObjectState> objectsAfter(std::size_t frame) const;
};

} // namespace testkit
