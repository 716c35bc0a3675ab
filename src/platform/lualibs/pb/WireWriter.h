#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pb {

// Builds protobuf wire data by hand: varints, little-endian fixed-width values, length-delimited
// runs. insertLength turns the bytes written since an offset into a length-delimited run.
class WireWriter {
public:
    void varint(std::uint64_t value);
    void fixed32(std::uint32_t value);
    void fixed64(std::uint64_t value);
    // Throws std::length_error past kMaxBytes.
    void raw(std::string_view bytes);
    void lengthDelimited(std::string_view bytes);
    // Puts the length of the bytes after `offset` in front of them; false when the writer holds
    // fewer than `offset` bytes.
    bool insertLength(std::size_t offset);

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    // Back to `size` bytes (no more than it holds).
    void truncate(std::size_t size);
    void reset() { bytes_.clear(); }
    // Empties the writer and gives its memory back.
    void release() { std::string().swap(bytes_); }

    // Upper bound for one writer's bytes, so a runaway script fails instead of eating memory.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

private:
    std::string bytes_;
};

} // namespace pb
