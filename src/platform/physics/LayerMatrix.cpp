/*
 * Writes and reads the table of touching layers, one 32-bit row per layer, refusing layers outside
 * 0 to 31. Changes made here go through set, which writes both halves of a pair and raises the
 * generation.
 */
#include "platform/physics/LayerMatrix.h"

#include <stdexcept>
#include <string>

namespace physics {

void LayerMatrix::check(int layer) {
    if (!known(layer)) {
        throw std::invalid_argument("physics layer " + std::to_string(layer) + " is unknown: layers are 0 to 31");
    }
}

void LayerMatrix::set(int a, int b, bool collide) {
    // Both layers are checked before the shifts and the indexing, so a bad one changes nothing.
    check(a);
    check(b);
    const auto bitA = 1u << a;
    const auto bitB = 1u << b;
    auto& rowA = rows_[static_cast<std::size_t>(a)];
    auto& rowB = rows_[static_cast<std::size_t>(b)];
    rowA = collide ? (rowA | bitB) : (rowA & ~bitB);
    rowB = collide ? (rowB | bitA) : (rowB & ~bitA);
    ++generation_;
}

bool LayerMatrix::checkedCollides(int a, int b) const {
    check(a);
    check(b);
    return collides(a, b);
}

std::uint32_t LayerMatrix::row(int a) const {
    check(a);
    return rows_[static_cast<std::size_t>(a)];
}

void LayerMatrix::setRow(int a, std::uint32_t bits) {
    check(a);
    // Goes pair by pair so that the other rows follow: setRow(3, 0) also clears bit 3 in every
    // row.
    for (int b = 0; b < count; ++b) set(a, b, ((bits >> b) & 1u) != 0);
}

} // namespace physics
