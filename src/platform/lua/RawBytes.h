#pragma once
#include <string>

namespace lua {

// Bytes that reach Lua as a Lua string holding exactly these bytes, and any Lua string read back
// unchanged. (A plain std::vector<std::uint8_t> is a byte array handle instead.)
struct RawBytes {
    std::string bytes;
    friend bool operator==(const RawBytes&, const RawBytes&) = default;
};

} // namespace lua
