#pragma once
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bundle/TemplateFields.h"
#include "platform/effects/EffectSettings.h"

namespace effects {

// Reads an emitter's settings from a template's fields (the same fields an effect file, a
// template or a script's AddComponent table holds; docs/bundle-format.md lists them). Plain
// fields come through `fields`; the fields with ranges, curves and lists (`rawFields()`, which
// `fields` must leave to it) come from `settings`. A value out of its range or of the wrong form
// throws std::runtime_error naming the field.
class EffectReader {
public:
    // The fields read from `settings` rather than through TemplateFields.
    static std::set<std::string> rawFields();
    static EffectSettings read(bundle::TemplateFields& fields, const nlohmann::json& settings);
};

} // namespace effects
