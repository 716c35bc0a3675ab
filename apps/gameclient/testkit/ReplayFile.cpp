/*
 * Parses a replay's text into per-frame records and rebuilds the set of visible objects at a given
 * frame. load splits each line into words, picks the entry by its keyword and word count, and lets
 * frameAt grow the frame list as higher numbers turn up. Nothing but comments and blank lines may
 * come before the version line, and the declared frame count is checked once all lines are read.
 * objectsAfter then works from the recorded changes alone.
 */
#include "testkit/ReplayFile.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/engine/FileSystem.h"
#include "testkit/ServerLine.h"

namespace testkit {

namespace {

// One line being read: its words after the keyword, and the quoted path at its end.
class Words {
public:
    // Splits at the first quote: what comes before it becomes words, what lies between it and the
    // last quote becomes the path. Spaces and inner quotes in a path therefore survive, as in gone
    // 5 "Root/My "old" Box", which has two words and one path. Without a quote, the whole line is
    // words.
    Words(const std::string& line, std::string where) : where_(std::move(where)) {
        const auto quote = line.find('"');
        std::istringstream in(line.substr(0, quote));
        for (std::string w; in >> w;) words_.push_back(w);
        if (quote != std::string::npos) {
            const auto end = line.rfind('"');
            if (end == quote) throw fail("a path's closing quote is missing");
            quoted_ = line.substr(quote + 1, end - quote - 1);
        }
    }
    std::runtime_error fail(const std::string& why) const { return std::runtime_error(where_ + ": " + why); }
    std::size_t size() const { return words_.size(); }
    const std::string& operator[](std::size_t i) const { return words_.at(i); }
    const std::string& quoted() const { return quoted_; }
    std::vector<std::string> from(std::size_t i) const { return {words_.begin() + static_cast<long>(i), words_.end()}; }
    // The number has to fill the whole word, so "12x" is refused, as are negative values and those
    // too big for a long.
    long whole(std::size_t i) const {
        long v = 0;
        const std::string& w = words_.at(i);
        const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || p != w.data() + w.size() || v < 0) throw fail("'" + w + "' is no whole number");
        return v;
    }
    std::uint64_t hex(std::size_t i) const {
        std::uint64_t v = 0;
        const std::string& w = words_.at(i);
        const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v, 16);
        if (ec != std::errc() || p != w.data() + w.size()) throw fail("'" + w + "' is no hash");
        return v;
    }
    double real(std::size_t i) const {
        char* end = nullptr;
        const std::string& w = words_.at(i);
        const double v = std::strtod(w.c_str(), &end);
        // Accepts steps above 0 and up to 1 second. Writing the test as !(v > 0) refuses NaN as
        // well, which v <= 0 would let through.
        if (w.empty() || end != w.c_str() + w.size() || !(v > 0) || v > 1)
            throw fail("'" + w + "' is no step in seconds");
        return v;
    }

private:
    std::string where_;
    std::vector<std::string> words_;
    std::string quoted_;
};

} // namespace

ReplayFile ReplayFile::load(const std::string& path) {
    const auto text = engine::FileSystem::tryReadFile(path);
    if (!text) throw std::runtime_error("replay file '" + path + "' cannot be read");
    ReplayFile file;
    std::istringstream in(*text);
    bool versioned = false;
    // Applies to frames created before any step entry is read.
    double step = 1.0 / 60;
    long declared = -1;
    // Returns frame n, counted from 1, and first creates the frames up to it with the step now in
    // force. The upper bound keeps a mistyped number from allocating a huge list. The reference
    // holds only until the list grows again.
    const auto frameAt = [&](long n, const Words& w) -> Frame& {
        if (n < 1 || n > 10000000) throw w.fail("frame " + std::to_string(n) + " is out of range");
        while (static_cast<long>(file.frames.size()) < n) {
            file.frames.push_back({});
            file.frames.back().step = step;
        }
        return file.frames[static_cast<std::size_t>(n - 1)];
    };
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        const Words w(line, path + " line " + std::to_string(number));
        const std::string& key = w[0];
        if (key == "replay") {
            if (w.size() != 2 || w[1] != "1") throw w.fail("this replay's format is not one this gameclient reads");
            versioned = true;
        } else if (!versioned) {
            throw w.fail("not a replay file (it starts with no 'replay 1' line)");
        } else if (key == "screen" && w.size() == 3) {
            file.width = static_cast<int>(w.whole(1));
            file.height = static_cast<int>(w.whole(2));
        } else if (key == "seed" && w.size() == 2) {
            file.seed = static_cast<std::uint32_t>(w.whole(1));
        } else if (key == "step" && w.size() == 3) {
            step = w.real(2);
            Frame& f = frameAt(w.whole(1), w);
            // The frame may already exist with the previous step, because its input and server
            // entries can come before its step entry, so the new step is set explicitly.
            f.step = step;
        } else if (key == "input" && w.size() >= 3) {
            // Drops the six characters of "input " and keeps the rest unsplit, frame number
            // included, since the input reader parses that text itself.
            frameAt(w.whole(1), w).input.push_back(line.substr(6));
        } else if (key == "server" && w.size() >= 3) {
            try {
                frameAt(w.whole(1), w).server.push_back(ServerLine::read(w.from(2)));
            } catch (const std::invalid_argument& e) {
                // ServerLine knows neither file nor line, so its message is wrapped here to gain
                // both.
                throw w.fail(e.what());
            }
        } else if (key == "state" && w.size() == 3) {
            frameAt(w.whole(1), w).state = w.hex(2);
        } else if (key == "object" && w.size() == 6) {
            ObjectState s{w.hex(2), w[3] == "1", w.hex(4), w.hex(5)};
            frameAt(w.whole(1), w).changes[w.quoted()] = s;
        } else if (key == "gone" && w.size() == 2) {
            // A stored nullopt records a removal, which differs from having no entry, meaning
            // unchanged.
            frameAt(w.whole(1), w).changes[w.quoted()] = std::nullopt;
        } else if (key == "frames" && w.size() == 2) {
            declared = w.whole(1);
        } else {
            throw w.fail("unknown entry '" + key + "' or wrong number of words");
        }
    }
    if (!versioned) throw std::runtime_error(path + ": not a replay file (it starts with no 'replay 1' line)");
    // Still -1 when no frames entry was read, so an interrupted recording is refused and not
    // played as a shorter run.
    if (declared < 0)
        throw std::runtime_error(path + ": the replay ends early (no 'frames' line: the run did not end)");
    if (declared < static_cast<long>(file.frames.size()))
        throw std::runtime_error(path + ": entries after its last frame");
    // Final frames without entries of their own still have to be played, with the last step:
    // entries up to frame 8 and "frames 10" add two.
    while (static_cast<long>(file.frames.size()) < declared) {
        file.frames.push_back({});
        file.frames.back().step = step;
    }
    return file;
}

// Applies the changes from the first frame on at each call, so the cost grows with the frame
// number. An object added in frame 1 and gone in frame 3 is present for 2 and absent for 3; a
// number past the end gives the final state.
std::map<std::string, ObjectState> ReplayFile::objectsAfter(std::size_t frame) const {
    std::map<std::string, ObjectState> objects;
    for (std::size_t i = 0; i < frame && i < frames.size(); ++i) {
        for (const auto& [path, change] : frames[i].changes) {
            if (change) {
                objects[path] = *change;
            } else {
                objects.erase(path);
            }
        }
    }
    return objects;
}

} // namespace testkit
