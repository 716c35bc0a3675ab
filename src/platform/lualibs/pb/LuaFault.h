#pragma once
#include <stdexcept>
#include <string>

namespace pb {

// A failure that must reach the calling script as a Lua error. It is thrown inside the work of a
// library function and turned into the Lua error by LuaEntry, once the work's C++ objects are gone.
class LuaFault : public std::runtime_error {
public:
    explicit LuaFault(const std::string& message) : std::runtime_error(message) {}
};

} // namespace pb
