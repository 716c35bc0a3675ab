/*
 * Gives scripts the layout components as classes with properties, and one static call that forces
 * a layout. Settings that are enums in C++ are names in a script: the tables below turn a value
 * into its name when a property is read, and a name into its value when it is written. The other
 * properties go straight to the component's own getters and setters, so a script's write marks the
 * layout just as one from C++ does.
 */
#include "platform/ui/layout/LayoutBindings.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/lua/ClassBinder.h"
#include "platform/ui/SettingNames.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/TextAlign.h"
#include "platform/ui/layout/ChildLayout.h"
#include "platform/ui/layout/FitToContent.h"
#include "platform/ui/layout/LayoutHints.h"
#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/layout/LineLayout.h"
#include "platform/ui/layout/TileLayout.h"

namespace ui {

using namespace lua;

namespace {

using engine::Vector2;

std::string childAlignmentOf(const ChildLayout& l) { return std::string(textAlignName(l.childAlignment())); }

// An unknown name throws before the layout is touched, so a failed assignment keeps the alignment
// it had.
void setChildAlignment(ChildLayout& l, const std::string& name) {
    const auto align = textAlignFromName(name);
    if (!align) throw std::invalid_argument("no alignment is named \"" + name + "\"");
    l.setChildAlignment(*align);
}

// Scripts read and write these names: changing one breaks the scripts that use it, while the
// enumerators can be renamed freely.
const SettingNames<LineLayout::Axis> lineAxes{
    {{"horizontal", LineLayout::Axis::Horizontal}, {"vertical", LineLayout::Axis::Vertical}}, "a line layout's axis"};

// One table serves both childWidth and childHeight, so the two accept the same names.
const SettingNames<LineLayout::ChildSizing> childSizings{{{"keep", LineLayout::ChildSizing::Keep},
                                                          {"fit", LineLayout::ChildSizing::Fit},
                                                          {"fill", LineLayout::ChildSizing::Fill}},
                                                         "a line layout's child sizing"};

const SettingNames<FitToContent::Fit> fits{{{"none", FitToContent::Fit::None},
                                            {"minimum", FitToContent::Fit::Minimum},
                                            {"preferred", FitToContent::Fit::Preferred}},
                                           "a fit to content"};

void bindLayouts(Binder& binder) {
    // LineLayout and TileLayout name this class as their base, so padding and childAlignment are
    // bound once, here.
    ClassBinder<ChildLayout>(binder, "ChildLayout", base<UiComponent>())
        .property("padding", &ChildLayout::padding, &ChildLayout::setPadding)
        .property("childAlignment", &childAlignmentOf, &setChildAlignment);

    ClassBinder<LineLayout>(binder, "LineLayout", base<ChildLayout>())
        .property("axis", [](const LineLayout& l) { return lineAxes.of(l.axis()); },
                  [](LineLayout& l, const std::string& name) { l.setAxis(lineAxes.from(name)); })
        .property("spacing", &LineLayout::spacing, &LineLayout::setSpacing)
        .property("childWidth", [](const LineLayout& l) { return childSizings.of(l.childWidth()); },
                  [](LineLayout& l, const std::string& name) { l.setChildWidth(childSizings.from(name)); })
        .property("childHeight", [](const LineLayout& l) { return childSizings.of(l.childHeight()); },
                  [](LineLayout& l, const std::string& name) { l.setChildHeight(childSizings.from(name)); });

    ClassBinder<TileLayout>(binder, "TileLayout", base<ChildLayout>())
        .property("cellSize", &TileLayout::cellSize, &TileLayout::setCellSize)
        .property("spacing", &TileLayout::spacing, &TileLayout::setSpacing)
        .property("columns", &TileLayout::columns, &TileLayout::setColumns)
        .property("stretchCells", &TileLayout::stretchCells, &TileLayout::setStretchCells);

    // A fit sizes the element itself, not its children, so it stands beside the layouts and has
    // neither padding nor alignment.
    ClassBinder<FitToContent>(binder, "FitToContent", base<UiComponent>())
        .property("width", [](const FitToContent& f) { return fits.of(f.width()); },
                  [](FitToContent& f, const std::string& name) { f.setWidth(fits.from(name)); })
        .property("height", [](const FitToContent& f) { return fits.of(f.height()); },
                  [](FitToContent& f, const std::string& name) { f.setHeight(fits.from(name)); });

    // A negative number hands its axis back to the content: a minimum of (-1, 40) sets only the
    // height's.
    ClassBinder<LayoutHints>(binder, "LayoutHints", base<UiComponent>())
        .property("minimum", &LayoutHints::minimum, &LayoutHints::setMinimum)
        .property("preferred", &LayoutHints::preferred, &LayoutHints::setPreferred)
        .property("flexible", &LayoutHints::flexible, &LayoutHints::setFlexible)
        .property("excluded", &LayoutHints::excluded, &LayoutHints::setExcluded);

    // The frame's pass lays out what changed; a script that needs the result at once forces it.
    ClassBinder<LayoutPass>(binder, "LayoutPass")
        .staticFunction("Rebuild", [](UiTransform* rect) {
            // Refused here because the next line reaches the engine through the pointer.
            if (!rect) throw std::invalid_argument("LayoutPass.Rebuild takes a UiTransform");
            // Works from the rectangle down; a layout above it takes in the new size at the next
            // pass.
            LayoutPass::of(rect->gameObject()->engine()).rebuild(*rect);
        });
}

} // namespace

void LayoutBindings::Register(Binder& binder) {
    bindLayouts(binder);
}

} // namespace ui
