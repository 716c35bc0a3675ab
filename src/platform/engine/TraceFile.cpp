/*
 * Streams trace events to disk as a JSON array. The constructor writes the opening bracket and two
 * metadata records with no comma after the last, so that each event can bring its own leading
 * comma and close() can end the array at any point. write() gathers a batch in line_ and hands it
 * to put() in one piece; file_ is null once closed.
 */
#include "platform/engine/TraceFile.h"

#include <charconv>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Microseconds with the nanoseconds kept, so that nested scopes stay nested in the viewer.
void appendMicros(std::string& out, std::int64_t ns) {
    char text[32];
    // Expects ns of 0 or more. 1234567 ns becomes "1234.567" and 5 ns "0.005"; the digits of ns /
    // 1000 leave room in text for the four characters added by hand.
    char* end = std::to_chars(text, text + sizeof text, ns / 1000).ptr;
    const auto rest = static_cast<int>(ns % 1000);
    *end++ = '.';
    *end++ = static_cast<char>('0' + rest / 100);
    *end++ = static_cast<char>('0' + rest / 10 % 10);
    *end++ = static_cast<char>('0' + rest % 10);
    out.append(text, end);
}

void appendNumber(std::string& out, long long value) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

} // namespace

TraceFile::TraceFile(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("profile file '" + path + "' cannot be written");
    put("[\n{\"ph\":\"M\",\"name\":\"process_name\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"gameclient\"}},\n"
        "{\"ph\":\"M\",\"name\":\"thread_name\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"main\"}}");
}

TraceFile::~TraceFile() { close(); }

// Names are literals or a trace's interned names: each is escaped once, found by its address.
const std::string& TraceFile::escaped(const char* text) {
    // The key is the address, not the text, so the text at an address must stay the same while
    // this object lives.
    auto [it, fresh] = escaped_.try_emplace(text);
    if (fresh)
        it->second = nlohmann::json(text ? text : "").dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return it->second;
}

void TraceFile::write(const std::vector<Trace::Event>& events) {
    if (!file_) return;
    line_.clear();
    for (const Trace::Event& e : events) {
        // Every event is on the main thread's track (pid 1, tid 1).
        line_ += ",\n{\"ph\":\"X\",\"pid\":1,\"tid\":1,\"cat\":";
        line_ += escaped(e.category);
        line_ += ",\"name\":";
        line_ += escaped(e.name);
        line_ += ",\"ts\":";
        appendMicros(line_, e.startNs);
        line_ += ",\"dur\":";
        appendMicros(line_, e.durationNs);
        if (e.frame >= 0) {
            line_ += ",\"args\":{\"frame\":";
            appendNumber(line_, e.frame);
            line_ += '}';
        }
        line_ += '}';
        ++events_;
    }
    put(line_);
    // Hands the batch to the system now, so that a later crash of the process doesn't lose it.
    std::fflush(file_);
}

void TraceFile::close() {
    if (!file_) return;
    put("\n]\n");
    std::fclose(file_);
    file_ = nullptr;
}

void TraceFile::put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }

} // namespace engine
