/*
 * Converts server events to and from the words of a replay line. Each call argument carries a type
 * prefix, and texts and bytes are written as hex, so that spaces, quotes or line breaks in them
 * cannot break up the line. write and read mirror each other, so a new kind of event or argument
 * needs a change in both. Malformed words raise std::invalid_argument, to which ReplayFile adds
 * the file and line.
 */
#include "testkit/ServerLine.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>

namespace testkit {

namespace {

using Event = net::ServerTraffic::Event;
using Kind = Event::Kind;

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // The bytes have to be unsigned: as a negative char, 0xe9 would shift to a negative index into
    // the digits. Here it gives "e9".
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reads two digits per byte, so "4a6f" becomes "Jo" and an odd length is refused.
std::string unhex(const std::string& text) {
    if (text.size() % 2) throw std::invalid_argument("'" + text + "' is no hex bytes");
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        unsigned value = 0;
        const auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
        // Checking the end pointer catches pairs such as "4g", where parsing succeeds but stops
        // after the first digit.
        if (ec != std::errc() || p != text.data() + i + 2)
            throw std::invalid_argument("'" + text + "' is no hex bytes");
        out += static_cast<char>(value);
    }
    return out;
}

// Picks the form by the type the value holds, not by its size: the integer 3 becomes "i:3" and the
// double 3 becomes "d:3", so the scripts get the same type back on playback.
std::string argument(const core::ScriptValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return "i:" + std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                char text[40];
                // Enough digits for the exact double to be read back.
                std::snprintf(text, sizeof text, "d:%.17g", v);
                return text;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return "s:" + hex(v);
            } else if constexpr (std::is_same_v<T, core::ScriptBytes>) {
                return "b:" + hex(v.bytes);
            } else {
                return "nil"; // the connection passes no objects
            }
        },
        value);
}

// Reverses argument(). A number that does not parse to its end falls through the branches to the
// throw at the bottom, so "i:12x" and a bare "i:" are both refused.
core::ScriptValue argumentOf(const std::string& word) {
    if (word == "nil") return {};
    if (word == "true" || word == "false") return word == "true";
    // Empty for a bare prefix. That is valid for "s:" and "b:", which stand for an empty text and
    // empty bytes.
    const std::string rest = word.size() > 2 ? word.substr(2) : "";
    if (word.rfind("i:", 0) == 0) {
        std::int32_t v = 0;
        const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
        if (ec == std::errc() && p == rest.data() + rest.size() && !rest.empty()) return v;
    } else if (word.rfind("d:", 0) == 0) {
        char* end = nullptr;
        const double v = std::strtod(rest.c_str(), &end);
        if (!rest.empty() && end == rest.c_str() + rest.size()) return v;
    } else if (word.rfind("s:", 0) == 0) {
        return unhex(rest);
    } else if (word.rfind("b:", 0) == 0) {
        return core::ScriptBytes{unhex(rest)};
    }
    throw std::invalid_argument("'" + word + "' is no argument of a call");
}

} // namespace

std::string ServerLine::write(const Event& event) {
    switch (event.kind) {
    case Kind::ConnectStarted: return "started";
    case Kind::ConnectRefused: return "refused";
    case Kind::Connected: return "connected";
    case Kind::ConnectFailed: return "failed " + std::to_string(event.socketError);
    case Kind::ScriptCall: break;
    }
    // The function name is written as it is, so it has to be one word without quotes for read to
    // get it back.
    std::string line = "call " + event.function;
    for (const core::ScriptValue& value : event.args) line += " " + argument(value);
    return line;
}

Event ServerLine::read(const std::vector<std::string>& words) {
    // Its message uses words[0], so it may be called only after the check for an empty list.
    const auto exactly = [&](std::size_t n) {
        if (words.size() != n) throw std::invalid_argument("wrong number of words for '" + words[0] + "'");
    };
    if (words.empty()) throw std::invalid_argument("no server event");
    const std::string& what = words[0];
    Event event;
    if (what == "started" || what == "refused" || what == "connected") {
        exactly(1);
        event.kind = what == "started"   ? Kind::ConnectStarted
                     : what == "refused" ? Kind::ConnectRefused
                                         : Kind::Connected;
    } else if (what == "failed") {
        exactly(2);
        event.kind = Kind::ConnectFailed;
        // Borrows the integer parser by adding its prefix: "failed 111" is read as "i:111". That
        // branch either yields an int32 or throws, so the get finds the type it asks for.
        event.socketError = std::get<std::int32_t>(argumentOf("i:" + words[1]));
    } else if (what == "call" && words.size() >= 2) {
        event.kind = Kind::ScriptCall;
        event.function = words[1];
        // Arguments start at the third word; a call with just a name has none.
        for (std::size_t i = 2; i < words.size(); ++i) event.args.push_back(argumentOf(words[i]));
    } else {
        throw std::invalid_argument("unknown server event '" + what + "'");
    }
    return event;
}

} // namespace testkit
