#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

namespace pb {

// Wire data that is cut short or malformed; the text ends in " at byte N" (1-based), and
// position() holds the same place 0-based.
class WireError : public std::runtime_error {
public:
    WireError(const std::string& what, std::size_t position)
        : std::runtime_error(what + " at byte " + std::to_string(position + 1)), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

} // namespace pb
