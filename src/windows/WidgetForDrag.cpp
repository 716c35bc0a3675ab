/*
 * Carries a drag from start to end through one shared reference, copyTran: the start makes a faded
 * display copy and stores its transform, each move places that copy under the pointer, and the end
 * destroys it. A drop is handled by the target widget, which finds the dragged object in the event
 * and leaves the copy alone.
 */
#include "windows/WidgetForDrag.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Outline.h"
#include "platform/ui/ScreenMapping.h"
#include "platform/ui/drawing/Text.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiTransform.h"
#include "windows/DisplayOnlyCopy.h"

namespace windows {

namespace {

template <class Part>
void setAlpha(Part& part, float alpha) {
    engine::Color c = part.color();
    c.a = alpha;
    part.setColor(c);
}

} // namespace

// ---- drag ----

void WidgetForDrag::OnBeginDrag(const ui::PointerEvent&) {
    if (!drag) return;
    // Looked up at every drag: the canvas may have been replaced since the last one.
    engine::GameObject* canvas = gameObject()->engine().find("Canvas");
    if (!canvas) return;
    engine::GameObject* copy = DisplayOnlyCopy::make(*gameObject(), canvas->transform());
    copyTran = copy->transform();
    copy->transform()->setLocalScale(engine::Vector3::one());
    fade(*copy);
    // The copy lies under the pointer; if it took the pointer hits, the widget below it would not
    // get the drop.
    copy->addComponent<ui::UiGroup>()->setBlocksPointer(false);
}

void WidgetForDrag::fade(engine::GameObject& copy) {
    // Set, not multiplied: a part reached twice (the copy's own ones) ends at the same alpha.
    const auto fadeText = [](ui::Text& text) {
        setAlpha(text, copyAlpha);
        for (ui::Outline* outline : text.gameObject()->getComponents<ui::Outline>()) setAlpha(*outline, copyAlpha);
    };
    if (auto* image = copy.getComponent<ui::Image>()) setAlpha(*image, copyAlpha);
    if (auto* text = copy.getComponent<ui::Text>()) fadeText(*text);
    for (ui::Image* image : copy.findComponentsInTree<ui::Image>()) setAlpha(*image, copyAlpha);
    for (ui::Text* text : copy.findComponentsInTree<ui::Text>()) fadeText(*text);
}

void WidgetForDrag::OnDrag(const ui::PointerEvent& eventData) {
    if (!drag) return;
    // Null when no copy was made, when it is already gone or when its transform is a plain one;
    // the move is then ignored.
    auto* rect = dynamic_cast<ui::UiTransform*>(copyTran.get());
    if (!rect) return;
    engine::Vector3 world;
    if (ui::ScreenMapping::screenToWorldInRect(*rect, eventData.position, eventData.pressCamera, world)) {
        rect->setPosition(world);
    }
}

void WidgetForDrag::OnEndDrag(const ui::PointerEvent& eventData) {
    // Tests the reference and not the drag flag, so the copy also goes when dragging was switched
    // off half-way.
    if (engine::Transform* copy = copyTran.get()) gameObject()->engine().destroy(copy->gameObject());
    if (endDragDelegate) endDragDelegate(eventData.position);
}

// ---- drop ----

void WidgetForDrag::OnDrop(const ui::PointerEvent& eventData) {
    engine::GameObject* dragged = eventData.dragObject.get();
    const WidgetForDrag* from = dragged ? dragged->getComponent<WidgetForDrag>() : nullptr;
    if (!from || !from->drag) return;
    if (!IsSameMessage(*from)) {
        engine::Log::info("信息匹配失败");
        return;
    }
    engine::Log::info("信息匹配成功");
    auto* mine = gameObject()->getComponent<ui::Image>();
    const auto* theirs = dragged->getComponent<ui::Image>();
    // Only the sprite is taken over; when either widget lacks an image, the match is logged and
    // nothing else changes.
    if (mine && theirs) mine->setSprite(theirs->sprite());
}

} // namespace windows
