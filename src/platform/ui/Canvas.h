#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/ui/drawing/PlacedDrawable.h"
#include "platform/ui/UiComponent.h"

namespace engine {
class Engine;
}
namespace render {
class Camera;
struct CameraView;
struct DrawList;
} // namespace render

namespace ui {

// A canvas: the root of a tree of UI objects, drawn as a whole. It sits on a root object with a
// UiTransform. By its render mode it is drawn
// - on the screen (Screen, the default): over every camera. The canvas sizes its rectangle to the
//   screen (engine::Screen) divided by the scale of the CanvasScaler on the same object (1 without
//   one), with the pivot at the screen's centre and the local scale set to that scale; so world
//   units of its tree are screen pixels (origin lower-left, y up);
// - in a camera's space (Camera): as a screen canvas that fills its camera's viewport instead of
//   the screen, drawn by that camera only, among its world objects at `planeDistance` in front of
//   it; units of its tree are the viewport's pixels, origin at its lower-left corner. Without a
//   live camera it is drawn as a screen canvas;
// - in the world (World): an object like any other, with the size, position, turn and scale its
//   rectangle is given; units of its tree are world units. Cameras draw it by its root object's
//   layer, among their world objects by its sorting layer, order in layer and distance.
// Camera and world canvases are drawn whole, in tree order, at their one place in the sort.
//
// The canvas keeps its drawables in drawing order (depth first, parents before children, later
// siblings after earlier ones) with their screen placement; changes to the tree mark the list
// stale and it is rebuilt on the next look. Canvas components below another object's canvas are
// part of that canvas's tree and do nothing of their own.
class Canvas : public UiComponent {
public:
    enum class RenderMode { Screen, Camera, World };

    ~Canvas() override;
    std::string typeName() const override { return "Canvas"; }

    // The canvas of the tree `t` hangs in (its root object's), if that one is alive.
    static Canvas* of(const engine::Transform* t);
    // The canvases that are drawn on the screen (active and enabled on root objects, drawn as
    // screen canvases), back to front: by sort order, and in the order they were made where that
    // is equal.
    static std::vector<Canvas*> onScreen(engine::Engine& engine);
    // The same into `out` (emptied first), whose storage a caller keeps from frame to frame.
    static void onScreen(engine::Engine& engine, std::vector<Canvas*>& out);
    // The canvases that cameras draw (active and enabled on root objects, in a camera's space or
    // in the world), in the order they were made.
    static std::vector<Canvas*> inCameras(engine::Engine& engine);
    static void inCameras(engine::Engine& engine, std::vector<Canvas*>& out);

    // Screen canvases with a higher sort order are drawn over those with a lower one.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    RenderMode renderMode() const { return mode_; }
    void setRenderMode(RenderMode mode);
    // The camera of a canvas in a camera's space.
    render::Camera* camera() const;
    void setCamera(render::Camera* camera);
    // How it is drawn now: a camera canvas without a live camera is drawn as a screen canvas.
    RenderMode drawnMode() const;
    // A camera canvas's distance in front of its camera, for sorting among world objects.
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float units) { planeDistance_ = units; }
    // Where camera and world canvases sort among world objects (render::SortingLayers); setting
    // a name not listed throws std::invalid_argument.
    const std::string& sortingLayer() const { return sortingLayer_; }
    void setSortingLayer(const std::string& name);
    int sortingLayerIndex() const;
    int orderInLayer() const { return orderInLayer_; }
    void setOrderInLayer(int order) { orderInLayer_ = order; }
    // The smallest rectangle around its drawables in its own units (world units for a world
    // canvas), as last placed.
    engine::Rect drawnBounds();
    // Screen pixels per canvas unit, as last applied.
    float pixelScale() const { return appliedScale_; }

    // Marks the drawables' placement stale (the toolkit calls it for every change it sees).
    void invalidate() { stale_ = true; }
    // Follows the screen size and scaler, then rebuilds the drawables' placement when stale.
    void refresh();
    const std::vector<PlacedDrawable>& placed();
    // The topmost drawable hit at this screen point, or nullptr.
    const PlacedDrawable* hitTest(engine::Vector2 screen);
    // Appends the canvas's items, back to front, in its own units (screen pixels for a screen
    // canvas).
    void appendDrawItems(render::DrawList& out);
    // How often the placement was rebuilt (for tests and diagnostics).
    std::size_t rebuildCount() const { return rebuilds_; }

    void onCreate() override;
    void onDestroy() override;

private:
    void followScreen();
    // The pixel size it fills: the screen's, or its camera's viewport's.
    engine::Vector2 areaSize() const;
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
    engine::Rect drawnBounds_;
    int sortOrder_ = 0;
    RenderMode mode_ = RenderMode::Screen;
    engine::Ref<render::Camera> camera_;
    float planeDistance_ = 1;
    std::string sortingLayer_ = "Default";
    int orderInLayer_ = 0;
    mutable int layerIndex_ = 0;
    mutable std::uint32_t layerGeneration_ = 0;
    engine::Vector2 appliedScreen_{-1, -1};
    float appliedScale_ = 1;
    engine::Vector2 appliedSize_;
    engine::Vector3 appliedPosition_;
    std::size_t frameHook_ = 0;
    std::size_t rebuilds_ = 0;
    bool stale_ = true;
};

} // namespace ui
