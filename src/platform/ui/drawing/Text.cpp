/*
 * Holds a text's content and turns it into draw list items. Setters here that change the text's
 * content or measure call layoutMayChange(), while addDrawItems() only reads the stored state
 * together with the placement it is given. Items go out back to front: marks under the glyphs, the
 * text, then marks over it.
 */
#include "platform/ui/drawing/Text.h"

#include <array>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/ui/drawing/DrawList.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/drawing/PlacedDrawable.h"

namespace ui {

void Text::setText(std::string text) {
    // Setting the same text again returns here, so it asks for no new layout.
    if (text == text_) return;
    text_ = std::move(text);
    layoutMayChange();
}

void Text::setFont(std::shared_ptr<bundle::Font> font) {
    font_ = std::move(font);
    layoutMayChange();
}

void Text::setFontSize(int size) {
    if (size > maxFontSize) {
        engine::Log::warning("Text on '" + name() + "': font size " + std::to_string(size) + " is above " +
                             std::to_string(maxFontSize) + ", the largest a text is drawn at; it is drawn at " +
                             std::to_string(maxFontSize));
        size = maxFontSize;
    }
    // Zero and negative sizes become 1, which with the cap above keeps the stored size in 1 to
    // maxFontSize.
    fontSize_ = size < 1 ? 1 : size;
    layoutMayChange();
}

void Text::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    layoutMayChange();
}

void Text::addMarks(const PlacedDrawable& placed, render::DrawList& out, bool overText) const {
    // One entry per corner in the order of PlacedDrawable::corners, starting lower-left; v runs
    // downward, so the bottom corners have 1.
    static constexpr std::array<engine::Vector2, 4> uv{{{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
    for (const TextMark& mark : marks_) {
        if (mark.overText != overText) continue;
        engine::Color c = mark.color;
        c.a *= placed.alpha * visibility();
        out.items.emplace_back(QuadItem{gameObject(), nullptr, placed.toScreen(mark.rect), uv, c, placed.clip, nullptr,
                                        render::BlendMode::Normal});
    }
}

void Text::addDrawItems(const PlacedDrawable& placed, render::DrawList& out) const {
    addMarks(placed, out, false);
    TextItem item;
    item.source = gameObject();
    item.text = text_;
    // A font that is no longer alive goes out as null, which the front end draws with its default
    // font.
    item.font = font_ && font_->alive() ? font_ : nullptr;
    item.fontSize = fontSize_;
    // A mirrored object has a negative scale, but a pixel scale must be a magnitude: -2 gives 2.
    item.pixelScale = std::fabs(placed.placement.scale.y);
    item.color = drawnColor(placed.alpha);
    item.alignment = alignment_;
    item.lineSpacing = lineSpacing_;
    item.corners = placed.corners;
    item.rect = placed.bounds;
    item.clip = placed.clip;
    if (const Outline* outline = gameObject()->getComponent<Outline>(); outline && outline->enabled()) {
        item.outlined = true;
        item.outlineColor = outline->color();
        // Needs item.color set first: an outline alpha of 0.5 on a text drawn at 0.8 comes out as
        // 0.4.
        item.outlineColor.a *= item.color.a;
        item.outlineDistance = {outline->distance().x * std::fabs(placed.placement.scale.x),
                                outline->distance().y * std::fabs(placed.placement.scale.y)};
    }
    out.items.emplace_back(std::move(item));
    addMarks(placed, out, true);
}

} // namespace ui
