#pragma once
#include <string>

#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace kittest {

// A small game's source tree for the test kit: a shop panel in layer1 with a Buy button (gold 100,
// 10 a click, a click sound), a Broken button whose handler fails, a text field Name, and a Lucky
// label showing math.random(1000); tests are written beside it under lua/tap/. The screen is
// 640 x 360, half the design: the Buy button's centre is (100, 125) on it.
class KitGame {
public:
    KitGame();

    const testsupport::TempDir& dir() const { return dir_; }
    std::string root() const { return dir_.file("game"); }
    void write(const std::string& path, const std::string& text) const { dir_.write("game/" + path, text); }
    // gameclient with these words after it, through the shell.
    testsupport::CommandResult gameclient(const std::string& words) const;
    // `gameclient test` on the tree at 640x360 with these options.
    testsupport::CommandResult test(const std::string& options) const;
    // The panel's background colour as the template gives it (r g b from 0 to 1).
    void setBackground(const std::string& rgb) const;

private:
    testsupport::TempDir dir_;
};

} // namespace kittest
