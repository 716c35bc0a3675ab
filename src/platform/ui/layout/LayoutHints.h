#pragma once
#include "platform/engine/Vector2.h"
#include "platform/ui/UiComponent.h"

namespace ui {

// What an element tells the layout it stands in, over what its content and its own layout ask for:
// per axis (x, y) a minimum, preferred and flexible size; a negative value leaves that one to the
// content. An excluded element is left where it is and takes no room.
class LayoutHints : public UiComponent {
public:
    std::string typeName() const override { return "LayoutHints"; }
    PartKind partKind() const final { return PartKind::Hints; }

    engine::Vector2 minimum() const { return minimum_; }
    void setMinimum(engine::Vector2 v);
    engine::Vector2 preferred() const { return preferred_; }
    void setPreferred(engine::Vector2 v);
    engine::Vector2 flexible() const { return flexible_; }
    void setFlexible(engine::Vector2 v);
    bool excluded() const { return excluded_; }
    void setExcluded(bool on);

private:
    void changed();

    engine::Vector2 minimum_{-1, -1};
    engine::Vector2 preferred_{-1, -1};
    engine::Vector2 flexible_{-1, -1};
    bool excluded_ = false;
};

} // namespace ui
