/*
 * Turns the live canvases into draw items and pointer hits for a frame. Screen canvases are
 * appended untouched, while the others are offered to each camera as sort candidates and, once
 * drawn, have their items moved into that camera's pixels. prepare() fills the canvas list, and
 * the item numbers that collect() hands out are indices into it, so emit(), hits() and objectOf()
 * need the list to stay as it was when the number was given. A successful hits() also leaves a
 * record that objectOf() reads, so the two belong together.
 */
#include "platform/ui/CanvasSource.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace ui {

using engine::Rect;
using engine::Vector2;

namespace {

// Rectangles that lie apart give a size of 0, not a negative one: x ranges 0 to 10 and 20 to 30
// give x 20 and width max(0, 10 - 20) = 0.
Rect intersect(const Rect& a, const Rect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float xMax = std::min(a.xMax(), b.xMax()), yMax = std::min(a.yMax(), b.yMax());
    return {x, y, std::max(0.0f, xMax - x), std::max(0.0f, yMax - y)};
}

// Touching edges count as overlapping, so bounds without width or height still pass when they lie
// on the border.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax();
}

// The corners may come in any order; starting from the first one keeps the origin out of the box
// unless a corner reaches it.
Rect boundsOf(const std::array<Vector2, 4>& c) {
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vector2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Moves items from a canvas's own units into a camera's pixels.
struct ToPixels {
    const render::CameraView& view;
    bool inWorld; // world units (else the viewport's pixels, from its lower-left corner)

    Vector2 operator()(Vector2 p) const {
        // A camera canvas only needs shifting: its point (10, 5) in a viewport whose corner is at
        // (100, 50) becomes pixel (110, 55).
        return inWorld ? view.worldToPixel(p) : Vector2{p.x + view.pixelRect.x, p.y + view.pixelRect.y};
    }
    float scale() const { return inWorld ? view.pixelsPerUnit : 1; }
    Rect rect(const Rect& r) const {
        return boundsOf(
            {(*this)({r.x, r.y}), (*this)({r.x, r.yMax()}), (*this)({r.xMax(), r.yMax()}), (*this)({r.xMax(), r.y})});
    }
    // Whatever its own clip, an item keeps inside the camera's viewport.
    Rect clip(const Rect& r) const { return intersect(rect(r), view.pixelRect); }
    void move(render::DrawItem& item) const {
        std::visit(
            [&](auto& it) {
                // The corners move first, because a text item's rectangle is taken from the moved
                // ones below.
                for (Vector2& c : it.corners) c = (*this)(c);
                it.clip = clip(it.clip);
                if constexpr (std::is_same_v<std::decay_t<decltype(it)>, render::TextItem>) {
                    it.rect = boundsOf(it.corners);
                    // Scale and outline distance are lengths, so they take the factor but not the
                    // viewport's offset.
                    it.pixelScale *= scale();
                    it.outlineDistance = it.outlineDistance * scale();
                }
            },
            item);
    }
};

} // namespace

void CanvasSource::appendScreenItems(render::DrawList& out) {
    Canvas::onScreen(engine_, onScreen_);
    for (Canvas* c : onScreen_) c->appendDrawItems(out);
}

void CanvasSource::prepare() { Canvas::inCameras(engine_, canvases_); }

void CanvasSource::collect(const render::CameraView& view, const Rect& area, render::CandidateSink& out) {
    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        float distance = 0;
        if (c->drawnMode() == Canvas::RenderMode::Camera) {
            // A camera canvas belongs to one camera, so neither layer nor area is tested for it.
            if (c->camera() != view.camera) continue;
            distance = c->planeDistance();
        } else {
            if (!view.sees(c->gameObject()->layer()) || !overlaps(c->drawnBounds(), area)) continue;
            distance = view.distanceOf(c->transform()->position().z);
        }
        out.add(static_cast<std::uint32_t>(i),
                {c->sortingLayerIndex(), c->orderInLayer(), distance, 0, render::BlendMode::Normal});
    }
}

void CanvasSource::emit(const render::CameraView& view, std::uint32_t item, render::DrawList& out) {
    Canvas* c = canvases_[item];
    // The list may already hold other items in this camera's pixels; only those appended from here
    // on are moved, or the earlier ones would be converted twice.
    const std::size_t begin = out.items.size();
    c->appendDrawItems(out);
    const ToPixels toPixels{view, c->drawnMode() == Canvas::RenderMode::World};
    for (std::size_t i = begin; i < out.items.size(); ++i) toPixels.move(out.items[i]);
}

bool CanvasSource::hits(const render::CameraView& view, std::uint32_t item, Vector2 world, Vector2 pixel) {
    Canvas* c = canvases_[item];
    // The hit test wants the canvas's own units, the reverse of what emit() does to the items.
    const Vector2 point = c->drawnMode() == Canvas::RenderMode::World
                              ? world
                              : Vector2{pixel.x - view.pixelRect.x, pixel.y - view.pixelRect.y};
    const PlacedDrawable* placed = c->hitTest(point);
    if (!placed) return false;
    lastHit_ = {c, placed, point};
    return true;
}

engine::GameObject* CanvasSource::objectOf(std::uint32_t item) {
    const Canvas* c = canvases_[item];
    // The record counts only for the canvas it was made on; for another canvas the answer is that
    // canvas's root object.
    return lastHit_.canvas == c && lastHit_.placed ? lastHit_.placed->object : c->gameObject();
}

} // namespace ui
