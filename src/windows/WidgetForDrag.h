#pragma once
#include <optional>
#include <string>

#include "platform/engine/Delegate.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/ui/events/PointerEvent.h"
#include "platform/ui/events/PointerReceivers.h"
#include "platform/ui/UiComponent.h"

namespace windows {

// Makes its widget draggable and a drop target at once.
//
// While a draggable widget (`drag` true) is dragged, a faded copy of it follows the pointer on the
// scene's "Canvas" (alpha 0.7 for its images, texts and the texts' outlines; it lets the pointer
// through). When the drag ends the copy goes (at the end of the frame) and the end-of-drag handler
// gets the pointer's screen position, also for a widget that cannot be dragged. A widget dropped on
// another one compares their `matching` texts: on a match the target takes the dragged widget's
// image sprite and "信息匹配成功" is logged, otherwise "信息匹配失败"; a drop from a widget that
// cannot be dragged, or from an object without this component, changes nothing.
//
// The toolkit's event system sends the drag and drop events (PointerRouter); the handlers can be
// called directly too.
class WidgetForDrag : public ui::UiComponent,
                      public ui::DragStartReceiver,
                      public ui::DragMoveReceiver,
                      public ui::DragEndReceiver,
                      public ui::DropReceiver {
public:
    // The end-of-drag handler: the pointer's screen position (pixels, origin lower-left).
    using Vector2Delegate = engine::Delegate<void(engine::Vector2), struct Vector2DelegateTag>;

    // What the copy's images, texts and outlines show of their colour's alpha.
    static constexpr float copyAlpha = 0.7f;

    std::string typeName() const override { return "WidgetForDrag"; }

    void OnBeginDrag(const ui::PointerEvent& eventData);
    void OnDrag(const ui::PointerEvent& eventData);
    void OnEndDrag(const ui::PointerEvent& eventData);
    void OnDrop(const ui::PointerEvent& eventData);
    // Whether the two widgets' matching texts are equal (exactly; two absent texts are equal).
    bool IsSameMessage(const WidgetForDrag& message) const { return message.matching == matching; }

    const Vector2Delegate& EndDragDelegate() const { return endDragDelegate; }
    void SetEndDragDelegate(Vector2Delegate handler) { endDragDelegate = std::move(handler); }

    void handleDragStart(const ui::PointerEvent& e) override { OnBeginDrag(e); }
    void handleDragMove(const ui::PointerEvent& e) override { OnDrag(e); }
    void handleDragEnd(const ui::PointerEvent& e) override { OnEndDrag(e); }
    void handleDrop(const ui::PointerEvent& e) override { OnDrop(e); }

    // The copy of the current or last drag; it reads as missing once that copy is gone.
    engine::Ref<engine::Transform> copyTran;
    bool drag = true;
    std::optional<std::string> matching;
    Vector2Delegate endDragDelegate;

private:
    static void fade(engine::GameObject& copy);
};

} // namespace windows
