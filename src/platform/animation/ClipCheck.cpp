/*
 * Checks parsed clips and state graphs against what the program can really play, and reports each
 * mismatch with its source line. For a clip, targets are looked up in the property catalog first,
 * then step values are tested against the kind of property found, and sprite names last, through
 * the caller's exists function. For a graph, only the clips its states name are looked up.
 * Problems are collected rather than thrown, so one run shows them together.
 */
#include "platform/animation/ClipCheck.h"

#include <algorithm>

namespace animation {

using Target = bundle::MotionClip::Target;

// Returns null and fills `problem` on failure; on success `problem` keeps its old text, so read it
// only after a null. The tests run from component to property to part, since each message lists
// choices that the step before has made known.
const Property* ClipCheck::property(const PropertyCatalog& catalog, const Target& target, bool curve,
                                    std::string& problem) {
    if (!catalog.knowsComponent(target.component)) {
        problem = "clips write no component " + target.component + " (they write " + catalog.componentNames() + ")";
        return nullptr;
    }
    const Property* p = catalog.find(target.component, target.property);
    if (!p) {
        problem = target.component + " has no property " + target.property + " that clips write (it has " +
                  catalog.namesOf(target.component) + ")";
        return nullptr;
    }
    // Curves need values that can be blended, so a flag, for instance, is refused here. Step
    // tracks pass false and skip this test.
    if (curve && !p->numeric()) {
        problem = target.component + "." + target.property + " is a " + valueKindName(p->kind) +
                  ": it takes steps, not a curve";
        return nullptr;
    }
    // A negative index means the part does not fit. An empty part gets a message asking for one; a
    // wrong part gets the list of parts only when there are several to choose from.
    if (p->partIndex(target.part) < 0) {
        problem = target.part.empty() ? target.component + "." + target.property + " is a " + valueKindName(p->kind) +
                                            ": name its part, " + p->partNames()
                                      : target.component + "." + target.property + " has no part " + target.part +
                                            (p->partCount() > 1 ? " (it has " + p->partNames() + ")" : "");
        return nullptr;
    }
    return p;
}

// An empty result means the value fits. Quoting counts: true is a flag, but "true" in quotes is a
// text and is refused.
std::optional<std::string> ClipCheck::stepProblem(const Property& property, const bundle::Word& value) {
    switch (property.kind) {
    case ValueKind::Flag:
        if (value.quoted || (value.text != "true" && value.text != "false")) {
            return "a flag steps to true or false, not \"" + value.text + "\"";
        }
        return std::nullopt;
    case ValueKind::Text: return std::nullopt;
    case ValueKind::Sprite:
        if (value.text.empty()) return "a sprite step names a sprite, as coin_0 or atlas/coin_0";
        return std::nullopt;
    // The remaining kinds take numbers, so a quoted number is refused as well.
    default:
        if (value.quoted || !bundle::parseNumber(value.text))
            return "a number steps to numbers, not \"" + value.text + "\"";
        return std::nullopt;
    }
}

// A track whose target fails gives one problem and its steps are skipped, because without the
// property their kind is unknown. An empty `exists` leaves out the sprite lookup but keeps the
// other checks.
std::vector<ClipCheck::Problem> ClipCheck::clip(const PropertyCatalog& catalog, const bundle::MotionClip& clip,
                                                const AssetExists& exists) {
    std::vector<Problem> problems;
    std::string problem;
    for (const auto& curve : clip.curves()) {
        if (!property(catalog, curve.target, true, problem)) problems.push_back({curve.target.line, problem});
    }
    for (const auto& track : clip.stepTracks()) {
        const Property* p = property(catalog, track.target, false, problem);
        if (!p) {
            problems.push_back({track.target.line, problem});
            continue;
        }
        if (track.frames && p->kind != ValueKind::Sprite) {
            problems.push_back({track.target.line, track.target.written + " is a " + valueKindName(p->kind) +
                                                       ": frames are sprites, for a sprite property"});
            continue;
        }
        for (const auto& step : track.steps) {
            if (auto why = stepProblem(*p, step.value)) {
                problems.push_back({step.line, *why});
            } else if (p->kind == ValueKind::Sprite && exists) {
                // The track's own bundle comes first; the clip's bundle stands in when the track
                // names none.
                const auto [bundleName, asset] = bundle::MotionClip::assetReference(
                    step.value.text, track.bundle.empty() ? clip.bundleName() : track.bundle);
                if (!exists(bundleName, asset)) {
                    problems.push_back({step.line, "no sprite " + asset + " in bundle " + bundleName});
                }
            }
        }
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return problems;
}

// States without a clip are passed over. The result follows the order of the states and is not
// sorted by line.
std::vector<ClipCheck::Problem> ClipCheck::graph(const bundle::StateGraph& graph, const AssetExists& exists) {
    std::vector<Problem> problems;
    for (const auto& state : graph.states()) {
        if (state.clip.empty()) continue;
        const auto [bundleName, asset] = bundle::MotionClip::assetReference(state.clip, graph.bundleName());
        if (!exists(bundleName, asset)) {
            problems.push_back({state.line, "state " + state.name + " plays " + state.clip + ", but bundle " +
                                                bundleName + " holds no clip " + asset});
        }
    }
    return problems;
}

} // namespace animation
