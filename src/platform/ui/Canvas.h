#pragma once
#include <cstddef>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/ui/drawing/PlacedDrawable.h"
#include "platform/ui/UiComponent.h"

namespace engine {
class Engine;
}

namespace ui {

struct DrawList;

// A screen-space canvas drawn over the scene. It sits on a root object whose UiTransform it sizes
// to the screen (engine::Screen) divided by the scale of the CanvasScaler on the same object (1
// without one), with the pivot at the screen's centre and the local scale set to that scale; so
// world units of its tree are screen pixels (origin lower-left, y up).
//
// The canvas keeps its drawables in drawing order (depth first, parents before children, later
// siblings after earlier ones) with their screen placement; changes to the tree mark the list
// stale and it is rebuilt on the next look. Canvas components below another object's canvas are
// part of that canvas's tree and do nothing of their own.
class Canvas : public UiComponent {
public:
    ~Canvas() override;
    std::string typeName() const override { return "Canvas"; }

    // The canvas of the tree `t` hangs in (its root object's), if that one is alive.
    static Canvas* of(const engine::Transform* t);
    // The canvases that are drawn (active and enabled on root objects), back to front: by sort
    // order, and in the order they were made where that is equal.
    static std::vector<Canvas*> onScreen(engine::Engine& engine);

    // Canvases with a higher sort order are drawn over those with a lower one.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }
    // Screen pixels per canvas unit, as last applied.
    float pixelScale() const { return appliedScale_; }

    // Marks the drawables' placement stale (the toolkit calls it for every change it sees).
    void invalidate() { stale_ = true; }
    // Follows the screen size and scaler, then rebuilds the drawables' placement when stale.
    void refresh();
    const std::vector<PlacedDrawable>& placed();
    // The topmost drawable hit at this screen point, or nullptr.
    const PlacedDrawable* hitTest(engine::Vector2 screen);
    // Appends the canvas's items, back to front.
    void appendDrawItems(DrawList& out);
    // How often the placement was rebuilt (for tests and diagnostics).
    std::size_t rebuildCount() const { return rebuilds_; }

    void onCreate() override;
    void onDestroy() override;

private:
    void followScreen();
    void rebuild();
    void unhook();

    // The pointer targets' screen boxes (bounds within clip), kept apart so that a hit test walks
    // a small array.
    struct HitBox {
        engine::Rect box;
        std::size_t index;
        bool exact;  // the corners do not span the box: test the quad itself too
    };

    std::vector<PlacedDrawable> placed_;
    std::vector<HitBox> hitBoxes_;
    int sortOrder_ = 0;
    engine::Vector2 appliedScreen_{-1, -1};
    float appliedScale_ = 1;
    engine::Vector2 appliedSize_;
    engine::Vector3 appliedPosition_;
    std::size_t frameHook_ = 0;
    std::size_t rebuilds_ = 0;
    bool stale_ = true;
};

} // namespace ui
