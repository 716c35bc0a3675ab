#pragma once
#include <string>

#include "platform/ui/controls/Control.h"
#include "platform/ui/ListenerList.h"

namespace ui {

class Drawable;
class RadioGroup;

// A control that is on or off: a click flips it (when it accepts input), its change listeners get
// the new value, and its on-graphic is shown only while it is on. In a radio group, turning one
// member on turns the others off, and the last member that is on cannot be turned off unless the
// group allows none.
class Toggle : public Control, public ClickReceiver {
public:
    ~Toggle() override;
    std::string typeName() const override { return "Toggle"; }

    bool on() const { return on_; }
    // Changes the value and, when it changed, tells the listeners.
    void setOn(bool value) { set(value, true); }
    // Changes the value without telling the listeners.
    void setOnQuietly(bool value) { set(value, false); }
    ListenerList<UiToggleAction>& valueChanged() { return valueChanged_; }

    Drawable* onGraphic() const { return onGraphic_.get(); }
    void setOnGraphic(Drawable* graphic);
    // The drawable at this path below the toggle's object becomes the on-graphic when the toggle
    // is created (the whole tree stands by then); for templates.
    void setOnGraphicPath(std::string path) { onGraphicPath_ = std::move(path); }
    RadioGroup* group() const;
    void setGroup(RadioGroup* group);
    // Joins the radio group of the nearest ancestor that has one when the toggle is created.
    void setJoinsAncestorGroup(bool on) { joinsAncestorGroup_ = on; }

    void onCreate() override;
    void onActivate() override;
    void onDestroy() override;
    void handleClick(const PointerEvent& e) override;

private:
    friend class RadioGroup;
    void set(bool value, bool notify);
    void showOnGraphic();

    ListenerList<UiToggleAction> valueChanged_;
    engine::Ref<Drawable> onGraphic_;
    engine::Ref<RadioGroup> group_;
    std::string onGraphicPath_;
    bool joinsAncestorGroup_ = false;
    bool on_ = false;
};

} // namespace ui
