/*
 * Turns JSON text into a value by letting the library's parser send its events to a builder.
 * parse() drops a leading byte-order mark, runs the parser over a ValueBuilder and takes the
 * finished root from it. Scalars go through add() and containers through open() and close(); both
 * kinds are stored by insert(), which finds the parent in the list of open containers. Callbacks
 * return true or throw JsonError, so a refusal leaves through the parser as an exception.
 */
#include "platform/engine/JsonReader.h"

#include <vector>

namespace engine {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A JSON pointer segment: "~" and "/" inside a key are written "~0" and "~1".
std::string pointerSegment(const std::string& key) {
    // One pass over the characters keeps an escape from being escaped again: "a/b~c" becomes
    // "a~1b~0c".
    std::string out;
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Builds the value from the parser's events, as the library's own builder does, and holds the
// rules while it goes: the open containers are a list here, never a recursion.
template <class Json>
class ValueBuilder {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    ValueBuilder(const std::string& source, JsonRules rules) : source_(source), rules_(rules) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(number_integer_t value) { return add(value); }
    bool number_unsigned(number_unsigned_t value) { return add(value); }
    bool number_float(number_float_t value, const string_t&) { return add(value); }
    bool string(string_t& value) { return add(std::move(value)); }
    bool binary(binary_t& value) { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& key) {
        if (rules_.strictKeys) {
            if (key.find('\0') != string_t::npos) {
                fail("a key holds a NUL character at " + pointer() + " (" + Json(key).dump() + ")");
            }
            // insert() stores a value, or a container as it opens, before the next key arrives, so
            // in {"a":1,"a":2} the second "a" is found here.
            if (open_.back().value->contains(key)) {
                fail("the key " + Json(key).dump() + " is given twice at " + pointer());
            }
        }
        // One pending key serves all levels: an opened container is put in its parent before keys
        // inside it overwrite this.
        key_ = std::move(key);
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        std::string why = error.what();
        // The library's own prefix ("[json.exception.parse_error.101] ") says nothing to a reader.
        const auto end = why.find("] ");
        if (why.starts_with("[json.exception.") && end != std::string::npos) why.erase(0, end + 2);
        throw JsonError(source_ + ": not valid JSON: " + why);
    }

    Json take() { return std::move(root_); }

private:
    struct Open {
        Json* value;
        std::string segment;  // its place in the container around it
    };

    [[noreturn]] void fail(const std::string& why) const { throw JsonError(source_ + ": " + why); }

    std::string pointer(const std::string& last = {}) const {
        std::string out;
        // Starts at 1 because the root has no segment; with the root, "components" and "0" open
        // the result is "/components/0".
        for (std::size_t i = 1; i < open_.size(); ++i) out += "/" + open_[i].segment;
        if (!last.empty()) out += "/" + last;
        return out.empty() ? "/" : out;
    }

    // The place the next value takes in the open container.
    std::string nextSegment() const {
        if (open_.empty()) return {};
        const Json& container = *open_.back().value;
        // An array's size before insertion is the index of the value to come, so open() asks for
        // the segment before it inserts.
        return container.is_array() ? std::to_string(container.size()) : pointerSegment(key_);
    }

    Json* insert(Json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Json& container = *open_.back().value;
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        // Makes the slot or finds the existing one, so without strictKeys a repeated key keeps its
        // last value.
        Json& slot = container[key_];
        slot = std::move(value);
        return &slot;
    }

    bool add(Json value) {
        insert(std::move(value));
        return true;
    }

    bool open(Json container) {
        std::string segment = nextSegment();
        // Counts the containers already open: the 256th still enters at size 255, the 257th is
        // refused before it is inserted.
        if (static_cast<int>(open_.size()) >= JsonReader::maxDepth) {
            fail("nested deeper than " + std::to_string(JsonReader::maxDepth) + " at " + pointer(segment));
        }
        // A container's place in its parent stays put while it is open: nothing else enters the
        // parent until it closes.
        Json* value = insert(std::move(container));
        open_.push_back({value, std::move(segment)});
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    const std::string& source_;
    JsonRules rules_;
    Json root_;
    std::vector<Open> open_;
    string_t key_;
};

} // namespace

template <class Json>
Json JsonReader::parse(std::string_view text, const std::string& source, JsonRules rules) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    ValueBuilder<Json> builder(source, rules);
    // The returned bool can be ignored, because parse_error() throws where the parser would
    // otherwise report false.
    Json::sax_parse(text.begin(), text.end(), &builder);
    return builder.take();
}

// The header declares these two extern and the body is defined here, so a further value type needs
// its own instantiation beside them.
template nlohmann::json JsonReader::parse<nlohmann::json>(std::string_view, const std::string&, JsonRules);
template nlohmann::ordered_json JsonReader::parse<nlohmann::ordered_json>(std::string_view, const std::string&,
                                                                          JsonRules);

} // namespace engine
