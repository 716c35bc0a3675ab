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

std::vector<Trace::Event> Trace::takeEvents() {
    std::vector<Event> events;
    events.swap(closed_);
    return events;
}

} // namespace engine
