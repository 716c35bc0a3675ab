/*
 * Turns the text of a clip into curves, stepped tracks and events, and maps the clip's words to
 * enum values and back. ClipReader goes line by line: an opening line adds a track to the clip,
 * and the lines below it go to the track added last. Once the lines are read, finish fills in
 * slopes, sorts the events and settles the length, which needs the whole content. Faults throw
 * LineFormatError with the line they belong to.
 */
#include "platform/bundle/MotionClip.h"

#include <algorithm>
#include <cmath>

namespace bundle {

namespace {

// Trims the six decimals std::to_string writes: 1.5 reads "1.5 s" and 2 reads "2 s".
std::string seconds(double t) {
    std::string text = std::to_string(t);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text + " s";
}

std::optional<Interpolation> interpolationFromName(std::string_view name) {
    if (name == "constant") return Interpolation::Constant;
    if (name == "linear") return Interpolation::Linear;
    if (name == "cubic") return Interpolation::Cubic;
    return std::nullopt;
}

} // namespace

// Reads a clip's lines into the clip, one block (a curve, stepped values, frames) at a time.
class ClipReader {
public:
    ClipReader(MotionClip& clip, std::string_view text) : clip_(clip), lines_(splitWordLines(text, clip.name())) {}

    void read() {
        // Finishing has to wait for the last line, since a length line may stand above or below
        // the keys it limits.
        for (const WordLine& line : lines_) readLine(line);
        finish();
    }

private:
    // The kind of track open for lines without a keyword. Curve means the back of curves_, Steps
    // and Frames the back of steps_, so each is set only after its track is pushed.
    enum class Block { None, Curve, Steps, Frames };

    [[noreturn]] void fail(int line, const std::string& problem) const {
        throw LineFormatError(clip_.name(), line, problem);
    }

    // Keywords are tried before the open block, so a block needs no closing line: the next keyword
    // ends it. This holds among frame names too, where any other first word is read as a name.
    void readLine(const WordLine& line) {
        if (line.is(0, "length")) return readLength(line);
        if (line.is(0, "end")) return readEnd(line);
        if (line.is(0, "curve")) return beginCurve(line);
        if (line.is(0, "steps")) return beginSteps(line);
        if (line.is(0, "frames")) return beginFrames(line);
        if (line.is(0, "event")) return readEvent(line);
        switch (block_) {
        case Block::Curve: return readKey(line);
        case Block::Steps: return readStep(line);
        case Block::Frames: return readFrameNames(line);
        case Block::None: break;
        }
        fail(line.number, "\"" + line[0] +
                              "\" begins no line of a clip: length, end, curve, steps, frames and event "
                              "lines, and the keys below a curve or steps line");
    }

    double number(const WordLine& line, std::size_t i, const char* what) const {
        if (i >= line.size()) fail(line.number, std::string("the line needs ") + what);
        // A quoted word is text even when it looks like a number, so it is refused here.
        const auto value = line.words[i].quoted ? std::nullopt : parseNumber(line[i]);
        if (!value) fail(line.number, std::string(what) + " is a number, not \"" + line[i] + "\"");
        return *value;
    }
    double time(const WordLine& line, std::size_t i) const {
        const double t = number(line, i, "a time in seconds");
        if (t < 0) fail(line.number, "a time is 0 or more seconds, not " + line[i]);
        return t;
    }
    // count includes the keyword, or the time on a key line; line[count] is then the first word
    // too many.
    void noMoreWords(const WordLine& line, std::size_t count, const char* form) const {
        if (line.size() > count)
            fail(line.number, "\"" + line[count] + "\" is one word too many: the line reads " + form);
    }

    void readLength(const WordLine& line) {
        clip_.length_ = time(line, 1);
        noMoreWords(line, 2, "length SECONDS");
        // A later length line replaces an earlier one, and the messages then point to the later.
        givenLength_ = line.number;
        block_ = Block::None;
    }

    void readEnd(const WordLine& line) {
        const auto end = line.size() > 1 ? MotionClip::endFromName(line[1]) : std::nullopt;
        if (!end) fail(line.number, "a clip ends by stop, repeat, back-and-forth or hold");
        noMoreWords(line, 2, "end stop|repeat|back-and-forth|hold");
        clip_.end_ = *end;
        block_ = Block::None;
    }

