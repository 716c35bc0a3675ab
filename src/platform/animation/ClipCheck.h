#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/PropertyCatalog.h"
#include "platform/bundle/MotionClip.h"
#include "platform/bundle/StateGraph.h"

namespace animation {

// What a clip asks of the properties it names, checked without an object: the component type and
// property exist, a curve writes a numeric value (a vector or colour by its part), a stepped
// value fits its property. The same checks bind a clip to an object, and refuse a clip at build
// time in bundletool.
class ClipCheck {
public:
    struct Problem {
        int line = 0;
        std::string text;
    };
    // Whether an asset of a bundle exists ("coins", "coin_0"), for the sprites of stepped values.
    using AssetExists = std::function<bool(const std::string& bundle, const std::string& asset)>;

    // The property a curve (curve true) or stepped track writes, or the problem.
    static const Property* property(const PropertyCatalog& catalog, const bundle::MotionClip::Target& target,
                                    bool curve, std::string& problem);
    // The problem with a stepped value for a property, or none.
    static std::optional<std::string> stepProblem(const Property& property, const bundle::Word& value);

    // Every problem of a clip, in line order; `exists` (when given) checks the sprites.
    static std::vector<Problem> clip(const PropertyCatalog& catalog, const bundle::MotionClip& clip,
                                     const AssetExists& exists = {});
    // The clips a graph's states name that do not exist.
    static std::vector<Problem> graph(const bundle::StateGraph& graph, const AssetExists& exists);
};

} // namespace animation
