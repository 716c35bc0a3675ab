#pragma once
#include <string>

#include "platform/ui/controls/Control.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/UiTransform.h"

namespace ui {


// A scroll bar: a thumb that moves along a track (the thumb's parent rectangle, else the track's
// own) and is as long as the part of the content that shows. Its position runs from 0 to 1, at the
// left or bottom end at 0 (y up, as everything in the toolkit). Dragging the thumb moves it; a
// press on the track beside the thumb moves it one thumb length toward the pointer. A scroll view
// sets the thumb's length and position and listens to its changes.
class ScrollTrack : public Control, public DragStartReceiver, public DragMoveReceiver, public DragEndReceiver {
public:
    enum class Axis { Horizontal, Vertical };

    std::string typeName() const override { return "ScrollTrack"; }

    float position() const { return position_; }
    // Clamped to 0..1; the listeners hear of a change.
    void setPosition(float p) { set(p, true); }
    void setPositionQuietly(float p) { set(p, false); }
    // The thumb's length as a fraction of the track, 0 to 1.
    float thumbSize() const { return thumbSize_; }
    void setThumbSize(float size);
    Axis axis() const { return axis_; }
    void setAxis(Axis a);
    UiTransform* thumb() const { return thumb_.get(); }
    void setThumb(UiTransform* rect);
    void setThumbPath(std::string path) { thumbPath_ = std::move(path); }

    ListenerList<UiFloatAction>& changed() { return changed_; }

    void onCreate() override;
    void handlePress(const PointerEvent& e) override;
    void handleDragStart(const PointerEvent& e) override { handleDragMove(e); }
    void handleDragMove(const PointerEvent& e) override;
    void handleDragEnd(const PointerEvent&) override {}

private:
    void set(float p, bool notify);
    void showPosition();
    UiTransform* track() const;
    bool alongTrack(engine::Vector2 screen, float& out) const;

    float position_ = 0;
    float thumbSize_ = 0.2f;
    float grip_ = 0;  // where along the thumb the pointer holds it, as a fraction of the track
    bool holding_ = false;
    Axis axis_ = Axis::Vertical;
    engine::Ref<UiTransform> thumb_;
    std::string thumbPath_;
    ListenerList<UiFloatAction> changed_;
};

} // namespace ui
