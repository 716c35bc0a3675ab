#pragma once
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace bundle {
class Sprite;
}

namespace animation {

// What a property holds. Numbers, whole numbers, vectors and colours take curves (a vector or
// colour part by part); flags, texts and sprites take stepped values only.
enum class ValueKind { Number, Integer, Flag, Text, Sprite, Vector2, Vector3, Color };

// A stepped value as a property takes it.
using StepValue = std::variant<double, bool, std::string, std::shared_ptr<bundle::Sprite>>;

// One property of one component type that clips may write: how to find the component on an
// object, and how to read and write the value. Numeric values travel as up to four floats (x y z,
// r g b a); a write names the parts it changes (bit n for part n) and keeps the others.
struct Property {
    using Find = engine::Object* (*)(engine::GameObject& object);
    using Read = void (*)(const Property& self, engine::Object& target, float* parts);
    using Write = void (*)(const Property& self, engine::Object& target, const float* parts, unsigned mask);
    using WriteStep = void (*)(const Property& self, engine::Object& target, const StepValue& value);
    using Erased = void (*)();

    std::string component;
    std::string name;
    ValueKind kind = ValueKind::Number;
    Find find = nullptr;
    Read read = nullptr;           // numeric kinds
    Write write = nullptr;         // numeric kinds
    WriteStep writeStep = nullptr; // flags, texts and sprites
    // The typed getter and setter the accessors above call.
    Erased getter = nullptr;
    Erased setter = nullptr;

    bool numeric() const { return kind != ValueKind::Flag && kind != ValueKind::Text && kind != ValueKind::Sprite; }
    // How many parts a value has (1 for a plain value), and the index of a part by its name ("" for
    // a plain value's only one), or -1 when it has no such part.
    int partCount() const;
    int partIndex(std::string_view part) const;
    // "x, y and z"; empty for a plain value.
    std::string partNames() const;
};

const char* valueKindName(ValueKind kind);

// The properties clips may write, by component type and property name, as scripts name them
// ("Transform" "localPosition", "Image" "color"). An engine's clip runner holds one with the
// standard properties of the layers below (addStandardProperties); a layer above adds its own
// through it. Properties are looked up when a clip is bound to an object, never per frame.
class PropertyCatalog {
public:
    PropertyCatalog() = default;
    PropertyCatalog(const PropertyCatalog&) = delete;
    PropertyCatalog& operator=(const PropertyCatalog&) = delete;

    const Property* find(std::string_view component, std::string_view name) const;
    bool knowsComponent(std::string_view component) const;
    // The properties of a component type, in the order they were added: "localPosition, localScale".
    std::string namesOf(std::string_view component) const;
    std::string componentNames() const;

    // Adds (or replaces) a property. The getter and setter are plain functions of the component
    // type C (lambdas without captures): `V (*)(const C&)` and `void (*)(C&, V)` for the kind's
    // value type V (float, int, bool, std::string, sprite pointer, engine::Vector2, Vector3, Color).
    template <class C>
    void addNumber(std::string component, std::string name, float (*get)(const C&), void (*set)(C&, float));
    template <class C>
    void addInteger(std::string component, std::string name, int (*get)(const C&), void (*set)(C&, int));
    template <class C>
    void addFlag(std::string component, std::string name, void (*set)(C&, bool));
    template <class C>
    void addText(std::string component, std::string name, void (*set)(C&, std::string));
    template <class C>
    void addSprite(std::string component, std::string name, void (*set)(C&, std::shared_ptr<bundle::Sprite>));
    template <class C>
    void addVector2(std::string component, std::string name, engine::Vector2 (*get)(const C&),
                    void (*set)(C&, engine::Vector2));
    template <class C>
    void addVector3(std::string component, std::string name, engine::Vector3 (*get)(const C&),
                    void (*set)(C&, engine::Vector3));
    template <class C>
    void addColor(std::string component, std::string name, engine::Color (*get)(const C&),
                  void (*set)(C&, engine::Color));

    // How a component type is found on an object: the first of its components of type C, by default.
    template <class C>
    static engine::Object* firstComponent(engine::GameObject& object) {
        return object.getComponent<C>();
    }
    // Which finder an added property of type C uses; set before adding its properties when the
    // component is no ordinary one (the object itself, its transform).
    void setFinder(std::string component, Property::Find finder);

private:
    template <class C, class V>
    struct Typed;
    template <class C>
    Property& make(std::string component, std::string name, ValueKind kind);
    Property::Find finderOf(const std::string& component) const;