    // Splits "Panel/Title:Text.color.a" into path "Panel/Title", component "Text", property
    // "color" and part "a". Without a colon the path stays empty.
    MotionClip::Target target(const WordLine& line) const {
        if (line.size() < 2)
            fail(line.number, "the line needs a target, as Transform.localPosition.x or Child:Image.color.a");
        MotionClip::Target t;
        t.written = line[1];
        t.line = line.number;
        // A view into t.written, which must therefore be set first and not change during the
        // split.
        std::string_view rest = t.written;
        if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
            t.path = std::string(rest.substr(0, colon));
            rest.remove_prefix(colon + 1);
        }
        // Empty pieces are kept, so "Text..a" gives three pieces with an empty middle one and is
        // refused instead of passing as "Text.a".
        std::vector<std::string> pieces;
        for (std::size_t from = 0;;) {
            const auto dot = rest.find('.', from);
            pieces.emplace_back(rest.substr(from, dot == std::string_view::npos ? std::string_view::npos : dot - from));
            if (dot == std::string_view::npos) break;
            from = dot + 1;
        }
        const bool named = std::none_of(pieces.begin(), pieces.end(), [](const std::string& p) { return p.empty(); });
        // The last test refuses a colon with nothing before it, as in ":Image.color".
        if (pieces.size() < 2 || pieces.size() > 3 || !named ||
            (t.path.empty() && t.written.find(':') != std::string::npos)) {
            fail(line.number, "\"" + t.written +
                                  "\" names no property: write Component.property[.part], after the "
                                  "path of an object below and a colon (Panel/Title:Text.color.a)");
        }
        t.component = pieces[0];
        t.property = pieces[1];
        if (pieces.size() == 3) t.part = pieces[2];
        return t;
    }

    // Runs before the new track is added, so exactly maxTracks fit. Curves, steps and frames share
    // the one limit.
    void countTrack(const WordLine& line) const {
        if (clip_.curves_.size() + clip_.steps_.size() >= MotionClip::maxTracks) {
            fail(line.number, "a clip holds at most " + std::to_string(MotionClip::maxTracks) + " curves and steps");
        }
    }

    void beginCurve(const WordLine& line) {
        countTrack(line);
        MotionClip::Curve curve;
        curve.target = target(line);
        // Set anew for each curve, so the choice of the curve above does not carry over.
        defaultInterpolation_ = Interpolation::Linear;
        if (line.size() > 2) {
            const auto named = interpolationFromName(line[2]);
            if (!named) fail(line.number, "a curve goes by constant, linear or cubic, not \"" + line[2] + "\"");
            defaultInterpolation_ = *named;
        }
        noMoreWords(line, 3, "curve TARGET [constant|linear|cubic]");
        clip_.curves_.push_back(std::move(curve));
        block_ = Block::Curve;
    }

    void beginSteps(const WordLine& line) {
        countTrack(line);
        noMoreWords(line, 2, "steps TARGET");
        clip_.steps_.push_back({target(line), {}, false, {}});
        block_ = Block::Steps;
    }

    void beginFrames(const WordLine& line) {
        countTrack(line);
        MotionClip::StepTrack track{target(line), {}, true, {}, number(line, 2, "a frame rate (frames a second)")};
        // The rate must be above 0 because readFrameNames divides by it.
        if (track.frameRate <= 0 || track.frameRate > MotionClip::maxFrameRate) {
            fail(line.number, "a frame rate is above 0 and at most 1000 frames a second, not " + line[2]);
        }
        if (line.size() > 3) {
            // With anything after the rate, the line has exactly five words, so line[4] exists
            // below.
            if (!line.is(3, "from") || line.size() != 5) {
                fail(line.number, "the line reads frames TARGET RATE [from BUNDLE]");
            }
            track.bundle = line[4];
        }
        clip_.steps_.push_back(std::move(track));
        block_ = Block::Frames;
    }

    // previous is null for a track's first key, which may stand at any time from 0 on. Equal times
    // are refused as well: the curve divides by the time between neighbouring keys.
    void checkOrder(const WordLine& line, double t, const double* previous) const {
        if (previous && t <= *previous) {
            fail(line.number, "the key at " + seconds(t) + " follows one at " + seconds(*previous) +
                                  ": keys go in time order, each later than the one above it");
        }
    }

