#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

// Builds protobuf wire data by hand: varints, little-endian fixed-width values, length-delimited
// runs. A nested run opened with beginNested gets its length prefix when endNested closes it.
class WireWriter {
public:
    void varint(std::uint64_t value);
    void fixed32(std::uint32_t value);
    void fixed64(std::uint64_t value);
    // Throws std::length_error past kMaxBytes.
    void raw(std::string_view bytes);
    void lengthDelimited(std::string_view bytes);

    void beginNested() { nestStarts_.push_back(bytes_.size()); }
    // False when no nested run is open.
    bool endNested();
    std::size_t openNests() const { return nestStarts_.size(); }

    const std::string& bytes() const { return bytes_; }
    void reset();

    // Upper bound for one writer's bytes, so a runaway script fails instead of eating memory.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

private:
    std::string bytes_;
    std::vector<std::size_t> nestStarts_;
};

} // namespace pb
