#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// What the work of the frames costs, scope by scope, while a profile is taken (the runner's
// --profile). Off, which is how every engine starts, a scope costs one test of a flag. On, every
// scope opened and closed on the main thread becomes one timed event; scopes nest, and closing a
// scope closes the scopes still open inside it, so events always nest properly. Main thread only.
class Trace {
public:
    // One closed scope. `name` and `category` point at literals or at names kept by intern().
    struct Event {
        const char* name = nullptr;
        const char* category = nullptr;
        std::int64_t startNs = 0; // since the trace started recording
        std::int64_t durationNs = 0;
        std::int64_t frame = -1; // the frame a frame scope stands for, else -1
    };

    bool recording() const { return recording_; }
    // Starts recording (its clock starts at 0); a trace that records already goes on.
    void start();
    // Stops recording: the scopes still open are closed now, and what they held stays to be taken.
    void stop();

    // Opens a scope and returns its place on the stack of open scopes, for close(). Only while
    // recording; `name` and `category` must outlive the trace (literals, or intern()'s names).
    std::size_t open(const char* category, const char* name, std::int64_t frame = -1);
    // Closes the scope at `place` and every scope opened inside it that is still open.
    void close(std::size_t place);

    // A script's own scope (LuaProfiler.BeginSample): closed by closeScript, or with the scope
    // around it. closeScript closes the innermost open scope when it is a script's and returns
    // whether there was one: a script cannot close the framework's scopes.
    void openScript(const char* name);
    bool closeScript();

    // A name made at run time ("lua/Main.lua:12"), kept as long as the trace: equal names give the
    // same pointer.
    const char* intern(std::string_view name);
    // The name of a place in a script ("resume lua/Main.lua:12": `prefix`, the chunk name without its
    // leading "@" or "=", ":" and the line), made once per place: found again by the chunk name's
    // address, its prefix and the line, and checked against the chunk name's text.
    const char* placeName(const char* chunk, int line, const char* prefix = "");

    // The events closed since the last call, in the order they were closed (inner before outer).
    std::vector<Event> takeEvents();
    std::size_t openCount() const { return open_.size(); }
    // Nanoseconds since the trace started recording.
    std::int64_t now() const;

    // The category of scripts' own scopes.
    static constexpr const char* ScriptCategory = "script";

private:
    struct Open {
        const char* category;
        const char* name;
        std::int64_t startNs;
        std::int64_t frame;
        bool script;
    };
    void closeTop(std::int64_t endNs);

    bool recording_ = false;
    std::chrono::steady_clock::time_point origin_;
    std::vector<Open> open_;
    std::vector<Event> closed_;
    std::deque<std::string> names_;
    std::unordered_set<std::string_view> nameIndex_;
    struct Place {
        std::string chunk;
        const char* name;
    };
    struct PlaceKey {
        const char* chunk;
        const char* prefix;
        int line;
        bool operator==(const PlaceKey&) const = default;
    };
    struct PlaceHash {
        std::size_t operator()(const PlaceKey& k) const {
            return std::hash<const void*>()(k.chunk) ^ (std::hash<const void*>()(k.prefix) << 1) ^
                   (static_cast<std::size_t>(k.line) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<PlaceKey, Place, PlaceHash> places_;
};

// Times the enclosing block as one scope of `trace` while it records; off, it only tests the flag.
class TraceScope {
public:
    TraceScope(Trace& trace, const char* category, const char* name) : trace_(trace.recording() ? &trace : nullptr) {
        if (trace_) place_ = trace_->open(category, name);
    }
    ~TraceScope() {
        if (trace_) trace_->close(place_);
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    Trace* trace_;
    std::size_t place_ = 0;
};

} // namespace engine
