#pragma once
#include <array>
#include <cstdint>

namespace physics {

// Which collision layers touch which: the objects' layers (GameObject.layer, 0 to 31), every pair
// touching at first. The matrix is symmetric: a pair set apart stays apart whichever side asks.
// Objects on other layers (below 0, above 31) touch everything and are found only by queries
// that look at every layer.
class LayerMatrix {
public:
    static constexpr int count = 32;
    static constexpr std::uint32_t everyLayer = 0xFFFFFFFFu;

    LayerMatrix() { rows_.fill(everyLayer); }

    bool collides(int a, int b) const {
        if (!known(a) || !known(b)) return true;
        return ((rows_[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
    }
    // Throws std::invalid_argument for a layer outside 0 to 31.
    void set(int a, int b, bool collide);
    bool checkedCollides(int a, int b) const;
    // The layers that layer `a` touches, bit n for layer n.
    std::uint32_t row(int a) const;
    void setRow(int a, std::uint32_t bits);
    // Changes with every change of the matrix.
    std::uint32_t generation() const { return generation_; }

    static bool known(int layer) { return layer >= 0 && layer < count; }
    // Whether a query's mask takes objects of this layer.
    static bool inMask(std::uint32_t mask, int layer) {
        return known(layer) ? ((mask >> layer) & 1u) != 0 : mask == everyLayer;
    }
    // Throws std::invalid_argument naming the layer unless it is 0 to 31.
    static void check(int layer);

private:
    std::array<std::uint32_t, count> rows_{};
    std::uint32_t generation_ = 1;
};

} // namespace physics
