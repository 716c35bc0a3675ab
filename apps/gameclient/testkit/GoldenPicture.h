#pragma once
#include <string>

namespace desktop {
class Picture;
}

namespace testkit {

// A screenshot held to its golden picture, a PNG kept in the game's tree. Pixels match when each
// colour channel is within `tolerance`; the picture matches when the pixels that do not are at
// most `share` of all. A mismatch writes NAME.actual.png (what the screen showed) and
// NAME.diff.png (the golden, dimmed, with the differing pixels in red) beside the golden; a match
// removes them.
class GoldenPicture {
public:
    explicit GoldenPicture(std::string path) : path_(std::move(path)) {}

    // "" when the picture matches, else why not (naming the files written).
    std::string check(const desktop::Picture& picture, int tolerance, double share) const;
    // Writes the picture as the golden (the folder made when missing).
    void write(const desktop::Picture& picture) const;

    const std::string& path() const { return path_; }
    std::string actualPath() const;
    std::string diffPath() const;

private:
    std::string path_;
};

} // namespace testkit
