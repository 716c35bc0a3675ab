#pragma once
#include <string>
#include <vector>

namespace starter {

// The starter game that `gameclient new DIR` writes: a window with a score and a button, a star in
// the world that a tween moves, a sound on every tap, the game's tests, and their pictures and
// sound, made here so that a new game needs no drawing or sound tools.
class StarterGame {
public:
    // `gameclient new DIR`: writes the game into DIR (made when missing; refused when it holds
    // anything) and says what to run next. Returns the exit status.
    static int command(const std::vector<std::string>& args);
    // Writes every file of the game under `dir`; throws std::runtime_error naming a file that
    // cannot be written, or `dir` when it is not an empty folder.
    static void write(const std::string& dir);
    // The files written, as paths below the game's folder, in the order they are written.
    static std::vector<std::string> files();
};

} // namespace starter
