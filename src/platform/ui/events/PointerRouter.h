#pragma once
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/events/PointerEvent.h"

namespace engine {
class Engine;
}

namespace ui {

// The event system: one pointer's presses, moves and releases at screen positions (pixels, origin
// lower-left), from the front end or injected by tests and input files, turned into the toolkit's
// pointer events. Events are sent at once, on the main thread.
//
// The object under the pointer is the topmost drawable the hit test finds over the canvases on the
// screen (Canvas::hitTest, topmost canvas first). Press, release and click go to the nearest
// receiver up the parent chain from the object under the press (the release to it wherever the
// pointer is then; the click only when the release is over the same click receiver and no drag
// began). The nearest drag receiver above the pressed object is told at the press that it may
// drag (DragReadyReceiver). A move that takes the pointer dragThreshold pixels or more from the press position
// begins a drag on the nearest drag receiver above the pressed object that takes a drag going that
// way (DragWayFilter; a list inside sideways pages passes sideways drags to the pages): it gets the
// start, every move and the end; a drag cancels the click. The choice is made once, at the start.
// At the release of a drag, the nearest drop receiver above the object under the pointer gets the
// drop (before the end). Hover enter and leave go to
// every object of the chain under the pointer that the pointer came over or left. The wheel goes
// to the nearest wheel receiver above the object under the pointer.
//
// Handlers run guarded: an error in one is reported to the engine and the others still run.
class PointerRouter {
public:
    explicit PointerRouter(engine::Engine& engine) : engine_(engine) {}
    PointerRouter(const PointerRouter&) = delete;
    PointerRouter& operator=(const PointerRouter&) = delete;

    // The engine's event system, made on first use; it lives as long as the engine.
    static PointerRouter& of(engine::Engine& engine);

    void press(engine::Vector2 screen);
    void move(engine::Vector2 screen);
    void release(engine::Vector2 screen);
    // The pointer left the screen (the mouse left the window, a finger lifted): hover ends.
    void leave();
    // The wheel turned with the pointer where it is now: the nearest wheel receiver above the object
    // under it gets the event.
    void wheel(engine::Vector2 delta);
    // The press in progress ends where the pointer is, taken by something else (a gesture, the
    // window losing the focus): its release receiver hears the release, a drag under way its end,
    // but nothing is clicked or dropped.
    void cancel();

    // What lies under a screen point, or an empty hit.
    UiHit hitTest(engine::Vector2 screen) const;
    // Whether a press at a screen point would go to a drag receiver (a scroll view, a drag widget).
    bool dragsAt(engine::Vector2 screen) const;

    // Pixels the pointer must move from the press before a drag begins (default 10).
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels < 0 ? 0 : pixels; }

    const PointerEvent& pointer() const { return pointer_; }
    // The control pressed last (the event system's selection), or nullptr.
    engine::GameObject* selected() const { return selected_.get(); }
    void select(engine::GameObject* object);

private:
    void hover(const UiHit& hit);
    void follow(engine::Vector2 screen);
    void reset();
    // The drag receiver that takes a drag going that way: the pressed one unless its way filter
    // declines (see DragWayFilter).
    engine::GameObject* dragTakerFor(engine::Vector2 way) const;

    engine::Engine& engine_;
    PointerEvent pointer_;
    std::vector<engine::Ref<engine::GameObject>> hovered_;  // the object under the pointer, then its ancestors
    engine::Ref<engine::GameObject> releaseObject_;
    engine::Ref<engine::GameObject> clickObject_;
    engine::Ref<engine::GameObject> selected_;
    float dragThreshold_ = 10;
};

} // namespace ui
