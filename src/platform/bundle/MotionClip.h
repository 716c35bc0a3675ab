#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/bundle/Asset.h"
#include "platform/bundle/KeyCurve.h"
#include "platform/bundle/WordLines.h"

namespace bundle {

// What a clip does at its end: it stops; it starts again from the beginning; it turns and plays
// back to the beginning, then forth again; it holds its last values (and keeps playing).
enum class ClipEnd { Stop, Repeat, BackAndForth, Hold };
// The argument a clip's event hands to the script's function: none, a number, a flag or a text.
using ClipEventValue = std::variant<std::monostate, double, bool, std::string>;

// A clip (a ".clip" entry): curves of keyframes on numeric properties of an object or of an object
// below it, stepped values (flags, texts, sprites; sprite flipbooks), and events at times that call
// a function of the script of the object playing it. The text format is in docs/scripting.md
// ("Clips"); reading checks its form only: whether the properties exist is for the one who binds
// the clip to an object (and for bundletool's content check).
class MotionClip final : public Asset {
public:
    // Larger clips are refused, so a crafted text cannot make a load take more than its size's worth.
    static constexpr std::size_t maxTracks = 1024;
    static constexpr std::size_t maxEvents = 10000;
    static constexpr double maxFrameRate = 1000;

    // What a curve or a stepped track writes: `path` of the object below the one playing ("" for that
    // object itself), the component type, its property and the part of a vector or colour ("x", "a";
    // empty for a plain value). `written` is the target as the line wrote it.
    struct Target {
        std::string path;
        std::string component;
        std::string property;
        std::string part;
        std::string written;
        int line = 0;
    };
    // A key: from here to the next key the curve goes by `interpolation`; slopes (value per second)
    // are those given after "cubic", else worked out from the neighbours (flat at the ends).
    using Key = KeyCurve::Key;
    struct Curve : KeyCurve {
        Target target;
    };
    // A stepped value from its time to the next one's: the word as written (a number, true or false,
    // a text, a sprite as [bundle/]asset).
    struct Step {
        double time = 0;
        Word value;
        int line = 0;
    };
    struct StepTrack {
        Target target;
        std::vector<Step> steps;
        // A flipbook's frames are sprites; they name the sprites of this bundle ("" for the clip's own
        // bundle, unless a frame names its bundle itself).
        bool frames = false;
        std::string bundle;
        double frameRate = 0; // of a flipbook: each frame shows for 1 / frameRate seconds
    };
    struct Event {
        double time = 0;
        std::string function;
        ClipEventValue argument;
        int line = 0;
    };

    // Reads the text; throws LineFormatError naming the asset and the line of the fault.
    static std::shared_ptr<MotionClip> parse(std::string name, std::string bundleName, std::string_view text);

    MotionClip(std::string name, std::string bundleName)
        : Asset(std::move(name), AssetKind::Clip, std::move(bundleName)) {}
    std::string typeName() const override { return "MotionClip"; }

    // Seconds; the last key's, frame's or event's time unless the clip gives its own.
    double length() const { return length_; }
    ClipEnd end() const { return end_; }
    const std::vector<Curve>& curves() const { return curves_; }
    const std::vector<StepTrack>& stepTracks() const { return steps_; }
    // In time order (events of one time in the order they were written).
    const std::vector<Event>& events() const { return events_; }

    static const char* endName(ClipEnd end);
    static std::optional<ClipEnd> endFromName(std::string_view name);
    static const char* interpolationName(Interpolation interpolation);
    // The asset a word names (a sprite, a clip): its bundle (or `fallbackBundle`) and its name.
    static std::pair<std::string, std::string> assetReference(const std::string& word,
                                                              const std::string& fallbackBundle);

private:
    friend class ClipReader;
    double length_ = 0;
    ClipEnd end_ = ClipEnd::Stop;
    std::vector<Curve> curves_;
    std::vector<StepTrack> steps_;
    std::vector<Event> events_;
};

} // namespace bundle
