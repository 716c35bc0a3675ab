/*
 * Fits a root canvas to the screen or its camera's viewport and flattens its object tree into a
 * list of placed drawables, from which both drawing and pointer hits are served. The queries for
 * bounds, drawables, hits and draw items go through refresh(), which fits the canvas, runs the
 * layout pass and rebuilds the list only when stale_ is set. Fitting or changing the mode or
 * camera sets that flag. Drawing reads the list from front to back and hit testing from back to
 * front, so what is drawn last is hit first.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ClipArea.h"
#include "platform/ui/drawing/Drawable.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/layout/LayoutPass.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/Toolkit.h"
#include "platform/ui/UiTransform.h"

namespace ui {

using engine::Rect;
using engine::Vector2;

namespace {

// A rotated rectangle can have its extremes at different corners, so all four are compared.
Rect boundsOf(const std::array<Vector2, 4>& corners) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vector2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Rectangles that do not meet give zero size, not a negative one: spans 0..10 and 20..30 give x =
// 20 and width max(0, 10 - 20) = 0. Further intersections keep it empty.
Rect intersect(Rect a, Rect b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float xMax = std::min(a.xMax(), b.xMax()), yMax = std::min(a.yMax(), b.yMax());
    return {x, y, std::max(0.0f, xMax - x), std::max(0.0f, yMax - y)};
}

Rect unite(Rect a, Rect b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.xMax(), b.xMax()) - x, std::max(a.yMax(), b.yMax()) - y};
}

// Edges count, so rectangles that only touch overlap.
bool overlaps(Rect a, Rect b) { return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax(); }

// What the objects above a node make of its drawables.
struct Inherited {
    Placement placement;
    // In screen coordinates; each clip area on the way down can only shrink it.
    Rect clip;
    float alpha = 1;
    bool hits = true;
    bool interactable = true;
};

// Walks depth first, an object before its children and siblings in their order, which makes the
// output order the drawing order.
class PlacementWalk {
public:
    explicit PlacementWalk(std::vector<PlacedDrawable>& out) : out_(out) {}

    // An inactive object hides its whole subtree, as the walk does not go below it.
    void visit(const engine::Transform& t, const Inherited& above) {
        // Destroyed objects leave the tree with their subtree, so every object met here is alive.
        if (!t.gameObject()->active()) return;
        // A copy for each object, so its groups and clip areas reach its descendants but not its
        // siblings.
        Inherited here = above;
        here.placement = above.placement.child(t);
        if (const auto* rect = UiTransform::of(&t)) visitParts(*rect, here);
        for (const engine::Transform* child : t.children()) visit(*child, here);
    }

private:
    // Changes `here` in place: visit() hands the same state to the children afterwards.
    void visitParts(const UiTransform& rect, Inherited& here) {
        // Groups and clip areas count for the object's own drawables too, so they go first.
        for (const UiComponent* part : rect.parts()) {
            switch (part->partKind()) {
            case UiComponent::PartKind::Group: {
                const auto* group = static_cast<const UiGroup*>(part);
                // Nested groups multiply: 0.5 inside 0.5 leaves 0.25.
                here.alpha *= group->alpha();
                // Once a group turns this off, no group further down can turn it on again.
                here.hits = here.hits && group->blocksPointer();
                here.interactable = here.interactable && group->interactable();
                break;
            }
            case UiComponent::PartKind::Clip: {
                // A temporary that only lends its placement to toScreen(); it never enters the
                // list.
                PlacedDrawable area;
                area.placement = here.placement;
                // A rotated area contributes the upright box around its corners.
                here.clip = intersect(here.clip, boundsOf(area.toScreen(rect.rect())));
                break;
            }
            default: break;
            }
        }
        for (UiComponent* part : rect.parts()) {
            if (part->partKind() == UiComponent::PartKind::Drawable) place(*static_cast<Drawable*>(part), rect, here);
        }
    }

    void place(Drawable& drawable, const UiTransform& rect, const Inherited& here) {
        PlacedDrawable& p = out_.emplace_back();
        p.drawable = &drawable;
        p.object = drawable.gameObject();
        p.placement = here.placement;
        p.localRect = rect.rect();
        p.corners = p.toScreen(p.localRect);
        p.bounds = boundsOf(p.corners);
        p.clip = here.clip;
        p.alpha = here.alpha;
        // Independent of interactable: a drawable that is not interactable can still be returned
        // by hitTest().
        p.hittable = here.hits && drawable.pointerTarget();
        p.interactable = here.interactable;
        p.axisAligned = !here.placement.rotated;
    }

    std::vector<PlacedDrawable>& out_;
};

} // namespace

Canvas::~Canvas() { unhook(); }

// Only the root's canvas counts; one met on the way up is passed over.
Canvas* Canvas::of(const engine::Transform* t) {
    if (!t) return nullptr;
    while (t->parent()) t = t->parent();
    const engine::GameObject* root = t->gameObject();
    return root && root->alive() ? root->getComponent<Canvas>() : nullptr;
}


std::vector<Canvas*> Canvas::onScreen(engine::Engine& engine) {
    std::vector<Canvas*> canvases;
    auto& set = Toolkit::of(engine).canvases();
    // References to destroyed canvases are dropped here, before the loop dereferences the rest.
    std::erase_if(set, [](const auto& c) { return !c; });
    for (const auto& ref : set) {
        Canvas* c = ref.get();
        if (!c->transform()->parent() && c->enabledAndActive() && c->drawnMode() == RenderMode::Screen)
            canvases.push_back(c);
    }
    // Stable, so canvases of equal sort order keep their order in the toolkit's set.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder_ < b->sortOrder_; });
    return canvases;
}

std::vector<Canvas*> Canvas::inCameras(engine::Engine& engine) {
    std::vector<Canvas*> canvases;
    auto& set = Toolkit::of(engine).canvases();
    std::erase_if(set, [](const auto& c) { return !c; });
    for (const auto& ref : set) {
        Canvas* c = ref.get();
        if (!c->transform()->parent() && c->enabledAndActive() && c->drawnMode() != RenderMode::Screen)
            canvases.push_back(c);
    }
    return canvases;
}

// ---- where it is drawn ----

void Canvas::setRenderMode(RenderMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    // areaSize() is at least 1 by 1, so this size never matches and the next followScreen() places
    // the canvas anew.
    appliedScreen_ = {-1, -1};
    // Needed for World mode, where followScreen() returns before it would set this.
    stale_ = true;
}

render::Camera* Canvas::camera() const { return camera_.get(); }

void Canvas::setCamera(render::Camera* camera) {
    camera_ = camera;
    appliedScreen_ = {-1, -1};
    stale_ = true;
}

// A Camera canvas without a camera falls back to the screen. Code that gets Camera from here can
// therefore use camera_ without a null test.
Canvas::RenderMode Canvas::drawnMode() const {
    if (mode_ == RenderMode::Camera && !camera_) return RenderMode::Screen;
    return mode_;
}

void Canvas::setSortingLayer(const std::string& name) {
    const render::SortingLayers& layers = render::Graphics::of(gameObject()->engine()).sortingLayers();
    // Looked up before any field is written, so an exception here leaves the current layer
    // unchanged.
    layerIndex_ = layers.checkedIndex(name);
    layerGeneration_ = layers.generation();
    sortingLayer_ = name;
}

int Canvas::sortingLayerIndex() const {
    const render::SortingLayers& layers = render::Graphics::of(gameObject()->engine()).sortingLayers();
    // The index is cached until the layers' generation changes. A name no longer found uses the
    // default layer, but the name is kept and is looked up again at the next change.
    if (layerGeneration_ != layers.generation()) {
        const int index = layers.indexOf(sortingLayer_);
        layerIndex_ = index >= 0 ? index : layers.defaultIndex();
        layerGeneration_ = layers.generation();
    }
    return layerIndex_;
}

engine::Vector2 Canvas::areaSize() const {
    if (drawnMode() == RenderMode::Camera) {
        const engine::Rect r = camera_->view().pixelRect;
        return {std::max(1.0f, r.width), std::max(1.0f, r.height)};
    }
    const engine::Screen& screen = gameObject()->engine().screen();
    return {static_cast<float>(std::max(1, screen.width())), static_cast<float>(std::max(1, screen.height()))};
}

// ---- following the screen ----

void Canvas::onCreate() {
    Toolkit::of(gameObject()->engine()).canvases().emplace_back(this);
    // Scripts that read rectangles in their per-frame handlers see the current screen's layout.
    frameHook_ = gameObject()->engine().addFrameHook(engine::FrameStage::Start, [self = engine::Ref<Canvas>(this)] {
        if (self) self->followScreen();
    });
    // Places the canvas at once, without waiting for the next frame's hook.
    followScreen();
}

void Canvas::onDestroy() {
    unhook();
    UiComponent::onDestroy();
}

// Runs from both onDestroy() and the destructor; the zero id makes the second call do nothing.
void Canvas::unhook() {
    if (frameHook_ != 0 && gameObject()) gameObject()->engine().removeFrameHook(frameHook_);
    frameHook_ = 0;
}

void Canvas::followScreen() {
    if (transform()->parent()) return;  // a canvas inside another's tree is part of that tree
    // A world canvas is placed and sized like any object: by whoever sets its rectangle.
    if (drawnMode() == RenderMode::World) return;
    const Vector2 size = areaSize();
    const auto* scaler = gameObject()->getComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled() ? scaler->scaleFor(size) : 1.0f;
    // The canvas owns its placement: values written from outside (a script resetting the scale)
    // are put back as well. They are compared with what the last placement left.
    const UiTransform* own = uiTransform();
    const bool placed = transform()->localScale() == engine::Vector3{scale, scale, scale} &&
                        transform()->localPosition() == appliedPosition_ && (!own || own->size() == appliedSize_);
    if (size == appliedScreen_ && scale == appliedScale_ && placed) return;
    appliedScreen_ = size;
    appliedScale_ = scale;
    if (UiTransform* rect = uiTransform()) {
        // Size times scale covers the area: 1920 by 1080 at scale 2 gives a size of 960 by 540,
        // centred at (960, 540).
        rect->setPlacement({0, 0}, {0, 0}, {0.5f, 0.5f}, {size.x / 2, size.y / 2}, {size.x / scale, size.y / scale});
        appliedSize_ = rect->size();
    } else {
        transform()->setLocalPosition({size.x / 2, size.y / 2, 0});
    }
    transform()->setLocalScale({scale, scale, scale});
    // Read back after placing, so the exact comparison above meets the value the transform really
    // holds.
    appliedPosition_ = transform()->localPosition();
    stale_ = true;
}

// ---- drawables in drawing order ----

void Canvas::refresh() {
    // Fitting comes first because it can change the size that layout works from.
    followScreen();
    // What changed since the frame's layout pass (objects destroyed at the frame's end) is laid
    // out before anything is drawn or hit.
    Toolkit::of(gameObject()->engine()).layoutPass().run();
    if (stale_) rebuild();
}

void Canvas::rebuild() {
    // Lowered before the walk, so a change flagged during it leads to another rebuild.
    stale_ = false;
    ++rebuilds_;
    // Pointers handed out earlier by placed() or hitTest() do not survive this.
    placed_.clear();
    hitBoxes_.clear();
    Inherited top;
    // A world canvas keeps to nothing but its clip areas (the camera keeps to its viewport).
    top.clip = drawnMode() == RenderMode::World ? Rect{-1e9f, -1e9f, 2e9f, 2e9f}
                                                : Rect{0, 0, appliedScreen_.x, appliedScreen_.y};
    PlacementWalk(placed_).visit(*transform(), top);
    drawnBounds_ = {};
    for (std::size_t i = 0; i < placed_.size(); ++i) {
        const PlacedDrawable& p = placed_[i];
        if (p.hittable && overlaps(p.bounds, p.clip))
            hitBoxes_.push_back({intersect(p.bounds, p.clip), i, !p.axisAligned});
        const Rect shown = intersect(p.bounds, p.clip);
        // The first rectangle is taken alone; uniting it with the empty start would pull in the
        // origin, turning 100..150 into 0..150.
        drawnBounds_ = i == 0 ? shown : unite(drawnBounds_, shown);
    }
}

engine::Rect Canvas::drawnBounds() {
    refresh();
    return drawnBounds_;
}

const std::vector<PlacedDrawable>& Canvas::placed() {
    refresh();
    return placed_;
}

const PlacedDrawable* Canvas::hitTest(Vector2 screen) {
    refresh();
    // Hit boxes follow drawing order, so going backward finds the topmost drawable first.
    for (auto it = hitBoxes_.rbegin(); it != hitBoxes_.rend(); ++it) {
        const Rect& b = it->box;
        if (screen.x < b.x || screen.x > b.xMax() || screen.y < b.y || screen.y > b.yMax()) continue;
        // For an upright drawable the box test is enough; a rotated one fills only part of its box
        // and needs the exact test.
        if (!it->exact || placed_[it->index].contains(screen)) return &placed_[it->index];
    }
    return nullptr;
}

void Canvas::appendDrawItems(render::DrawList& out) {
    refresh();
    for (const PlacedDrawable& p : placed_) p.drawable->addDrawItems(p, out);
}

} // namespace ui
