/*
 * Binds ShowAnim and updateInfo as script methods under the name WidgetDoScale, with UiComponent
 * as the base; the scale fields are not bound.
 */
#include "windows/WidgetDoScaleWrap.h"

#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "windows/WidgetDoScale.h"

namespace windows {

void WidgetDoScaleWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<WidgetDoScale>(binder, "WidgetDoScale", lua::base<ui::UiComponent>())
        .function("ShowAnim", &WidgetDoScale::ShowAnim)
        .function("updateInfo", &WidgetDoScale::updateInfo);
}

} // namespace windows
