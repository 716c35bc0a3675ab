#pragma once
#include <string>

#include "platform/engine/Delegate.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/events/PointerReceivers.h"

namespace ui {

// Hands its object's pointer events to listeners: a press, a release, a click, the start, moves
// and end of a drag, and a drop onto it. On a UI object or on a world object alike (a sprite the
// cameras show takes the pointer by its rectangle), it is how a script hears the pointer on
// things that are no control. A listener gets the pointer event (positions in screen pixels; the
// camera the press was seen through, and the point in the world).
class PointerListener : public engine::ScriptComponent,
                        public PressReceiver,
                        public ReleaseReceiver,
                        public ClickReceiver,
                        public DragStartReceiver,
                        public DragMoveReceiver,
                        public DragEndReceiver,
                        public DropReceiver {
public:
    using Listener = engine::Delegate<void(PointerEvent), struct PointerListenerTag>;

    std::string typeName() const override { return "PointerListener"; }

    ListenerList<Listener>& pressed() { return pressed_; }
    ListenerList<Listener>& released() { return released_; }
    ListenerList<Listener>& clicked() { return clicked_; }
    ListenerList<Listener>& dragStarted() { return dragStarted_; }
    ListenerList<Listener>& dragged() { return dragged_; }
    ListenerList<Listener>& dragEnded() { return dragEnded_; }
    ListenerList<Listener>& dropped() { return dropped_; }

    void handlePress(const PointerEvent& e) override { pressed_.invoke(*this, "press", e); }
    void handleRelease(const PointerEvent& e) override { released_.invoke(*this, "release", e); }
    void handleClick(const PointerEvent& e) override { clicked_.invoke(*this, "click", e); }
    void handleDragStart(const PointerEvent& e) override { dragStarted_.invoke(*this, "drag start", e); }
    void handleDragMove(const PointerEvent& e) override { dragged_.invoke(*this, "drag", e); }
    void handleDragEnd(const PointerEvent& e) override { dragEnded_.invoke(*this, "drag end", e); }
    void handleDrop(const PointerEvent& e) override { dropped_.invoke(*this, "drop", e); }

private:
    ListenerList<Listener> pressed_;
    ListenerList<Listener> released_;
    ListenerList<Listener> clicked_;
    ListenerList<Listener> dragStarted_;
    ListenerList<Listener> dragged_;
    ListenerList<Listener> dragEnded_;
    ListenerList<Listener> dropped_;
};

} // namespace ui
