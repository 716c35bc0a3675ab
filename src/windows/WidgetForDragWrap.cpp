/*
 * Gives scripts the drag and drop handlers as methods, drag and matching as properties straight on
 * the fields, and the end-of-drag handler as a property that goes through its getter and setter.
 * The delegate kind is registered by a separate call.
 */
#include "windows/WidgetForDragWrap.h"

#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/DelegateFactory.h"
#include "platform/ui/events/PointerEvent.h"
#include "windows/WidgetForDrag.h"

namespace windows {

void WidgetForDragWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<WidgetForDrag>(binder, "WidgetForDrag", lua::base<ui::UiComponent>())
        .function("OnDrag", &WidgetForDrag::OnDrag)
        .function("OnBeginDrag", &WidgetForDrag::OnBeginDrag)
        .function("OnEndDrag", &WidgetForDrag::OnEndDrag)
        .function("OnDrop", &WidgetForDrag::OnDrop)
        .property("drag", &WidgetForDrag::drag)
        .property("matching", &WidgetForDrag::matching)
        .property("EndDragDelegate", &WidgetForDrag::EndDragDelegate, &WidgetForDrag::SetEndDragDelegate);
}

void WidgetForDragWrap::RegisterDelegates(lua::Binder& binder) {
    binder.beginModule("WidgetForDrag");
    lua::DelegateFactory::Register<WidgetForDrag::Vector2Delegate>(binder, "Vector2Delegate");
    // Goes back to the enclosing module; without it later bindings would land in this table.
    binder.endModule();
}

} // namespace windows
