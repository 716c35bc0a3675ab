#pragma once
#include <string>

#include "testkit/GameSession.h"

namespace testkit {

// Plays a replay file back in a fresh headless run of the game and holds every frame's visible
// state to the recorded one.
class ReplayCheck {
public:
    // "" when all frames match; else the first frame that does not, with the objects that differ
    // (at most kObjectsShown, each with what differs and its text now). `base` names the game
    // (its tree and built-in folder, the fonts); the replay gives the screen and the steps.
    // Throws std::runtime_error for a file that cannot be read.
    static std::string play(const GameSetup& base, const std::string& path);

    static constexpr std::size_t kObjectsShown = 10;
};

} // namespace testkit
