#include "platform/engine/Trace.h"

namespace engine {

void Trace::start() {
    if (recording_) return;
    recording_ = true;
    origin_ = std::chrono::steady_clock::now();
}

void Trace::stop() {
    if (!recording_) return;
    const std::int64_t end = now();
    while (!open_.empty()) closeTop(end);
    recording_ = false;
}

std::int64_t Trace::now() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - origin_).count();
}

std::size_t Trace::open(const char* category, const char* name, std::int64_t frame) {
    open_.push_back({category, name, now(), frame, false});
    return open_.size() - 1;
}

void Trace::close(std::size_t place) {
    // A scope that stop() closed already, or one opened before the trace started again, is gone.
    if (place >= open_.size()) return;
    const std::int64_t end = now();
    while (open_.size() > place) closeTop(end);
}

void Trace::openScript(const char* name) {
    if (!recording_) return;
    open_.push_back({ScriptCategory, name, now(), -1, true});
}

bool Trace::closeScript() {
    if (open_.empty() || !open_.back().script) return false;
    closeTop(now());
    return true;
}

void Trace::closeTop(std::int64_t endNs) {
    const Open& top = open_.back();
    closed_.push_back({top.name, top.category, top.startNs, endNs - top.startNs, top.frame});
    open_.pop_back();
}

const char* Trace::intern(std::string_view name) {
    if (const auto it = nameIndex_.find(name); it != nameIndex_.end()) return it->data();
    // A deque never moves what it holds, so the names handed out stay valid.
    const std::string& kept = names_.emplace_back(name);
    nameIndex_.insert(kept);
    return kept.c_str();
}

const char* Trace::placeName(const char* chunk, int line, const char* prefix) {
    const PlaceKey key{chunk, prefix, line};
    const auto it = places_.find(key);
    // The address of a chunk name that went may come back for another one: the text decides.
    if (it != places_.end() && it->second.chunk == chunk) return it->second.name;
    const std::string_view source = chunk && (chunk[0] == '@' || chunk[0] == '=') ? chunk + 1 : (chunk ? chunk : "?");
    const char* name = intern(std::string(prefix) + std::string(source) + ":" + std::to_string(line));
    places_.insert_or_assign(key, Place{chunk ? chunk : "", name});
    return name;
}

std::vector<Trace::Event> Trace::takeEvents() {
    // A frame closes about as many scopes as the last one: room for them is made at once.
    std::vector<Event> events(std::move(closed_));
    closed_.clear();
    closed_.reserve(events.size());
    return events;
}

} // namespace engine
