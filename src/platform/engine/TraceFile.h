#pragma once
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Trace.h"

namespace engine {

// A trace written as it is taken, in the Chrome trace-event format that Perfetto
// (ui.perfetto.dev) and Chrome's trace viewer (chrome://tracing) open, in its array form: one
// complete event ("ph":"X", "ts" and "dur" in microseconds) per scope, all on the main thread's
// track of the process, a frame scope's number in its "args". The file is a whole JSON array once
// closed; cut short (a crash), it lacks only the closing "]", which the format allows the viewers
// to do without.
class TraceFile {
public:
    // Creates (or empties) `path`; throws std::runtime_error when it cannot be written.
    explicit TraceFile(const std::string& path);
    // Closes the file as close() does.
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // Appends the events (Trace::takeEvents).
    void write(const std::vector<Trace::Event>& events);
    // Ends the document and closes the file; later writes do nothing.
    void close();
    const std::string& path() const { return path_; }
    std::size_t eventCount() const { return events_; }

private:
    void put(const std::string& text);
    const std::string& escaped(const char* text);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::size_t events_ = 0;
    std::string line_;
    std::unordered_map<const char*, std::string> escaped_;
};

} // namespace engine
