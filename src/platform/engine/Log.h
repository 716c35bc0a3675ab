#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine's log: one line per entry, "INFO <message>", "WARN <message>" or "ERROR <message>",
// to standard error and, when set, to a file. Safe to call from any thread. An entry may carry a
// trace (a script error's "stack traceback:" text); it is written on the lines below the message,
// as it is, and listeners get it beside the message.
//
// Every message is written as shown(message): NUL bytes appear as "\0", and a message longer
// than maxMessageBytes is cut there, with a note of how many bytes were left out. Listeners get
// the same text.
class Log {
public:
    static constexpr std::size_t maxMessageBytes = 65536;

    using Listener = std::function<void(LogLevel, const std::string& message, const std::string& trace)>;

    static void info(std::string_view message);
    static void warning(std::string_view message);
    static void error(std::string_view message);
    static void write(LogLevel level, std::string_view message, std::string_view trace = {});
    // A caught exception at error level, its text after `context`, with a script error's
    // traceback (engine::ScriptError) as the entry's trace.
    static void exception(const std::exception& error, std::string_view context = {});

    // Also append every entry to this file (empty path: stop). Returns false when it cannot be opened.
    static bool setFile(const std::string& path);
    // Standard error can be silenced (tests that capture the log keep their output readable).
    static void setConsole(bool enabled);
    static bool console();

    // Listeners see every entry after it is written, on the writing thread, with no lock held.
    static std::size_t addListener(Listener listener);
    // Once this returns the listener is never called again: calls under way on other threads
    // are waited for (a listener may remove itself; its own call is not waited for).
    static void removeListener(std::size_t id);

    static const char* prefix(LogLevel level);
    // The message as the log writes it (see above); also for other places that print script text.
    static std::string shown(std::string_view message);
};

} // namespace engine
