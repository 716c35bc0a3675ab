#pragma once
#include "platform/ui/UiComponent.h"

namespace ui {

// Sizes its own rectangle to what its content asks for (its layout's children, or its text or
// image), per axis: not at all, to the minimum or to the preferred size. The rectangle grows and
// shrinks around its pivot. Under a layout that sizes its children the fit wins on its axes; there
// the layout's "fit" sizing is what is wanted instead.
class FitToContent : public UiComponent {
public:
    enum class Fit { None, Minimum, Preferred };

    std::string typeName() const override { return "FitToContent"; }
    PartKind partKind() const final { return PartKind::Fit; }

    Fit width() const { return width_; }
    void setWidth(Fit f);
    Fit height() const { return height_; }
    void setHeight(Fit f);
    Fit along(int axis) const { return axis == 0 ? width_ : height_; }

private:
    Fit width_ = Fit::None;
    Fit height_ = Fit::None;
};

} // namespace ui
