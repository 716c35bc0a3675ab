#pragma once
#include "platform/engine/Vector2.h"
#include "platform/ui/layout/ChildLayout.h"

namespace ui {

// The children in a grid of equal cells, row by row from the top left, `spacing` apart. The number
// of columns is fixed, or (0) as many as fit the rectangle's width, so that a grid on a narrower
// screen takes more rows. Every child takes the cell's size; with `stretchCells` the cells widen to
// share the row's width among the columns.
class TileLayout : public ChildLayout {
public:
    std::string typeName() const override { return "TileLayout"; }

    engine::Vector2 cellSize() const { return cellSize_; }
    void setCellSize(engine::Vector2 size);
    engine::Vector2 spacing() const { return spacing_; }
    void setSpacing(engine::Vector2 s);
    // 0: as many as fit.
    int columns() const { return columns_; }
    void setColumns(int n);
    bool stretchCells() const { return stretch_; }
    void setStretchCells(bool on);

    // The columns the children take in a rectangle this wide.
    int columnsFor(float width, std::size_t children) const;

    LayoutSizes measure(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                        LayoutPass& pass) const override;
    void arrange(const UiTransform& self, int axis, const std::vector<UiTransform*>& children,
                 LayoutPass& pass) const override;

private:
    engine::Vector2 cellSize_{100, 100};
    engine::Vector2 spacing_{0, 0};
    int columns_ = 0;
    bool stretch_ = false;
};

} // namespace ui
