#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// An error raised by script code. Its message is the error as the scripts would read it; the
// traceback (the script's calls where it was raised, Lua's "stack traceback:" text) is for the
// log, which shows it as an entry of its own below the message. Empty when none was taken.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& message, std::string traceback = {})
        : std::runtime_error(message), traceback_(std::move(traceback)) {}

    const std::string& traceback() const { return traceback_; }

private:
    std::string traceback_;
};

} // namespace engine
