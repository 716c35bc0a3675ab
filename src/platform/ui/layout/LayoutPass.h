#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/layout/LayoutSizes.h"

namespace engine {
class Engine;
}

namespace ui {

class ChildLayout;
class UiTransform;

// Lays out the rectangles whose layouts (ChildLayout, FitToContent) changed, once per frame: at
// the frame's start (after the canvases follow the screen), at its end (after the scripts' updates),
// and before a canvas is drawn or hit-tested if something changed since. Reading a rectangle never
// lays anything out; a script that needs the result at once calls rebuild.
//
// What changes: a layout's settings, an element's hints, a text's or image's content, children
// coming, going, turning active or inactive or changing order, a rectangle resized from outside.
// Each marks the element and the layouts above it that depend on its size; the pass then measures
// only what was marked (the others keep the sizes they were measured at) and arranges the marked
// layouts and those whose size changed, widths through the whole tree before heights. A
// rectangle that follows its parent's size by its anchors is laid out when it changes size.
class LayoutPass {
public:
    explicit LayoutPass(engine::Engine& engine);
    ~LayoutPass();
    LayoutPass(const LayoutPass&) = delete;
    LayoutPass& operator=(const LayoutPass&) = delete;

    // The engine's layout pass, made on first use (the first layout component makes it).
    static LayoutPass& of(engine::Engine& engine);

    // ---- what the toolkit tells it (nothing happens for a rectangle that takes no part) ----
    // What the rectangle asks for changed: its content, hints or layout, or its children.
    static void contentChanged(UiTransform& rect);
    static void sizeChanged(UiTransform& rect, engine::Vector2 before);
    // The rectangle waits to be placed (its anchored position changed), or its canvas must learn
    // that its tree changed: both at the next pass. canvasChangedLater is false for a rectangle
    // outside any engine, whose canvas is told at once.
    static void placeLater(UiTransform& rect);
    static bool canvasChangedLater(const UiTransform& rect);

    // Lays out what changed; the frame's pass.
    void run();
    // Lays the rectangle and everything below it out now, from scratch; layouts above it follow at
    // the next pass.
    void rebuild(UiTransform& root);
    bool pending() const { return !roots_.empty(); }
    // How many rectangles were measured (their sizes worked out) and arranged, for tests and the
    // benchmark.
    std::size_t measuredCount() const { return measured_; }
    std::size_t arrangedCount() const { return arranged_; }

    // ---- for layouts ----
    // What an element asks for along axis 0 (x) or 1 (y), from its layout, content and hints.
    LayoutSizes sizesOf(UiTransform& element, int axis);
    // The size a child keeps along an axis when its layout leaves its size alone: its fitted size
    // when it fits to its content, else its size now.
    float keptSize(UiTransform& child, int axis);
    // Sets a child's anchors on the axis to its parent's left (or top) edge, its size on the axis,
    // and its place `start` units in from that edge.
    static void placeAlong(UiTransform& child, int axis, float start, float size);
    // The children a layout takes.
    static std::vector<UiTransform*> childrenOf(const UiTransform& rect);

private:
    void mark(UiTransform& element);
    void queue(UiTransform& root);
    void followSize(UiTransform& rect, engine::Vector2 before);
    void arrangeAxis(UiTransform& rect, int axis);
    void runQueued();
    void settlePlacements();
    void tellCanvases();
    LayoutSizes contentSizes(UiTransform& element, int axis);

    engine::Engine& engine_;
    std::vector<engine::Ref<UiTransform>> roots_;
    std::vector<engine::Ref<UiTransform>> placements_;  // rectangles waiting to be placed
    std::vector<engine::Ref<UiTransform>> changedTrees_; // rectangles whose canvas must be told
    std::size_t startHook_ = 0;
    std::size_t endHook_ = 0;
    std::size_t measured_ = 0;
    std::size_t arranged_ = 0;
    bool running_ = false;
};

} // namespace ui
