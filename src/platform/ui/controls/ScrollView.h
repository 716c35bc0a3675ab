#pragma once
#include <string>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/ListenerList.h"
#include "platform/ui/events/PointerReceivers.h"
#include "platform/ui/controls/ScrollTrack.h"
#include "platform/ui/UiComponent.h"
#include "platform/ui/UiTransform.h"

namespace ui {

// Content larger than its viewport, moved inside it by dragging, flinging and the mouse wheel.
//
// The viewport is a rectangle (the scroll view's own unless another is set) whose ClipArea keeps
// the content's drawing and hits inside it; the content is a rectangle below it that the scroll
// view moves (its anchored position), usually sized by a layout and a FitToContent. A drag anywhere
// over the viewport (its drawables must take the pointer) moves the content with the pointer; the
// event system's drag threshold lets a press and release on a button inside it click the button
// without moving anything. Let go, the content keeps the drag's speed and slows down (fling);
// past an edge it is pulled back by a spring (or stops at the edge, or goes on, by the edge mode);
// a press stops it. The wheel moves it by `wheelStep` canvas units per notch. Scroll tracks show
// and set where it stands.
//
// Where it stands runs from 0 to 1 on each axis: 0 with the content's left edge at the viewport's
// left, 1 with its right edge at the viewport's right; on y, 0 with the content's bottom at the
// viewport's bottom and 1 with its top at the viewport's top (y up). Content smaller than the
// viewport stays at the viewport's left and top.
//
// A view that scrolls along one axis only takes the drags that begin mostly along it (ties
// included); one that begins mostly along the other axis goes to the nearest enclosing drag
// receiver that takes it (sideways pages holding up-and-down lists). A view that scrolls both
// ways takes every drag. Time is real time: a paused game still scrolls.
class ScrollView : public UiComponent,
                   public DragReadyReceiver,
                   public DragStartReceiver,
                   public DragMoveReceiver,
                   public DragEndReceiver,
                   public DragWayFilter,
                   public WheelReceiver {
public:
    // Spring: past an edge while dragged it follows the pointer less and less, and let go it
    // springs back in `springSeconds`. Stop: it never passes an edge. Open: no edges at all.
    enum class EdgeMode { Spring, Stop, Open };

    std::string typeName() const override { return "ScrollView"; }

    UiTransform* content() const { return content_.get(); }
    void setContent(UiTransform* rect);
    UiTransform* viewport() const;
    void setViewport(UiTransform* rect);
    // Paths below the scroll view's object, looked up when it is created; for templates.
    void setContentPath(std::string path) { contentPath_ = std::move(path); }
    void setViewportPath(std::string path) { viewportPath_ = std::move(path); }
    void setHorizontalTrackPath(std::string path) { horizontalTrackPath_ = std::move(path); }
    void setVerticalTrackPath(std::string path) { verticalTrackPath_ = std::move(path); }

    bool scrollsX() const { return scrollsX_; }
    void setScrollsX(bool on) { scrollsX_ = on; }
    bool scrollsY() const { return scrollsY_; }
    void setScrollsY(bool on) { scrollsY_ = on; }
    EdgeMode edgeMode() const { return edgeMode_; }
    void setEdgeMode(EdgeMode m) { edgeMode_ = m; }
    float springSeconds() const { return springSeconds_; }
    void setSpringSeconds(float s) { springSeconds_ = s > 0.001f ? s : 0.001f; }
    bool flings() const { return flings_; }
    void setFlings(bool on) { flings_ = on; }
    // The fraction of a fling's speed left after one second.
    float flingKeep() const { return flingKeep_; }
    void setFlingKeep(float f);
    float wheelStep() const { return wheelStep_; }
    void setWheelStep(float units) { wheelStep_ = units; }

    ScrollTrack* horizontalTrack() const { return horizontalTrack_.get(); }
    void setHorizontalTrack(ScrollTrack* track);
    ScrollTrack* verticalTrack() const { return verticalTrack_.get(); }
    void setVerticalTrack(ScrollTrack* track);

    // Where the content stands (see above).
    engine::Vector2 scrollPosition() const;
    // Moves the content there at once (each axis clamped to 0..1) and stops it.
    void setScrollPosition(engine::Vector2 position);
    // The content's speed in viewport units per second.
    engine::Vector2 velocity() const { return velocity_; }
    void setVelocity(engine::Vector2 v) { velocity_ = v; }
    void stop() { velocity_ = {}; }
    bool dragging() const { return dragging_; }
    // The content's rectangle in the viewport's local space.
    engine::Rect contentBounds() const;

    // Every change of where the content stands.
    ListenerList<UiVector2Action>& scrolled() { return scrolled_; }

    void onCreate() override;
    void update() override;
    void handleDragReady(const PointerEvent& e) override;
    void handleDragStart(const PointerEvent& e) override;
    void handleDragMove(const PointerEvent& e) override;
    void handleDragEnd(const PointerEvent& e) override;
    void handleWheel(const PointerEvent& e) override;
    bool takesDragGoing(engine::Vector2 way) const override;

private:
    bool acceptsInput() const;
    // What moves content with these bounds back inside the viewport (zero when it is inside).
    engine::Vector2 backInside(engine::Rect bounds) const;
    // Moves the content by a vector of the viewport's local space.
    void moveContent(engine::Vector2 delta);
    bool pointerInViewport(engine::Vector2 screen, engine::Vector2& local) const;
    void follow(ScrollTrack* track);
    void showPosition();

    engine::Ref<UiTransform> content_;
    engine::Ref<UiTransform> viewport_;
    engine::Ref<ScrollTrack> horizontalTrack_;
    engine::Ref<ScrollTrack> verticalTrack_;
    std::string contentPath_;
    std::string viewportPath_;
    std::string horizontalTrackPath_;
    std::string verticalTrackPath_;
    bool scrollsX_ = false;
    bool scrollsY_ = true;
    EdgeMode edgeMode_ = EdgeMode::Spring;
    float springSeconds_ = 0.15f;
    bool flings_ = true;
    float flingKeep_ = 0.135f;
    float wheelStep_ = 40;

    engine::Vector2 velocity_;
    engine::Vector2 springSpeed_;     // of the spring pulling the content back, per axis
    bool dragging_ = false;
    engine::Vector2 dragPointer_;     // viewport space, where the drag began
    engine::Rect dragBounds_;         // the content's bounds then
    engine::Vector2 lastOrigin_;      // the content's corner at the last frame, for the drag's speed
    engine::Vector2 shownPosition_{-1, -1};
    ListenerList<UiVector2Action> scrolled_;
};

} // namespace ui
