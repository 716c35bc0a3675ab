#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// JSON text that could not be read, or that breaks a rule of JsonReader: the message names the
// text's source and the place inside it.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What JsonReader refuses beyond malformed text and deep nesting.
struct JsonRules {
    bool strictKeys = false;  // a key given twice in one object, a key holding a NUL character
};

// Reads JSON text that comes from outside (bundles, source trees, stored files) into a value.
//
// Nesting is bounded: copying, comparing, printing and walking a value recurse once per level,
// so a file nested 100,000 deep would exhaust the stack wherever it went next. A UTF-8
// byte-order mark before the text (an editor's habit) is skipped. With `strictKeys`, an object
// that gives a key twice (the last one would win unseen) and a key holding a NUL character are
// refused. Places are given as JSON pointers ("/components/0/sprite"; "/" for the whole text).
class JsonReader {
public:
    static constexpr int maxDepth = 256;

    // `source` starts every error message ("template Panel.template", a file's path).
    // Throws JsonError for text that is not JSON or breaks a rule.
    template <class Json = nlohmann::json>
    static Json parse(std::string_view text, const std::string& source, JsonRules rules = {});
};

extern template nlohmann::json JsonReader::parse<nlohmann::json>(std::string_view, const std::string&, JsonRules);
extern template nlohmann::ordered_json JsonReader::parse<nlohmann::ordered_json>(std::string_view, const std::string&,
                                                                                 JsonRules);

} // namespace engine
