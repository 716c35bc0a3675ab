#include "platform/engine/Log.h"

#include "platform/engine/ScriptError.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// One listener and the calls of it under way. A call enters only while the listener is not
// removed, and removal waits until no other thread is inside it; the listener runs without any
// lock held, so that it may log again.
class ListenerSlot {
public:
    explicit ListenerSlot(Log::Listener listener) : listener_(std::move(listener)) {}

    void call(LogLevel level, const std::string& text, const std::string& trace) {
        {
            std::lock_guard lock(mutex_);
            if (removed_) return;
            callers_.push_back(std::this_thread::get_id());
        }
        struct Leave {
            ListenerSlot& slot;
            ~Leave() { slot.leave(); }
        } leave{*this};
        listener_(level, text, trace);
    }

    // From now on no call enters; returns once the calls of other threads have left (a listener
    // that removes itself does not wait for its own call).
    void remove() {
        std::unique_lock lock(mutex_);
        removed_ = true;
        const auto self = std::this_thread::get_id();
        left_.wait(lock,
                   [&] { return std::all_of(callers_.begin(), callers_.end(), [&](auto id) { return id == self; }); });
    }

private:
    void leave() {
        std::lock_guard lock(mutex_);
        callers_.erase(std::find(callers_.begin(), callers_.end(), std::this_thread::get_id()));
        left_.notify_all();
    }

    const Log::Listener listener_;
    std::mutex mutex_;
    std::condition_variable left_;
    bool removed_ = false;
    std::vector<std::thread::id> callers_;  // one entry per call under way (a thread may nest)
};

// The log is process-wide, as an engine's log is; this is its one piece of shared state.
struct LogSink {
    std::mutex mutex;
    std::unique_ptr<std::ofstream> file;
    bool console = true;
    std::size_t nextListener = 1;
    std::map<std::size_t, std::shared_ptr<ListenerSlot>> listeners;
};

LogSink& sink() {
    static LogSink instance;
    return instance;
}

} // namespace

const char* Log::prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "INFO ";
    case LogLevel::Warning: return "WARN ";
    case LogLevel::Error: return "ERROR ";
    }
    return "INFO ";
}

void Log::info(std::string_view message) { write(LogLevel::Info, message); }

void Log::exception(const std::exception& error, std::string_view context) {
    const auto* script = dynamic_cast<const ScriptError*>(&error);
    write(LogLevel::Error, std::string(context) + error.what(), script ? std::string_view(script->traceback()) : "");
}
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

std::string Log::shown(std::string_view message) {
    std::size_t keep = std::min(message.size(), maxMessageBytes);
    // A cut never splits a UTF-8 character: it backs up to the start of the one it would split.
    if (keep < message.size()) {
        while (keep > 0 && (static_cast<unsigned char>(message[keep]) & 0xC0) == 0x80) --keep;
    }
    std::string text;
    text.reserve(keep + 48);
    for (const char c : message.substr(0, keep)) {
        if (c == '\0') {
            text += "\\0";
        } else {
            text.push_back(c);
        }
    }
    if (keep < message.size()) {
        text += "\xE2\x80\xA6 (" + std::to_string(message.size() - keep) + " more bytes not shown)";
    }
    return text;
}

void Log::write(LogLevel level, std::string_view message, std::string_view trace) {
    const std::string text = shown(message);
    const std::string traceText = shown(trace);
    std::string line = prefix(level);
    line.append(text);
    line.push_back('\n');
    if (!traceText.empty()) {
        line.append(traceText);
        if (traceText.back() != '\n') line.push_back('\n');
    }
    std::vector<std::shared_ptr<ListenerSlot>> listeners;
    {
        LogSink& s = sink();
        std::lock_guard lock(s.mutex);
        if (s.console) {
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
        if (s.file) {
            s.file->write(line.data(), static_cast<std::streamsize>(line.size()));
            s.file->flush();
        }
        for (const auto& [id, slot] : s.listeners) listeners.push_back(slot);
    }
    // Listeners run outside the log's lock so that one may log again without deadlock; a listener
    // removed in the meantime is skipped.
    for (const auto& slot : listeners) slot->call(level, text, traceText);
}

bool Log::setFile(const std::string& path) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    s.file.reset();
    if (path.empty()) {
        return true;
    }
    auto file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
    if (!*file) {
        return false;
    }
    s.file = std::move(file);
    return true;
}

bool Log::console() {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    return s.console;
}

void Log::setConsole(bool enabled) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

std::size_t Log::addListener(Listener listener) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    const std::size_t id = s.nextListener++;
    s.listeners.emplace(id, std::make_shared<ListenerSlot>(std::move(listener)));
    return id;
}

void Log::removeListener(std::size_t id) {
    std::shared_ptr<ListenerSlot> slot;
    {
        LogSink& s = sink();
        std::lock_guard lock(s.mutex);
        const auto it = s.listeners.find(id);
        if (it == s.listeners.end()) return;
        slot = std::move(it->second);
        s.listeners.erase(it);
    }
    // Outside the log's lock: a call under way may log again before it leaves.
    slot->remove();
}

} // namespace engine
