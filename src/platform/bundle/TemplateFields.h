#pragma once
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/AssetResolver.h"
#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/RectOffset.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace bundle {

// Reads a template's settings of one component type: each field is taken once, in its expected
// form, and fields nobody took are refused at the end (a misspelt field must not pass unnoticed).
// A field in the wrong form throws std::runtime_error naming the field and the form expected.
class TemplateFields {
public:
    TemplateFields(const nlohmann::json& settings, const AssetResolver& resolver,
                   std::set<std::string> ignored = {"type"})
        : settings_(settings), resolver_(resolver), taken_(std::move(ignored)) {}

    bool has(const char* key) const { return settings_.contains(key); }

    bool boolean(const char* key, bool fallback);
    float number(const char* key, float fallback);
    int integer(const char* key, int fallback);
    std::string text(const char* key, const std::string& fallback);
    // A text, or none when the field is left out.
    std::optional<std::string> optionalText(const char* key);
    engine::Vector2 vector2(const char* key, engine::Vector2 fallback);
    // A list of points, each a list of two numbers.
    std::vector<engine::Vector2> points(const char* key, std::vector<engine::Vector2> fallback);
    engine::Vector3 vector3(const char* key, engine::Vector3 fallback);
    engine::Color color(const char* key, engine::Color fallback);
    // x, y, width and height.
    engine::Rect rect(const char* key, engine::Rect fallback);
    // Left, right, top and bottom insets (padding), four whole numbers.
    engine::RectOffset insets(const char* key, engine::RectOffset fallback);
    // One of several names, as the value paired with it; another value is refused with the list.
    template <class E>
    E choice(const char* key, std::initializer_list<std::pair<const char*, E>> names, E fallback) {
        const nlohmann::json* v = take(key);
        if (!v) return fallback;
        std::string listed;
        for (const auto& [name, value] : names) {
            if (v->is_string() && v->get<std::string>() == name) return value;
            listed += std::string(listed.empty() ? "" : ", ") + "\"" + name + "\"";
        }
        throw std::runtime_error(std::string("field \"") + key + "\" must be one of " + listed + ", not " + v->dump());
    }
    template <class T>
    std::shared_ptr<T> asset(const char* key) {
        const nlohmann::json* v = take(key);
        if (!v) return nullptr;
        return resolver_.resolveAs<T>(*v);
    }
    // A nested object of fields, read with the same rules.
    TemplateFields object(const char* key);
    // Refuses the fields nobody took.
    void finish() const;

private:
    const nlohmann::json* take(const char* key);
    [[noreturn]] static void fail(const char* key, const char* expected);

    const nlohmann::json& settings_;
    const AssetResolver& resolver_;
    std::set<std::string> taken_;
};

} // namespace bundle
