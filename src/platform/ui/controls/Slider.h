#pragma once
#include <string>

#include "platform/engine/Vector2.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/events/KeyReceivers.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/UiTransform.h"

namespace ui {


// A value between a minimum and a maximum, set by dragging or pressing along a track. The fill
// (a rectangle stretched from the track's start to the value) and the knob (a rectangle standing
// at the value) show it: the slider sets their anchors along its axis and leaves the rest of their
// placement alone. The track is the knob's parent rectangle, else the fill's, else the slider's
// own. A press on the track moves the value there; a press on the knob takes hold of it where it
// was gripped. While selected, arrow keys step the value (Home and End: the ends).
class Slider : public Control,
               public DragStartReceiver,
               public DragMoveReceiver,
               public DragEndReceiver,
               public KeyReceiver {
public:
    enum class Axis { Horizontal, Vertical };

    std::string typeName() const override { return "Slider"; }

    float minimum() const { return minimum_; }
    float maximum() const { return maximum_; }
    // The value is clamped into the new range (the listeners hear of a change).
    void setRange(float minimum, float maximum);
    float value() const { return value_; }
    // Clamped into the range and, with integerOnly, rounded; the listeners hear of a change.
    void setValue(float v) { set(v, true); }
    void setValueQuietly(float v) { set(v, false); }
    bool integerOnly() const { return integerOnly_; }
    void setIntegerOnly(bool on);
    // Where the value lies between minimum (0) and maximum (1).
    float fraction() const;
    void setFraction(float f);
    // Horizontal: the minimum at the left; vertical: at the bottom. Reversed: the other end.
    Axis axis() const { return axis_; }
    void setAxis(Axis a);
    bool reversed() const { return reversed_; }
    void setReversed(bool on);
    // What a key press moves the value by (0: a tenth of the range, or 1 for whole numbers).
    float keyStep() const { return keyStep_; }
    void setKeyStep(float step) { keyStep_ = step < 0 ? 0 : step; }

    UiTransform* fill() const { return fill_.get(); }
    void setFill(UiTransform* rect);
    UiTransform* knob() const { return knob_.get(); }
    void setKnob(UiTransform* rect);
    // Paths below the slider's object, looked up when it is created; for templates.
    void setFillPath(std::string path) { fillPath_ = std::move(path); }
    void setKnobPath(std::string path) { knobPath_ = std::move(path); }

    // Every change of the value, with the new value.
    ListenerList<UiFloatAction>& changed() { return changed_; }

    void onCreate() override;
    void onActivate() override;
    void handlePress(const PointerEvent& e) override;
    void handleDragStart(const PointerEvent& e) override;
    void handleDragMove(const PointerEvent& e) override;
    void handleDragEnd(const PointerEvent&) override {}
    void handleKey(const KeyEvent& e) override;

private:
    void set(float v, bool notify);
    float clamped(float v) const;
    void showValue();
    UiTransform* track() const;
    // Along the track at this screen point, 0 at the minimum's end; false when it cannot be mapped.
    bool trackFractionAt(engine::Vector2 screen, float& out) const;

    float minimum_ = 0;
    float maximum_ = 1;
    float value_ = 0;
    float keyStep_ = 0;
    float grip_ = 0;  // how far from the knob's centre the pointer took it, as a fraction
    bool integerOnly_ = false;
    bool reversed_ = false;
    Axis axis_ = Axis::Horizontal;
    engine::Ref<UiTransform> fill_;
    engine::Ref<UiTransform> knob_;
    std::string fillPath_;
    std::string knobPath_;
    ListenerList<UiFloatAction> changed_;
};

} // namespace ui
