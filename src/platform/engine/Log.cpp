#include "platform/engine/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>

namespace engine {
namespace {

// The log is process-wide, as an engine's log is; this is its one piece of shared state.
struct LogSink {
    std::mutex mutex;
    std::unique_ptr<std::ofstream> file;
    bool console = true;
    std::size_t nextListener = 1;
    std::map<std::size_t, Log::Listener> listeners;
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
void Log::warning(std::string_view message) { write(LogLevel::Warning, message); }
void Log::error(std::string_view message) { write(LogLevel::Error, message); }

void Log::write(LogLevel level, std::string_view message) {
    std::string line = prefix(level);
    line.append(message);
    line.push_back('\n');
    std::map<std::size_t, Listener> listeners;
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
        listeners = s.listeners;
    }
    // Listeners run outside the lock so that one may log again without deadlock.
    const std::string text(message);
    for (auto& [id, listener] : listeners) {
        listener(level, text);
    }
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

void Log::setConsole(bool enabled) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

std::size_t Log::addListener(Listener listener) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    const std::size_t id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::removeListener(std::size_t id) {
    LogSink& s = sink();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

} // namespace engine