    void readKey(const WordLine& line) {
        MotionClip::Curve& curve = clip_.curves_.back();
        MotionClip::Key key;
        key.line = line.number;
        key.time = time(line, 0);
        checkOrder(line, key.time, curve.keys.empty() ? nullptr : &curve.keys.back().time);
        key.value = static_cast<float>(number(line, 1, "a value"));
        // The curve's choice holds unless the key names its own, which counts for that key alone
        // and not for the ones after it.
        key.interpolation = defaultInterpolation_;
        if (line.size() > 2) {
            const auto named = interpolationFromName(line[2]);
            if (!named) fail(line.number, "a key goes on by constant, linear or cubic, not \"" + line[2] + "\"");
            key.interpolation = *named;
        }
        if (line.size() > 3) {
            // Slopes require the word cubic on the key's own line, even in a cubic curve, because
            // they are the fourth and fifth words.
            if (key.interpolation != Interpolation::Cubic || line.size() != 5) {
                fail(line.number, "slopes come after cubic, two of them: TIME VALUE cubic SLOPE-IN SLOPE-OUT");
            }
            key.slopeIn = static_cast<float>(number(line, 3, "a slope"));
            key.slopeOut = static_cast<float>(number(line, 4, "a slope"));
            // Keeps fillSlopes from replacing the slopes, including slopes given as 0.
            key.slopesGiven = true;
        }
        curve.keys.push_back(key);
    }

    void readStep(const WordLine& line) {
        MotionClip::StepTrack& track = clip_.steps_.back();
        MotionClip::Step step;
        step.line = line.number;
        step.time = time(line, 0);
        checkOrder(line, step.time, track.steps.empty() ? nullptr : &track.steps.back().time);
        if (line.size() < 2) fail(line.number, "a step reads TIME VALUE");
        noMoreWords(line, 2, "TIME VALUE");
        // The whole word is kept, with its quoted mark, because what the value means depends on
        // the property and is not decided here.
        step.value = line.words[1];
        track.steps.push_back(std::move(step));
    }

    void readFrameNames(const WordLine& line) {
        MotionClip::StepTrack& track = clip_.steps_.back();
        for (const Word& word : line.words) {
            MotionClip::Step step;
            // Counting the steps already held lets the names run over several lines. At 12 frames
            // a second the fourth name starts at 3 / 12 = 0.25 s; dividing each time avoids the
            // drift of adding up a frame's length.
            step.time = static_cast<double>(track.steps.size()) / track.frameRate;
            step.value = word;
            step.line = line.number;
            track.steps.push_back(std::move(step));
        }
    }

    void readEvent(const WordLine& line) {
        if (clip_.events_.size() >= MotionClip::maxEvents) {
            fail(line.number, "a clip holds at most " + std::to_string(MotionClip::maxEvents) + " events");
        }
        MotionClip::Event event;
        event.line = line.number;
        event.time = time(line, 1);
        if (line.size() < 3 || line.words[2].quoted) fail(line.number, "the line reads event TIME FUNCTION [ARGUMENT]");
        event.function = line[2];
        noMoreWords(line, 4, "event TIME FUNCTION [ARGUMENT]");
        if (line.size() == 4) event.argument = argument(line.words[3]);
        clip_.events_.push_back(std::move(event));
        // Closes the block like the other keywords: a key line below an event is refused until a
        // new track begins.
        block_ = Block::None;
    }

    // Quotes decide the type: 5 is a number but "5" is text, and true is a boolean but "true" is
    // text. Any other bare word stays text.
    static ClipEventValue argument(const Word& word) {
        if (word.quoted) return word.text;
        if (word.text == "true") return true;
        if (word.text == "false") return false;
        if (const auto n = parseNumber(word.text)) return *n;
        return word.text;
    }

    // The last time a clip's content reaches: its length unless it gives one.
    double contentEnd() const {
        // Reads the last key of each track, so finish must have refused empty tracks before it
        // calls this. The last key is the latest because times only rise.
        double end = 0;
        for (const auto& c : clip_.curves_) end = std::max(end, c.keys.back().time);
        for (const auto& s : clip_.steps_) {
            end = std::max(end, s.steps.back().time);
            // The last frame is shown for its full turn: four frames at 8 a second start the last
            // at 0.375 s and end at 0.5 s.
            if (s.frames) end = std::max(end, static_cast<double>(s.steps.size()) / s.frameRate);
        }
        for (const auto& e : clip_.events_) end = std::max(end, e.time);
        return end;
    }

