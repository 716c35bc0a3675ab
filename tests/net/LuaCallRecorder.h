#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "net/LuaFuncCaller.h"

namespace nettest {

// Stands in for the script host: records every call of a global Lua function by name, with the
// frame number the test was on. `onCall` may throw, as a failing Lua function would.
class LuaCallRecorder {
public:
    struct Call {
        std::string name;
        std::vector<core::ScriptValue> args;
        int frame;
    };
    // One onServerMessage call as the test sees it: id and body, or the framing error alone.
    struct Message {
        std::int32_t id;
        std::optional<std::string> body;
        bool operator==(const Message&) const = default;
    };

    net::LuaFuncCaller caller() {
        return [this](const std::string& name, const std::vector<core::ScriptValue>& args) {
            calls.push_back({name, args, frame});
            if (onCall) onCall(calls.back());
        };
    }

    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c.name == name ? 1 : 0;
        return n;
    }

    std::vector<Message> messages() const {
        std::vector<Message> out;
        for (const auto& c : calls) {
            if (c.name != "onServerMessage") continue;
            Message m{std::get<std::int32_t>(c.args.at(0)), std::nullopt};
            if (c.args.size() > 1) m.body = std::get<core::ScriptBytes>(c.args[1]).bytes;
            out.push_back(m);
        }
        return out;
    }

    std::vector<Call> calls;
    int frame = 0;
    std::function<void(const Call&)> onCall;
};

inline void PrintTo(const LuaCallRecorder::Message& m, std::ostream* os) {
    *os << "{" << m.id;
    if (m.body) *os << ", \"" << *m.body << "\"";
    *os << "}";
}

} // namespace nettest

namespace net {

} // namespace net
