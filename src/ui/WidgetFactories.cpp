/*
 * Builds widget components from JSON settings. Each registered factory adds its component to the
 * object, wraps the settings in a reader, lets the widget's own read function pull the fields it
 * knows and finally has the reader refuse what is left. That last check works because every lookup
 * is recorded, so a new field must be read through the reader as well.
 */
#include "ui/WidgetFactories.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/bundle/Sprite.h"
#include "ui/ButtonBehaviourScript.h"
#include "ui/WidgetDoScale.h"
#include "ui/WidgetForDrag.h"

namespace {

using nlohmann::json;

// One component's settings: each field is read once in its expected form, and a field nobody
// read is refused at the end (a misspelt field must not pass unnoticed).
class Settings {
public:
    Settings(const json& settings, const bundle::AssetResolver& resolver) : settings_(settings), resolver_(resolver) {}

    // A missing field gives the fallback, but a field present with the value null fails the type
    // test and throws; number, text and vector3 treat null the same way.
    bool boolean(const char* key, bool fallback) {
        const json* v = take(key);
        if (!v) return fallback;
        if (!v->is_boolean()) fail(key, "true or false");
        return v->get<bool>();
    }
    float number(const char* key, float fallback) {
        const json* v = take(key);
        if (!v) return fallback;
        if (!v->is_number()) fail(key, "a number");
        return v->get<float>();
    }
    std::optional<std::string> text(const char* key) {
        const json* v = take(key);
        if (!v) return std::nullopt;
        if (!v->is_string()) fail(key, "a text");
        return v->get<std::string>();
    }
    engine::Vector3 vector3(const char* key, engine::Vector3 fallback) {
        const json* v = take(key);
        if (!v) return fallback;
        // The size is tested before the elements are indexed: [1, 2.5, 3] passes, while [1, 2] and
        // [1, 2, "3"] are refused.
        if (!v->is_array() || v->size() != 3 || !std::all_of(v->begin(), v->end(), [](const json& n) { return n.is_number(); })) {
            fail(key, "a list of three numbers");
        }
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
    std::shared_ptr<bundle::Sprite> sprite(const char* key) {
        const json* v = take(key);
        return v ? resolver_.resolveAs<bundle::Sprite>(*v) : nullptr;
    }
    // If the settings hold "drga" instead of "drag", the read records only "drag", so "drga" is
    // found here and refused.
    void finish() const {
        for (const auto& [key, value] : settings_.items()) {
            if (!taken_.contains(key)) throw std::runtime_error("unknown field \"" + key + "\"");
        }
    }

private:
    const json* take(const char* key) {
        // Recorded even when the field is absent, which does no harm because finish walks only the
        // fields present.
        taken_.insert(key);
        const auto it = settings_.find(key);
        return it == settings_.end() ? nullptr : &*it;
    }
    [[noreturn]] static void fail(const char* key, const char* expected) {
        throw std::runtime_error(std::string("field \"") + key + "\" must be " + expected);
    }

    // References only: the reader lives inside one factory call and must not outlive its
    // arguments.
    const json& settings_;
    const bundle::AssetResolver& resolver_;
    // "type" counts as read from the start, since no read function here asks for it.
    std::set<std::string> taken_{"type"};
};

template <class T, class Read>
bundle::ComponentFactoryRegistry::ComponentFactory factory(Read read) {
    return [read](engine::GameObject& object, const json& settings, const bundle::AssetResolver& resolver) {
        Settings s(settings, resolver);
        // The component must exist before its settings are read, because the read function writes
        // into it and may take its defaults from it.
        read(*object.addComponent<T>(), s);
        s.finish();
    };
}

void readDrag(WidgetForDrag& w, Settings& s) {
    w.drag = s.boolean("drag", true);
    w.matching = s.text("matching");
}

void readScale(WidgetDoScale& w, Settings& s) {
    // The component's own current values are the fallbacks, so a field left out changes nothing.
    w.updateInfo(s.vector3("from", w.m_from), s.vector3("to", w.m_to), s.number("scaleTime", w.m_scaleTime),
                 s.number("duration", w.m_duration));
}

void readButtonLook(ButtonBehaviourScript& b, Settings& s) {
    b.setButtonPath(s.text("button").value_or(""));
    b.normalSprite = s.sprite("normalSprite");
    b.highlightedSprite = s.sprite("highlightedSprite");
    b.pressedSprite = s.sprite("pressedSprite");
    b.disabledSprite = s.sprite("disabledSprite");
}

} // namespace

void registerWidgetFactories(bundle::ComponentFactoryRegistry& registry) {
    registry.addComponent("WidgetForDrag", factory<WidgetForDrag>(readDrag));
    registry.addComponent("WidgetDoScale", factory<WidgetDoScale>(readScale));
    registry.addComponent("ButtonBehaviourScript", factory<ButtonBehaviourScript>(readButtonLook));
}
