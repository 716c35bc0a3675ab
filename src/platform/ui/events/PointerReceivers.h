#pragma once
#include "platform/engine/Vector2.h"

namespace ui {

struct PointerEvent;

// The interfaces through which components receive pointer events. The event system sends each
// event to the nearest object, from the hit object up the parent chain, that carries an enabled
// component with the interface; every such component of that object receives it. Events never
// go to siblings.

// The pointer went down over the object (or a child without a receiver of its own).
class PressReceiver {
public:
    virtual void handlePress(const PointerEvent& e) = 0;

protected:
    ~PressReceiver() = default;
};

// The pointer that went down over the object came up, wherever it is now.
class ReleaseReceiver {
public:
    virtual void handleRelease(const PointerEvent& e) = 0;

protected:
    ~ReleaseReceiver() = default;
};

// Press and release over the same receiver, without a drag in between.
class ClickReceiver {
public:
    virtual void handleClick(const PointerEvent& e) = 0;

protected:
    ~ClickReceiver() = default;
};

// The pointer went down over the object (or a child without a drag receiver of its own), which
// drags if the pointer moves far enough: a moving list stops under the finger.
class DragReadyReceiver {
public:
    virtual void handleDragReady(const PointerEvent& e) = 0;

protected:
    ~DragReadyReceiver() = default;
};

// A drag receiver that takes only drags going some ways (a list that scrolls up and down only).
// When a drag begins, the event system asks it with the way the pointer went from the press
// (screen pixels); if it declines, the drag goes to the nearest drag receiver further up the chain
// that takes it, and the one that declined hears nothing more of that drag. If none takes it, the
// first keeps it.
class DragWayFilter {
public:
    virtual bool takesDragGoing(engine::Vector2 way) const = 0;

protected:
    ~DragWayFilter() = default;
};

// The pointer moved past the drag threshold after a press over the object.
class DragStartReceiver {
public:
    virtual void handleDragStart(const PointerEvent& e) = 0;

protected:
    ~DragStartReceiver() = default;
};

// Each movement of the pointer during a drag that began on the object.
class DragMoveReceiver {
public:
    virtual void handleDragMove(const PointerEvent& e) = 0;

protected:
    ~DragMoveReceiver() = default;
};

// The release that ends a drag that began on the object, wherever the pointer is.
class DragEndReceiver {
public:
    virtual void handleDragEnd(const PointerEvent& e) = 0;

protected:
    ~DragEndReceiver() = default;
};

// A drag ended with the pointer over the object; `e.dragObject` is where it began.
class DropReceiver {
public:
    virtual void handleDrop(const PointerEvent& e) = 0;

protected:
    ~DropReceiver() = default;
};

// The mouse wheel turned (or a touchpad scrolled) with the pointer over the object; `e.wheelDelta`
// says by how much.
class WheelReceiver {
public:
    virtual void handleWheel(const PointerEvent& e) = 0;

protected:
    ~WheelReceiver() = default;
};

// The pointer came over the object or one of its children, or left them. Unlike the others, these
// go to every object of the chain under the pointer that the pointer came over or left.
class HoverReceiver {
public:
    virtual void handleHoverEnter(const PointerEvent& e) = 0;
    virtual void handleHoverLeave(const PointerEvent& e) = 0;

protected:
    ~HoverReceiver() = default;
};

} // namespace ui