    std::deque<Property> properties_;
    std::vector<std::pair<std::string, Property::Find>> finders_;
};

// ---- the typed accessors ----

template <class C, class V>
struct PropertyCatalog::Typed {
    using Get = V (*)(const C&);
    using Set = void (*)(C&, V);
    static V get(const Property& p, engine::Object& target) {
        return reinterpret_cast<Get>(p.getter)(static_cast<const C&>(target));
    }
    static void set(const Property& p, engine::Object& target, V value) {
        reinterpret_cast<Set>(p.setter)(static_cast<C&>(target), std::move(value));
    }
};

template <class C>
Property& PropertyCatalog::make(std::string component, std::string name, ValueKind kind) {
    Property p;
    p.find = finderOf(component);
    if (!p.find) p.find = &firstComponent<C>;
    p.component = std::move(component);
    p.name = std::move(name);
    p.kind = kind;
    for (Property& existing : properties_) {
        if (existing.component == p.component && existing.name == p.name) return existing = std::move(p);
    }
    return properties_.emplace_back(std::move(p));
}

template <class C>
void PropertyCatalog::addNumber(std::string component, std::string name, float (*get)(const C&),
                                void (*set)(C&, float)) {
    using T = Typed<C, float>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Number);
    p.getter = reinterpret_cast<Property::Erased>(get);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.read = [](const Property& self, engine::Object& target, float* parts) { parts[0] = T::get(self, target); };
    p.write = [](const Property& self, engine::Object& target, const float* parts, unsigned) {
        T::set(self, target, parts[0]);
    };
}

template <class C>
void PropertyCatalog::addInteger(std::string component, std::string name, int (*get)(const C&), void (*set)(C&, int)) {
    using T = Typed<C, int>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Integer);
    p.getter = reinterpret_cast<Property::Erased>(get);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.read = [](const Property& self, engine::Object& target, float* parts) {
        parts[0] = static_cast<float>(T::get(self, target));
    };
    // Whole numbers are the nearest to the value, halves away from zero.
    p.write = [](const Property& self, engine::Object& target, const float* parts, unsigned) {
        T::set(self, target, static_cast<int>(std::lround(parts[0])));
    };
}

template <class C>
void PropertyCatalog::addFlag(std::string component, std::string name, void (*set)(C&, bool)) {
    using T = Typed<C, bool>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Flag);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.writeStep = [](const Property& self, engine::Object& target, const StepValue& v) {
        T::set(self, target, std::get<bool>(v));
    };
}

template <class C>
void PropertyCatalog::addText(std::string component, std::string name, void (*set)(C&, std::string)) {
    using T = Typed<C, std::string>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Text);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.writeStep = [](const Property& self, engine::Object& target, const StepValue& v) {
        T::set(self, target, std::get<std::string>(v));
    };
}

template <class C>
void PropertyCatalog::addSprite(std::string component, std::string name,
                                void (*set)(C&, std::shared_ptr<bundle::Sprite>)) {
    using T = Typed<C, std::shared_ptr<bundle::Sprite>>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Sprite);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.writeStep = [](const Property& self, engine::Object& target, const StepValue& v) {
        T::set(self, target, std::get<std::shared_ptr<bundle::Sprite>>(v));
    };
}

template <class C>
void PropertyCatalog::addVector2(std::string component, std::string name, engine::Vector2 (*get)(const C&),
                                 void (*set)(C&, engine::Vector2)) {
    using T = Typed<C, engine::Vector2>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Vector2);
    p.getter = reinterpret_cast<Property::Erased>(get);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.read = [](const Property& self, engine::Object& target, float* parts) {
        const engine::Vector2 v = T::get(self, target);
        parts[0] = v.x;
        parts[1] = v.y;
    };
    p.write = [](const Property& self, engine::Object& target, const float* parts, unsigned mask) {
        engine::Vector2 v = mask == 3u ? engine::Vector2{} : T::get(self, target);
        if (mask & 1u) v.x = parts[0];
        if (mask & 2u) v.y = parts[1];
        T::set(self, target, v);
    };
}

template <class C>
void PropertyCatalog::addVector3(std::string component, std::string name, engine::Vector3 (*get)(const C&),
                                 void (*set)(C&, engine::Vector3)) {
    using T = Typed<C, engine::Vector3>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Vector3);
    p.getter = reinterpret_cast<Property::Erased>(get);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.read = [](const Property& self, engine::Object& target, float* parts) {
        const engine::Vector3 v = T::get(self, target);
        parts[0] = v.x;
        parts[1] = v.y;
        parts[2] = v.z;
    };
    p.write = [](const Property& self, engine::Object& target, const float* parts, unsigned mask) {
        engine::Vector3 v = mask == 7u ? engine::Vector3{} : T::get(self, target);
        if (mask & 1u) v.x = parts[0];
        if (mask & 2u) v.y = parts[1];
        if (mask & 4u) v.z = parts[2];
        T::set(self, target, v);
    };
}

template <class C>
void PropertyCatalog::addColor(std::string component, std::string name, engine::Color (*get)(const C&),
                               void (*set)(C&, engine::Color)) {
    using T = Typed<C, engine::Color>;
    Property& p = make<C>(std::move(component), std::move(name), ValueKind::Color);
    p.getter = reinterpret_cast<Property::Erased>(get);
    p.setter = reinterpret_cast<Property::Erased>(set);
    p.read = [](const Property& self, engine::Object& target, float* parts) {
        const engine::Color c = T::get(self, target);
        parts[0] = c.r;
        parts[1] = c.g;
        parts[2] = c.b;
        parts[3] = c.a;
    };
    p.write = [](const Property& self, engine::Object& target, const float* parts, unsigned mask) {
        engine::Color c = mask == 15u ? engine::Color{} : T::get(self, target);
        if (mask & 1u) c.r = parts[0];
        if (mask & 2u) c.g = parts[1];
        if (mask & 4u) c.b = parts[2];
        if (mask & 8u) c.a = parts[3];
        T::set(self, target, c);
    };
}

} // namespace animation
