/*
 * Describes the properties clips may write and looks them up by component and name. Property's
 * part methods map names such as x or r to the indices used in value arrays and write masks.
 * Searches run through the lists in the order of adding, which the name listings keep as well.
 */
#include "platform/animation/PropertyCatalog.h"

#include <algorithm>

namespace animation {

namespace {

constexpr const char* vectorParts[] = {"x", "y", "z"};
constexpr const char* colorParts[] = {"r", "g", "b", "a"};

} // namespace

const char* valueKindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Number: return "number";
    case ValueKind::Integer: return "whole number";
    case ValueKind::Flag: return "flag";
    case ValueKind::Text: return "text";
    case ValueKind::Sprite: return "sprite";
    case ValueKind::Vector2: return "Vector2";
    case ValueKind::Vector3: return "Vector3";
    case ValueKind::Color: return "Color";
    }
    return "value";
}

int Property::partCount() const {
    switch (kind) {
    case ValueKind::Vector2: return 2;
    case ValueKind::Vector3: return 3;
    case ValueKind::Color: return 4;
    default: return 1;
    }
}

int Property::partIndex(std::string_view part) const {
    if (kind == ValueKind::Vector2 || kind == ValueKind::Vector3) {
        // partCount() bounds the search, so z is index 2 for a Vector3 but -1 for a Vector2.
        for (int i = 0; i < partCount(); ++i) {
            if (part == vectorParts[i]) return i;
        }
        return -1;
    }
    if (kind == ValueKind::Color) {
        for (int i = 0; i < 4; ++i) {
            if (part == colorParts[i]) return i;
        }
        return -1;
    }
    return part.empty() ? 0 : -1;
}

std::string Property::partNames() const {
    const char* const* names = kind == ValueKind::Color ? colorParts : vectorParts;
    const int count = partCount();
    if (count == 1) return {};
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += names[i];
        // With three names, i = 0 adds a comma and i = 1 the "and", giving "x, y and z"; with two,
        // i = 0 already adds the "and".
        if (i + 2 < count) text += ", ";
        if (i + 2 == count) text += " and ";
    }
    return text;
}

const Property* PropertyCatalog::find(std::string_view component, std::string_view name) const {
    for (const Property& p : properties_) {
        // The address stays good as the catalog grows, since adding at a deque's end moves no
        // element and make() replaces in place; mixer channels rely on this.
        if (p.component == component && p.name == name) return &p;
    }
    return nullptr;
}

bool PropertyCatalog::knowsComponent(std::string_view component) const {
    // A finder alone does not make a component known; it needs a property.
    return std::any_of(properties_.begin(), properties_.end(),
                       [&](const Property& p) { return p.component == component; });
}

std::string PropertyCatalog::namesOf(std::string_view component) const {
    std::string text;
    for (const Property& p : properties_) {
        if (p.component != component) continue;
        text += (text.empty() ? "" : ", ") + p.name;
    }
    return text;
}

std::string PropertyCatalog::componentNames() const {
    std::vector<std::string> names;
    for (const Property& p : properties_) {
        if (std::find(names.begin(), names.end(), p.component) == names.end()) names.push_back(p.component);
    }
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
    return text;
}

void PropertyCatalog::setFinder(std::string component, Property::Find finder) {
    // Properties copy their finder when made, so a replaced one reaches only those added
    // afterwards.
    for (auto& [name, f] : finders_) {
        if (name == component) {
            f = finder;
            return;
        }
    }
    finders_.emplace_back(std::move(component), finder);
}

Property::Find PropertyCatalog::finderOf(const std::string& component) const {
    for (const auto& [name, f] : finders_) {
        if (name == component) return f;
    }
    // On null, make() falls back to the first component of type C.
    return nullptr;
}

} // namespace animation
