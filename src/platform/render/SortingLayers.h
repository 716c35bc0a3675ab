#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The named layers that world drawing sorts by, lowest (drawn first) first. "Default" is always
// among them; renderers start on it. A renderer's layer comes before its order within the layer,
// which comes before its distance from the camera.
class SortingLayers {
public:
    static constexpr const char* defaultName = "Default";
    static constexpr std::size_t maxLayers = 64;

    SortingLayers() : names_{defaultName} {}

    const std::vector<std::string>& names() const { return names_; }
    // Replaces the order; throws std::invalid_argument for a list without "Default", with an
    // empty or repeated name, or of more than maxLayers names.
    void set(std::vector<std::string> names);
    // The layer's place, or -1 for a name not listed.
    int indexOf(const std::string& name) const;
    // The layer's place; throws std::invalid_argument naming the layers there are.
    int checkedIndex(const std::string& name) const;
    int defaultIndex() const { return defaultIndex_; }
    // Changes with every set, so that a renderer knows when to look its layer up again.
    std::uint32_t generation() const { return generation_; }

private:
    std::vector<std::string> names_;
    int defaultIndex_ = 0;
    std::uint32_t generation_ = 1;
};

} // namespace render
