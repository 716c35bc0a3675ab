/*
 * Turns the fields of a template into a checked EffectSettings. Plain values are read through
 * TemplateFields, each with the struct's own default as fallback, while ranges, curves, gradients
 * and bursts are taken from the raw JSON by the helpers here, because they accept more than one
 * form. A missing field keeps its default; a present one of the wrong form or out of range ends in
 * fail(), which names the field. Nothing is returned until every check has passed, so the caller
 * gets whole settings or an exception.
 */
#include "platform/effects/EffectReader.h"

#include <cmath>
#include <stdexcept>

namespace effects {

using nlohmann::json;

namespace {

// Marked noreturn because callers rely on it to end the path: curveOf and gradientOf return
// nothing after their catch blocks, and rangeOf goes on to use `r` as if it had been filled.
[[noreturn]] void fail(const std::string& key, const std::string& expected) {
    throw std::runtime_error("field \"" + key + "\" must be " + expected);
}

// Both size bounds are inclusive: (2, 2) asks for exactly a pair, (4, 5) for a colour key with or
// without alpha. Callers index the array straight after this passes, so it must come before any
// numberOf on the elements.
bool isNumbers(const json& v, std::size_t low, std::size_t high) {
    if (!v.is_array() || v.size() < low || v.size() > high) return false;
    for (const json& c : v) {
        if (!c.is_number() || !std::isfinite(c.get<double>())) return false;
    }
    return true;
}

float numberOf(const json& v) { return static_cast<float>(v.get<double>()); }

// A number, or two numbers a starting value is drawn between; both at least `least`.
ValueRange rangeOf(const json& settings, const char* key, ValueRange fallback, float least, const char* what) {
    // A missing field returns the fallback before the range test, so `least` applies only to what
    // the template wrote.
    const auto it = settings.find(key);
    if (it == settings.end()) return fallback;
    ValueRange r;
    if (it->is_number()) {
        r = ValueRange::fixed(numberOf(*it));
    } else if (isNumbers(*it, 2, 2)) {
        r = {numberOf((*it)[0]), numberOf((*it)[1])};
    } else {
        fail(key, std::string("a number or a list of two numbers (low, high), ") + what);
    }
    // Tested after the conversion to float: a lone number has not been through isNumbers, and a
    // finite double such as 1e300 is too large for a float. A reversed pair is refused rather than
    // swapped, so [3, 1] fails while [1, 3] and [2, 2] pass.
    if (!std::isfinite(r.low) || !std::isfinite(r.high) || r.low < least || r.high < least || r.high < r.low)
        fail(key, std::string("a number or a list of two numbers (low, high), ") + what);
    return r;
}

// These curves multiply a starting value, so a missing one becomes the constant 1 and leaves that
// value as it was.
LifeCurve curveOf(const json& settings, const char* key) {
    const auto it = settings.find(key);
    if (it == settings.end()) return LifeCurve::constant(1);
    const char* expected =
        "a number, {\"between\": [low, high]} or {\"keys\": [[at, value], ...]} with `at` rising "
        "from 0 to 1";
    if (it->is_number()) return LifeCurve::constant(numberOf(*it));
    // Exactly one member is allowed, so an object with both "between" and "keys", or with a
    // misspelt extra, is refused instead of one form silently winning.
    if (!it->is_object() || it->size() != 1) fail(key, expected);
    if (const auto b = it->find("between"); b != it->end()) {
        if (!isNumbers(*b, 2, 2)) fail(key, expected);
        return LifeCurve::between(numberOf((*b)[0]), numberOf((*b)[1]));
    }
    const auto k = it->find("keys");
    if (k == it->end() || !k->is_array() || k->empty()) fail(key, expected);
    std::vector<LifeCurve::Key> keys;
    for (const json& pair : *k) {
        if (!isNumbers(pair, 2, 2)) fail(key, expected);
        keys.push_back({numberOf(pair[0]), numberOf(pair[1])});
    }
    // The loop has checked only that each key is a pair of numbers. What LifeCurve itself refuses
    // arrives as std::invalid_argument and is turned into the same message that names the field.
    try {
        return LifeCurve::keys(std::move(keys));
    } catch (const std::invalid_argument&) {
        fail(key, expected);
    }
}

LifeGradient gradientOf(const json& settings, const char* key) {
    const auto it = settings.find(key);
    if (it == settings.end()) return {};
    const char* expected = "a list of keys [at, r, g, b] or [at, r, g, b, a] with `at` rising from 0 to 1";
    if (!it->is_array() || it->empty()) fail(key, expected);
    std::vector<LifeGradient::Key> keys;
    for (const json& k : *it) {
        if (!isNumbers(k, 4, 5)) fail(key, expected);
        // A key of four numbers gets alpha 1: [0.5, 1, 0, 0] is opaque red at half the life.
        keys.push_back(
            {numberOf(k[0]), {numberOf(k[1]), numberOf(k[2]), numberOf(k[3]), k.size() == 5 ? numberOf(k[4]) : 1}});
    }
    try {
        return LifeGradient(std::move(keys));
    } catch (const std::invalid_argument&) {
        fail(key, expected);
    }
}

// A member left out keeps Burst's default, so {"at": 2} alone means one burst of 10 particles at 2
// seconds. An empty list is valid and gives no bursts.
std::vector<Burst> burstsOf(const json& settings) {
    const auto it = settings.find("bursts");
    if (it == settings.end()) return {};
    const char* expected =
        "a list of bursts {\"at\", \"count\", \"times\", \"every\"}: an `at` and `every` in "
        "seconds from 0 up, a whole `count` from 0 and whole `times` from 1";
    if (!it->is_array()) fail("bursts", expected);
    std::vector<Burst> out;
    for (const json& b : *it) {
        if (!b.is_object()) fail("bursts", expected);
        Burst burst;
        // The last branch catches unknown names and known names with a value of the wrong type
        // alike. Whole means stored as an integer in the JSON, so a `count` of 5.0 is refused.
        for (const auto& [key, value] : b.items()) {
            const bool whole = value.is_number_integer();
            if (key == "at" && value.is_number())
                burst.at = numberOf(value);
            else if (key == "every" && value.is_number())
                burst.every = numberOf(value);
            else if (key == "count" && whole)
                burst.count = value.get<int>();
            else if (key == "times" && whole)
                burst.times = value.get<int>();
            else
                fail("bursts", expected);
        }
        if (burst.at < 0 || burst.count < 0 || burst.times < 1 || burst.every < 0) fail("bursts", expected);
        out.push_back(burst);
    }
    return out;
}

// The numeric fields are read and range-checked whatever the kind is, so a negative `radius` fails
// even for a kind that might not need one.
EmitterShape shapeOf(bundle::TemplateFields& fields) {
    if (!fields.has("shape")) return {};
    bundle::TemplateFields f = fields.object("shape");
    using Kind = EmitterShape::Kind;
    EmitterShape s;
    s.kind = f.choice<Kind>("kind",
                            {{"point", Kind::Point},
                             {"circle", Kind::Circle},
                             {"cone", Kind::Cone},
                             {"box", Kind::Box},
                             {"line", Kind::Line}},
                            Kind::Point);
    s.radius = f.number("radius", s.radius);
    s.arc = f.number("arc", s.arc);
    s.angle = f.number("angle", s.angle);
    s.size = f.vector2("size", s.size);
    s.fromOutline = f.boolean("fromOutline", false);
    f.finish();
    if (s.radius < 0 || s.size.x < 0 || s.size.y < 0) fail("shape", "a shape of a `radius` and `size` from 0 up");
    if (s.arc < 0 || s.arc > 360 || s.angle < 0 || s.angle > 180)
        fail("shape", "a shape of an `arc` from 0 to 360 degrees and an `angle` from 0 to 180");
    return s;
}

SpriteSheet sheetOf(bundle::TemplateFields& fields) {
    if (!fields.has("sheet")) return {};
    bundle::TemplateFields f = fields.object("sheet");
    SpriteSheet s;
    s.columns = f.integer("columns", s.columns);
    s.rows = f.integer("rows", s.rows);
    // The sides are checked before they are multiplied: with each at most 64 the product is at
    // most 4096, so neither the default for `frames` nor its upper bound can overflow.
    const bool sidesFit = s.columns >= 1 && s.columns <= SpriteSheet::kMaxSide && s.rows >= 1 &&
                          s.rows <= SpriteSheet::kMaxSide;
    if (!sidesFit) fail("sheet", "a sheet of `columns` and `rows` from 1 to 64");
    // Left out, `frames` covers the whole sheet: 4 columns and 2 rows give 8. A smaller number
    // leaves the last cells unused, as 6 does for a sheet whose bottom row is only half filled.
    s.frames = f.integer("frames", s.columns * s.rows);
    s.cycles = f.number("cycles", s.cycles);
    f.finish();
    if (s.frames < 1 || s.frames > s.columns * s.rows) fail("sheet", "a sheet of `frames` from 1 to columns × rows");
    if (!(s.cycles > 0)) fail("sheet", "a sheet of `cycles` above 0");
    return s;
}

} // namespace

// Apart from "type", which read() does not use, these are the keys that read() hands to the raw
// JSON helpers. A field moved to or from those helpers must be moved in this list too.
std::set<std::string> EffectReader::rawFields() {
    return {"type",   "life",       "speed",       "size",       "angle",      "spin",
            "bursts", "sizeByLife", "speedByLife", "spinByLife", "colorByLife"};
}

EffectSettings EffectReader::read(bundle::TemplateFields& fields, const nlohmann::json& settings) {
    EffectSettings s;
    s.span = fields.number("span", s.span);
    s.repeats = fields.boolean("repeats", s.repeats);
    s.delay = fields.number("delay", s.delay);
    s.warm = fields.boolean("warm", s.warm);
    s.startsPlaying = fields.boolean("playing", s.startsPlaying);
    s.perSecond = fields.number("perSecond", s.perSecond);
    s.perUnit = fields.number("perUnit", s.perUnit);
    s.shape = shapeOf(fields);
    s.sheet = sheetOf(fields);
    s.color.low = fields.color("color", s.color.low);
    // Falls back to the colour just read, not to white, so "color" alone gives equal ends and
    // ColorRange::pick returns that colour without drawing a random number. The two reads must
    // stay in this order.
    s.color.high = fields.color("colorTo", s.color.low);
    s.gravity = fields.vector2("gravity", s.gravity);
    s.drag = fields.number("drag", s.drag);
    s.space = fields.choice<SimulationSpace>(
        "space", {{"world", SimulationSpace::Outer}, {"local", SimulationSpace::Local}}, s.space);
    s.limit = fields.integer("limit", s.limit);
    // Read as a signed int so that a negative seed can be refused below; cast straight to the
    // unsigned type, -1 would become a huge valid seed. When absent it is 0, for which
    // EffectPlayer::configure takes the engine's next seed.
    const int seed = fields.integer("seed", 0);
    if (!(s.span > 0)) fail("span", "a number of seconds above 0");
    if (s.delay < 0) fail("delay", "a number of seconds from 0 up");
    if (s.perSecond < 0) fail("perSecond", "a number from 0 up");
    if (s.perUnit < 0) fail("perUnit", "a number from 0 up");
    if (s.drag < 0) fail("drag", "a number from 0 up");
    if (s.limit < 1 || s.limit > EffectSettings::kMaxLimit) fail("limit", "a whole number from 1 to 100000");
    if (seed < 0) fail("seed", "a whole number from 0 up (0: the engine's next)");
    s.seed = static_cast<std::uint64_t>(seed);
    s.life = rangeOf(settings, "life", s.life, 0.001f, "seconds from 0.001 up");
    // The floor of -1e9 lets negative speeds through, as it does negative angles and spins below;
    // life and size have real lower bounds.
    s.speed = rangeOf(settings, "speed", s.speed, -1e9f, "units a second");
    s.size = rangeOf(settings, "size", s.size, 0, "units from 0 up");
    s.angle = rangeOf(settings, "angle", s.angle, -1e9f, "degrees");
    s.spin = rangeOf(settings, "spin", s.spin, -1e9f, "degrees a second");
    s.bursts = burstsOf(settings);
    s.sizeByLife = curveOf(settings, "sizeByLife");
    s.speedByLife = curveOf(settings, "speedByLife");
    s.spinByLife = curveOf(settings, "spinByLife");
    s.colorByLife = gradientOf(settings, "colorByLife");
    return s;
}

} // namespace effects
