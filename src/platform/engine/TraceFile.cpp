#include "platform/engine/TraceFile.h"

#include <cinttypes>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// The process and thread every event is on: the viewers name the track by these.
constexpr int kProcess = 1;
constexpr int kMainThread = 1;

// Microseconds with the nanoseconds kept, so that nested scopes stay nested in the viewer.
void appendMicros(std::string& out, std::int64_t ns) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64 ".%03" PRId64, ns / 1000, ns % 1000);
    out += text;
}

void appendText(std::string& out, const char* text) {
    out += nlohmann::json(text ? text : "").dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

TraceFile::TraceFile(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("profile file '" + path + "' cannot be written");
    put("{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n"
        "{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"gameclient\"}},\n"
        "{\"ph\":\"M\",\"name\":\"thread_name\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"main\"}}");
}

TraceFile::~TraceFile() { close(); }

void TraceFile::write(const std::vector<Trace::Event>& events) {
    if (!file_) return;
    for (const Trace::Event& e : events) {
        line_.clear();
        line_ += ",\n{\"ph\":\"X\",\"pid\":" + std::to_string(kProcess) + ",\"tid\":" + std::to_string(kMainThread);
        line_ += ",\"cat\":";
        appendText(line_, e.category);
        line_ += ",\"name\":";
        appendText(line_, e.name);
        line_ += ",\"ts\":";
        appendMicros(line_, e.startNs);
        line_ += ",\"dur\":";
        appendMicros(line_, e.durationNs);
        if (e.frame >= 0) line_ += ",\"args\":{\"frame\":" + std::to_string(e.frame) + "}";
        line_ += "}";
        put(line_);
        ++events_;
    }
    std::fflush(file_);
}

void TraceFile::close() {
    if (!file_) return;
    put("\n]}\n");
    std::fclose(file_);
    file_ = nullptr;
}

void TraceFile::put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }

} // namespace engine
