/*
 * Turns the members of a JSON object into typed engine values, one getter call per field. A getter
 * asks take() for the member, returns the caller's fallback when there is none, checks the form,
 * and leaves a mismatch to fail(), which throws. take() also records the key, and finish() holds
 * those records against the object's keys, so it belongs after the last getter. Settings and
 * resolver are held by reference and must outlive the reader.
 */
#include "platform/bundle/TemplateFields.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace bundle {

using nlohmann::json;

namespace {

// Static because object() returns a reader that keeps only a reference to its settings; a local
// object would be gone by the time that reader is used.
const json& emptyObject() {
    static const json none = json::object();
    return none;
}

// Doubles beyond float's range stay at its bounds instead of turning into infinities.
float toFloat(const json& v) {
    // Reading a double first lets the range be tested before narrowing: 1e39 becomes about 3.4e38,
    // and -1e39 the same with a minus sign.
    const double d = v.get<double>();
    const double limit = std::numeric_limits<float>::max();
    return static_cast<float>(d > limit ? limit : d < -limit ? -limit : d);
}

bool numbers(const json& v, std::size_t low, std::size_t high) {
    return v.is_array() && v.size() >= low && v.size() <= high &&
           std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); });
}

} // namespace

// A field that is present but null does not count as left out: take() returns a pointer to the
// null value, which then fails the type check.
bool TemplateFields::boolean(const char* key, bool fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    if (!v->is_boolean()) fail(key, "true or false");
    return v->get<bool>();
}

float TemplateFields::number(const char* key, float fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    if (!v->is_number()) fail(key, "a number");
    return toFloat(*v);
}

int TemplateFields::integer(const char* key, int fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    // JSON numbers with a decimal point are stored as floating point, so 2.0 is refused just as
    // 2.5 is. 3000000000 is whole but beyond int, and is refused too.
    if (!v->is_number_integer() || v->get<long long>() < std::numeric_limits<int>::min() ||
        v->get<long long>() > std::numeric_limits<int>::max()) {
        fail(key, "a whole number");
    }
    return v->get<int>();
}

std::string TemplateFields::text(const char* key, const std::string& fallback) {
    return optionalText(key).value_or(fallback);
}

std::optional<std::string> TemplateFields::optionalText(const char* key) {
    const json* v = take(key);
    if (!v) return std::nullopt;
    if (!v->is_string()) fail(key, "a text");
    return v->get<std::string>();
}

engine::Vector2 TemplateFields::vector2(const char* key, engine::Vector2 fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    if (!numbers(*v, 2, 2)) fail(key, "a list of two numbers");
    return {toFloat((*v)[0]), toFloat((*v)[1])};
}

std::vector<engine::Vector2> TemplateFields::points(const char* key, std::vector<engine::Vector2> fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    // An empty list passes, since all_of holds for no elements, and yields no points instead of
    // the fallback.
    if (!v->is_array() || !std::all_of(v->begin(), v->end(), [](const json& p) { return numbers(p, 2, 2); }))
        fail(key, "a list of points, each a list of two numbers");
    std::vector<engine::Vector2> out;
    for (const json& p : *v) out.push_back({toFloat(p[0]), toFloat(p[1])});
    return out;
}

engine::Vector3 TemplateFields::vector3(const char* key, engine::Vector3 fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    if (!numbers(*v, 3, 3)) fail(key, "a list of three numbers");
    return {toFloat((*v)[0]), toFloat((*v)[1]), toFloat((*v)[2])};
}

engine::Rect TemplateFields::rect(const char* key, engine::Rect fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    if (!numbers(*v, 4, 4)) fail(key, "a list of four numbers (x, y, width, height)");
    return {toFloat((*v)[0]), toFloat((*v)[1]), toFloat((*v)[2]), toFloat((*v)[3])};
}

engine::Color TemplateFields::color(const char* key, engine::Color fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    if (!numbers(*v, 3, 4)) fail(key, "a list of three or four numbers from 0 to 1");
    // The fourth number may be left out: [1, 0.5, 0] gets 1 as its last component.
    return {toFloat((*v)[0]), toFloat((*v)[1]), toFloat((*v)[2]), v->size() == 4 ? toFloat((*v)[3]) : 1.0f};
}

engine::RectOffset TemplateFields::insets(const char* key, engine::RectOffset fallback) {
    const json* v = take(key);
    if (!v) return fallback;
    const auto whole = [](const json& c) { return c.is_number_integer() && std::llabs(c.get<long long>()) < 1000000; };
    if (!v->is_array() || v->size() != 4 || !std::all_of(v->begin(), v->end(), whole)) {
        fail(key, "a list of four whole numbers (left, right, top, bottom)");
    }
    return {(*v)[0].get<int>(), (*v)[1].get<int>(), (*v)[2].get<int>(), (*v)[3].get<int>()};
}

TemplateFields TemplateFields::object(const char* key) {
    const json* v = take(key);
    if (v && !v->is_object()) fail(key, "an object");
    // The empty set replaces the default that ignores "type", so a nested "type" must be taken
    // like other fields. The nested reader keeps its own record of keys, so it needs its own
    // finish(); the outer one checks only the outer key.
    return TemplateFields(v ? *v : emptyObject(), resolver_, {});
}

void TemplateFields::finish() const {
    for (const auto& [key, value] : settings_.items()) {
        if (!taken_.contains(key)) throw std::runtime_error("unknown field \"" + key + "\"");
    }
}

const json* TemplateFields::take(const char* key) {
    // Recorded even when the field is absent, which does no harm because finish() walks only the
    // keys that are present.
    taken_.insert(key);
    const auto it = settings_.find(key);
    return it == settings_.end() ? nullptr : &*it;
}

void TemplateFields::fail(const char* key, const char* expected) {
    throw std::runtime_error(std::string("field \"") + key + "\" must be " + expected);
}

} // namespace bundle
