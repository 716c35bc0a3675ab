#pragma once
#include "platform/ui/controls/Control.h"
#include "platform/ui/ListenerList.h"

namespace ui {

// A control that runs its click listeners when it is clicked and accepts input.
class Button : public Control, public ClickReceiver {
public:
    std::string typeName() const override { return "Button"; }

    ListenerList<UiAction>& clicked() { return clicked_; }
    // As a click by the pointer: the listeners run when the button accepts input.
    void click();

    void handleClick(const PointerEvent& e) override { click(); }

private:
    ListenerList<UiAction> clicked_;
};

} // namespace ui
