/*
 * Places children in rows of equal cells, filled left to right and then downwards. The column
 * count is either set or worked out by columnsFor from the current width; measure and arrange both
 * use it, so the height asked for matches the rows placed. Heights therefore need the width to be
 * settled first.
 */
#include "platform/ui/layout/TileLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiTransform.h"

namespace ui {

void TileLayout::setCellSize(engine::Vector2 size) {
    cellSize_ = {std::max(0.0f, size.x), std::max(0.0f, size.y)};
    settingChanged();
}

void TileLayout::setSpacing(engine::Vector2 s) {
    spacing_ = s;
    settingChanged();
}

void TileLayout::setColumns(int n) {
    // Zero, which negative numbers become too, means that the width decides.
    columns_ = std::max(0, n);
    settingChanged();
}

void TileLayout::setStretchCells(bool on) {
    stretch_ = on;
    settingChanged();
}

// A row has one gap less than it has cells, so one spacing is added to the room before dividing:
// room 320, cell 100 and spacing 10 give 330 / 110 = 3. The small addend keeps a rounding error
// from losing a column that just fits. The result is at least 1, as callers divide by it.
int TileLayout::columnsFor(float width, std::size_t children) const {
    if (columns_ > 0) return columns_;
    const float room = width - paddingTotal(0);
    const float step = cellSize_.x + spacing_.x;
    const int fit =
        step > 0 ? static_cast<int>(std::floor((room + spacing_.x) / step + 1e-4f)) : static_cast<int>(children);
    return std::max(1, fit);
}

LayoutSizes TileLayout::measure(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                                LayoutPass&) const {
    const auto n = static_cast<int>(children.size());
    const auto span = [](int count, float cell, float gap) {
        return count > 0 ? static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap : 0.0f;
    };
    if (axis == 0) {
        // Unbounded, a grid would rather be square.
        const int preferred = columns_ > 0 ? columns_ : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        // One column is the least that still shows the children, and none are needed without
        // children.
        const int least = columns_ > 0 ? columns_ : std::min(1, n);
        return {paddingTotal(0) + span(least, cellSize_.x, spacing_.x),
                paddingTotal(0) + span(preferred, cellSize_.x, spacing_.x), 0};
    }
    const int cols = columnsFor(self.size().x, children.size());
    // Rounds up: 7 children in 3 columns take 3 rows.
    const int rows = (n + cols - 1) / cols;
    const float height = paddingTotal(1) + span(rows, cellSize_.y, spacing_.y);
    return {height, height, 0};
}

void TileLayout::arrange(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                         LayoutPass&) const {
    if (children.empty()) return;
    const auto n = static_cast<int>(children.size());
    const int cols = columnsFor(self.size().x, children.size());
    // Only filled columns count for the alignment, so 2 children in 3 columns are centred as a
    // pair.
    const int used = std::min(cols, n);
    const int rows = (n + cols - 1) / cols;
    const float roomX = self.size().x - paddingTotal(0);
    // Divides by all columns, not just the filled ones: a room of 320 with 3 columns and spacing
    // 10 gives cells of 100 even for 2 children. Heights are not stretched.
    const float cellX =
        stretch_ ? std::max(0.0f, (roomX - static_cast<float>(cols - 1) * spacing_.x) / static_cast<float>(cols))
                 : cellSize_.x;
    const float cell = axis == 0 ? cellX : cellSize_.y;
    const float gap = axis == 0 ? spacing_.x : spacing_.y;
    const int count = axis == 0 ? used : rows;
    const float block = static_cast<float>(count) * cell + static_cast<float>(count - 1) * gap;
    const float room = axis == 0 ? roomX : self.size().y - paddingTotal(1);
    const float start = paddingBefore(axis) + (room - block) * alignmentShare(axis);
    for (int i = 0; i < n; ++i) {
        // In 3 columns, child 4 goes to column 1 of row 1, counted from zero.
        const int index = axis == 0 ? i % cols : i / cols;
        LayoutPass::placeAlong(*children[static_cast<std::size_t>(i)], axis,
                               start + static_cast<float>(index) * (cell + gap), cell);
    }
}

} // namespace ui
