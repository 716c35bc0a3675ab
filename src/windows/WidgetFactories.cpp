/*
 * Turns template settings into UI components: a registered type name leads to a factory that adds
 * the component to the object, lets a small reader function copy the settings into it and then
 * closes the settings. Only the component type and its reader differ between the registrations.
 */
#include "windows/WidgetFactories.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Sprite.h"
#include "platform/bundle/TemplateFields.h"
#include "windows/ButtonBehaviourScript.h"
#include "windows/WidgetDoScale.h"
#include "windows/WidgetForDrag.h"

namespace windows {

namespace {

using nlohmann::json;

using Settings = bundle::TemplateFields;

template <class T, class Read>
bundle::ComponentFactoryRegistry::ComponentFactory factory(Read read) {
    return [read](engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
        Settings s(settings, resolver);
        read(*object.addComponent<T>(), s);
        // Must come after the reader: only then is it known which fields were asked for, and what
        // is left over can be refused.
        s.finish();
    };
}

void readDrag(WidgetForDrag& w, Settings& s) {
    w.drag = s.boolean("drag", true);
    w.matching = s.optionalText("matching");
}

void readScale(WidgetDoScale& w, Settings& s) {
    // The component's present values are the fallbacks, so a template that gives only a duration
    // keeps 1.2 as the target scale and 0.3 s as the scale time.
    w.updateInfo(s.vector3("from", w.m_from), s.vector3("to", w.m_to), s.number("scaleTime", w.m_scaleTime),
                 s.number("duration", w.m_duration));
}

void readButtonLook(ButtonBehaviourScript& b, Settings& s) {
    b.setButtonPath(s.text("button", ""));
    b.normalSprite = s.asset<bundle::Sprite>("normalSprite");
    b.highlightedSprite = s.asset<bundle::Sprite>("highlightedSprite");
    b.pressedSprite = s.asset<bundle::Sprite>("pressedSprite");
    b.disabledSprite = s.asset<bundle::Sprite>("disabledSprite");
}

} // namespace

void registerWidgetFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent("WidgetForDrag", factory<WidgetForDrag>(readDrag));
    registry.addComponent("WidgetDoScale", factory<WidgetDoScale>(readScale));
    registry.addComponent("ButtonBehaviourScript", factory<ButtonBehaviourScript>(readButtonLook));
}

} // namespace windows
