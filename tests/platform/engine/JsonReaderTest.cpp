/*
 * Checks JsonReader::parse against faulty, borderline and ordinary JSON. One test runs a table of
 * texts through outcome(), which turns a refusal into its message, so that success and failure
 * compare as plain strings; nested() builds the texts around the depth limit. The other tests
 * check the whole path in a depth error and compare the parsed values with what nlohmann::json
 * makes of the same text.
 */
#include "platform/engine/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

using engine::JsonError;
using engine::JsonReader;

namespace {

// `depth` lists, one inside the other.
std::string nested(int depth) {
    const auto n = static_cast<std::size_t>(depth);
    // A depth of 3 gives "[[[]]]". The innermost list is empty, so its path, /0/0, has one step
    // fewer than there are levels.
    return std::string(n, '[') + std::string(n, ']');
}

// The error text of reading `text`, or "read" when it was read.
std::string outcome(const std::string& text, bool strict = false) {
    try {
        JsonReader::parse(text, "f.json", {.strictKeys = strict});
        return "read";
    } catch (const JsonError& e) {
        return e.what();
    }
}

TEST(JsonReaderTest, RefusesWhatWouldHurtAndNamesTheSourceAndThePlace) {
    const struct {
        const char* label;
        std::string text;
        bool strict;
        std::string expected;
    } cases[] = {
        {"as deep as allowed", nested(JsonReader::maxDepth), false, "read"},
        {"one level deeper", nested(JsonReader::maxDepth + 1), false, "f.json: nested deeper than 256 at /0/0/0"},
        {"deep inside an object", R"({"a": {"b~/c": )" + nested(JsonReader::maxDepth) + "}}", false,
         "f.json: nested deeper than 256 at /a/b~0~1c/0/0/0"},
        {"a key twice, lenient", R"({"a": 1, "a": 2})", false, "read"},
        {"a key twice", R"({"a": 1, "a": 2})", true, "f.json: the key \"a\" is given twice at /"},
        {"a key twice deeper", R"({"list": [0, {"k": [], "k": 1}]})", true,
         "f.json: the key \"k\" is given twice at /list/1"},
        {"the same key in two objects", R"([{"k": 1}, {"k": 2}])", true, "read"},
        {"a NUL in a key", R"({"x": {"a\u0000b": 1}})", true,
         "f.json: a key holds a NUL character at /x (\"a\\u0000b\")"},
        {"a NUL in a text", R"({"x": "a\u0000b"})", true, "read"},
        {"not JSON", R"({"a": })", false,
         "f.json: not valid JSON: parse error at line 1, column 7: syntax error while parsing value"},
        {"two values", "1 2", false, "f.json: not valid JSON: parse error at line 1, column 3"},
        {"a byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", true, "read"},
        {"a byte-order mark alone", "\xEF\xBB\xBF", false, "f.json: not valid JSON"},
    };
    for (const auto& c : cases) {
        const std::string got = outcome(c.text, c.strict);
        if (c.expected == "read") {
            EXPECT_EQ(got, "read") << c.label;
        } else {
            // Only the start is compared, because the library's own details or the rest of a long
            // path may follow.
            EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.label;
        }
    }
}

TEST(JsonReaderTest, DepthErrorsNameTheWholePath) {
    // The object is the first level and "a" the second: the 257th level is the 255th array inside.
    std::string path = "/a";
    for (int i = 0; i < JsonReader::maxDepth - 1; ++i) path += "/0";
    EXPECT_EQ(outcome(R"({"a": )" + nested(JsonReader::maxDepth) + "}"), "f.json: nested deeper than 256 at " + path);
}

TEST(JsonReaderTest, ReadsValuesAsTheLibraryDoes) {
    const std::string text = R"({"z": [1, -2, 3.5, true, null, "\u00e9"], "a": {"b": 18446744073709551615}})";
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; reading it as a signed
    // number or a double would change it.
    EXPECT_EQ(JsonReader::parse(text, "f.json"), nlohmann::json::parse(text));
    // Ordered values keep the keys in the order of the text.
    EXPECT_EQ(JsonReader::parse<nlohmann::ordered_json>(text, "f.json").dump(),
              nlohmann::ordered_json::parse(text).dump());
    EXPECT_EQ(JsonReader::parse(R"({"a": 1, "a": 2})", "f.json")["a"], 2) << "lenient: the last one wins, as before";
}

} // namespace