    void finish() {
        for (auto& c : clip_.curves_) {
            if (c.keys.empty()) fail(c.target.line, "curve " + c.target.written + " has no keys");
            // Waits until the curve is complete, since a key's slope depends on the key after it.
            c.fillSlopes();
        }
        for (const auto& s : clip_.steps_) {
            if (s.steps.empty())
                fail(s.target.line,
                     std::string(s.frames ? "frames " : "steps ") + s.target.written + " hold no values");
        }
        // Event lines may come in any order. The stable sort leaves events of the same time in the
        // order they were written.
        std::stable_sort(clip_.events_.begin(), clip_.events_.end(),
                         [](const MotionClip::Event& a, const MotionClip::Event& b) { return a.time < b.time; });
        // A length taken from the content cannot be exceeded by it, so the checks below are only
        // for a written one.
        if (!givenLength_) {
            clip_.length_ = contentEnd();
            return;
        }
        // A key past the end would never be reached.
        const auto past = [&](double t, int line) {
            // A time equal to the length is allowed.
            if (t > clip_.length_) {
                fail(line, "the time " + seconds(t) + " lies past the clip's length of " + seconds(clip_.length_) +
                               " (line " + std::to_string(givenLength_) + ")");
            }
        };
        // Keys are in time order, so testing the last one covers the track.
        for (const auto& c : clip_.curves_) past(c.keys.back().time, c.keys.back().line);
        // For frames this tests when the last one starts, so a given length may cut its turn
        // short.
        for (const auto& s : clip_.steps_) past(s.steps.back().time, s.steps.back().line);
        for (const auto& e : clip_.events_) past(e.time, e.line);
    }

    MotionClip& clip_;
    std::vector<WordLine> lines_;
    Block block_ = Block::None;
    Interpolation defaultInterpolation_ = Interpolation::Linear;
    // The number of the length line, for messages; 0 means the clip gives no length.
    int givenLength_ = 0;
};

std::shared_ptr<MotionClip> MotionClip::parse(std::string name, std::string bundleName, std::string_view text) {
    auto clip = std::make_shared<MotionClip>(std::move(name), std::move(bundleName));
    // If reading throws, the half-filled clip is released with the pointer and the caller gets
    // none.
    ClipReader(*clip, text).read();
    return clip;
}

const char* MotionClip::endName(ClipEnd end) {
    switch (end) {
    case ClipEnd::Stop: return "stop";
    case ClipEnd::Repeat: return "repeat";
    case ClipEnd::BackAndForth: return "back-and-forth";
    case ClipEnd::Hold: return "hold";
    }
    // Reached only by a value outside the enum; the switch covers every named one.
    return "stop";
}

// Compares against endName, so the words are spelled in one place. A new ending must be added to
// this list as well as to that switch.
std::optional<ClipEnd> MotionClip::endFromName(std::string_view name) {
    for (ClipEnd end : {ClipEnd::Stop, ClipEnd::Repeat, ClipEnd::BackAndForth, ClipEnd::Hold}) {
        if (name == endName(end)) return end;
    }
    return std::nullopt;
}

// These words must match the ones interpolationFromName accepts, or a clip written out with them
// would not read back.
const char* MotionClip::interpolationName(Interpolation interpolation) {
    switch (interpolation) {
    case Interpolation::Constant: return "constant";
    case Interpolation::Linear: return "linear";
    case Interpolation::Cubic: return "cubic";
    }
    return "linear";
}

// Splits at the first slash, so "icons/run/1" means asset "run/1" of bundle "icons". A word
// without a slash is looked for in the fallback bundle.
std::pair<std::string, std::string> MotionClip::assetReference(const std::string& word,
                                                               const std::string& fallbackBundle) {
    const auto slash = word.find('/');
    if (slash == std::string::npos) return {fallbackBundle, word};
    return {word.substr(0, slash), word.substr(slash + 1)};
}

} // namespace bundle
