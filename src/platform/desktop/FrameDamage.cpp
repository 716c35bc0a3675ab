/*
 * Finds what differs between a frame and the copy kept of the one before. Frames whose size or
 * passes differ, or that involve render targets, are answered with Whole; otherwise each pass is
 * trimmed of its equal items at both ends, and the old and new items in between grow one bounding
 * box. That box is gathered in floats with y up and turned into a clamped integer rectangle with y
 * down. Texture versions are kept beside the items, because a kept item refers to a texture whose
 * pixels can change later.
 */
#include "platform/desktop/FrameDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"

namespace desktop {

namespace {

// Pixels around the damage that a draw may still reach: positions snapped to whole pixels, text
// origins rounded, the pixel centres rounded clip rectangles keep.
constexpr int kMargin = 2;

// Textures are compared by identity here, so new pixels in the same texture go unnoticed; sameItem
// adds the version check for that.
bool sameQuad(const render::QuadItem& a, const render::QuadItem& b) {
    return a.sprite == b.sprite && a.texture == b.texture && a.corners == b.corners && a.uv == b.uv &&
           a.color == b.color && a.clip == b.clip && a.blend == b.blend;
}

bool sameText(const render::TextItem& a, const render::TextItem& b) {
    return a.text == b.text && a.font == b.font && a.fontSize == b.fontSize && a.pixelScale == b.pixelScale &&
           a.color == b.color && a.alignment == b.alignment && a.lineSpacing == b.lineSpacing &&
           a.corners == b.corners && a.rect == b.rect && a.clip == b.clip && a.outlined == b.outlined &&
           a.outlineColor == b.outlineColor && a.outlineDistance == b.outlineDistance;
}

// The clear colour counts only when the pass clears. The item ranges are left out on purpose:
// passes with different numbers of items can still be compared item by item.
bool samePass(const render::FramePass& a, const render::FramePass& b) {
    return a.target == b.target && a.viewport == b.viewport && a.clear == b.clear &&
           (!a.clear || a.clearColor == b.clearColor);
}

std::uint64_t versionOf(const render::DrawItem& item) {
    const auto* quad = std::get_if<render::QuadItem>(&item);
    return quad && quad->texture ? quad->texture->version() : 0;
}

} // namespace

FrameDamage::Change FrameDamage::compare(const render::Frame& frame, int width, int height) {
    // The order matters: passesMatch comes before the loop below indexes last_.passes with the new
    // frame's pass numbers. The kept frame is checked for render targets too, so the frame after a
    // target disappears is still drawn whole.
    const bool comparable = known_ && width == width_ && height == height_ && passesMatch(frame) &&
                            !showsRenderTarget(frame) && !showsRenderTarget(last_);
    width_ = width;
    height_ = height;
    if (!comparable) {
        keep(frame);
        return Change::Whole;
    }
    damaged_ = false;
    bool changed = false;
    for (std::size_t p = 0; p < frame.passes.size(); ++p) {
        const render::FramePass& now = frame.passes[p];
        const render::FramePass& before = last_.passes[p];
        const std::size_t nowCount = now.end - now.begin;
        const std::size_t beforeCount = before.end - before.begin;
        // What stays the same at either end of the pass; the rest changed.
        std::size_t head = 0;
        // With A B C D before and A X C D now, head stops at 1 and tail at 2, so only B and X add
        // damage.
        while (head < nowCount && head < beforeCount &&
               sameItem(frame.list.items[now.begin + head], before.begin + head))
            ++head;
        std::size_t tail = 0;
        // Leaving out the head keeps an item from being matched twice. With A A before and A now,
        // head is 1 and tail must stay 0, which leaves one old A as damage.
        while (tail < nowCount - head && tail < beforeCount - head &&
               sameItem(frame.list.items[now.end - 1 - tail], before.end - 1 - tail))
            ++tail;
        for (std::size_t i = before.begin + head; i < before.end - tail; ++i) addDamage(last_.list.items[i]);
        for (std::size_t i = now.begin + head; i < now.end - tail; ++i) addDamage(frame.list.items[i]);
        // Kept apart from damaged_: an item that is clipped away entirely counts as a change but
        // adds no box, which gives an Area change with an empty rectangle.
        changed = changed || head + tail < nowCount || head + tail < beforeCount;
    }
    if (!changed) return Change::None;
    area_ = {};
    if (damaged_) {
        // Fractions are rounded outwards and y is flipped. On a screen 720 high, damage from y 100
        // to 150.5 gives top 720 - 151 - 2 = 567 and bottom 720 - 100 + 2 = 622, a height of 55.
        const int left = std::max(0, static_cast<int>(std::floor(minX_)) - kMargin);
        const int right = std::min(width, static_cast<int>(std::ceil(maxX_)) + kMargin);
        const int top = std::max(0, height - static_cast<int>(std::ceil(maxY_)) - kMargin);
        const int bottom = std::min(height, height - static_cast<int>(std::floor(minY_)) + kMargin);
        if (right > left && bottom > top) area_ = {left, top, right - left, bottom - top};
    }
    keep(frame);
    return Change::Area;
}

bool FrameDamage::passesMatch(const render::Frame& frame) const {
    if (frame.passes.size() != last_.passes.size()) return false;
    for (std::size_t p = 0; p < frame.passes.size(); ++p) {
        if (!samePass(frame.passes[p], last_.passes[p])) return false;
    }
    return true;
}

bool FrameDamage::showsRenderTarget(const render::Frame& frame) {
    for (const render::FramePass& pass : frame.passes) {
        if (pass.target) return true;
    }
    for (const render::DrawItem& item : frame.list.items) {
        const auto* quad = std::get_if<render::QuadItem>(&item);
        if (quad && quad->texture && quad->texture->isRenderTarget()) return true;
    }
    return false;
}

bool FrameDamage::sameItem(const render::DrawItem& now, std::size_t before) const {
    const render::DrawItem& then = last_.list.items[before];
    // The kinds must agree before std::get below, which throws when the variant holds the other
    // type.
    if (now.index() != then.index()) return false;
    if (const auto* quad = std::get_if<render::QuadItem>(&now)) {
        // The old version comes from versions_, not from the kept item: both items point to the
        // same texture, which would report its present version for each.
        return sameQuad(*quad, std::get<render::QuadItem>(then)) && versionOf(now) == versions_[before];
    }
    return sameText(std::get<render::TextItem>(now), std::get<render::TextItem>(then));
}

void FrameDamage::addDamage(const render::DrawItem& item) {
    // Nothing of an item is drawn outside its clip; a quad keeps to its corners as well, while a
    // text's lines may run past its rectangle.
    engine::Rect r;
    if (const auto* quad = std::get_if<render::QuadItem>(&item)) {
        float x0 = quad->corners[0].x, x1 = x0, y0 = quad->corners[0].y, y1 = y0;
        for (const engine::Vector2& c : quad->corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        const engine::Rect& clip = quad->clip;
        x0 = std::max(x0, clip.x);
        y0 = std::max(y0, clip.y);
        x1 = std::min(x1, clip.xMax());
        y1 = std::min(y1, clip.yMax());
        // Written as a negation so that a NaN bound is dropped along with an empty intersection.
        if (!(x1 > x0 && y1 > y0)) return;
        r = {x0, y0, x1 - x0, y1 - y0};
    } else {
        r = std::get<render::TextItem>(item).clip;
        if (!(r.width > 0 && r.height > 0)) return;
    }
    // The first box replaces the bounds instead of widening them, since they still hold the values
    // of an earlier comparison.
    if (!damaged_) {
        minX_ = r.x, minY_ = r.y, maxX_ = r.xMax(), maxY_ = r.yMax();
        damaged_ = true;
        return;
    }
    minX_ = std::min(minX_, r.x);
    minY_ = std::min(minY_, r.y);
    maxX_ = std::max(maxX_, r.xMax());
    maxY_ = std::max(maxY_, r.yMax());
}

void FrameDamage::keep(const render::Frame& frame) {
    // Assigned in place: the kept lists reuse their storage from frame to frame.
    last_.passes = frame.passes;
    last_.list.items = frame.list.items;
    versions_.resize(frame.list.items.size());
    for (std::size_t i = 0; i < frame.list.items.size(); ++i) versions_[i] = versionOf(frame.list.items[i]);
    known_ = true;
}

} // namespace desktop
