/*
 * Appends wire values to one string that is held to kMaxBytes. The fixed and varint writers build
 * their bytes in a small local array and pass them to raw(), which checks the limit before
 * appending. insertLength() adds bytes in the middle instead and so repeats that check itself.
 */
#include "platform/lualibs/pb/WireWriter.h"

#include <array>
#include <stdexcept>

namespace pb {

namespace {

// The bytes of a varint, written into `out`; returns how many there are (1 to 10).
std::size_t encodeVarint(std::uint64_t value, std::array<char, 10>& out) {
    std::size_t n = 0;
    while (value >= 0x80) {
        // The high bit says that more bytes follow: 300 becomes AC 02.
        out[n++] = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<char>(value);
    return n;
}

} // namespace

void WireWriter::raw(std::string_view bytes) {
    // Subtracting from the limit can't wrap, since size never passes kMaxBytes, whereas adding the
    // two sizes could.
    if (bytes.size() > kMaxBytes - bytes_.size()) throw std::length_error("buffer would grow past 1 GiB");
    bytes_.append(bytes);
}

void WireWriter::varint(std::uint64_t value) {
    std::array<char, 10> buf{};
    raw(std::string_view(buf.data(), encodeVarint(value, buf)));
}

void WireWriter::fixed32(std::uint32_t value) {
    std::array<char, 4> buf{};
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    raw(std::string_view(buf.data(), buf.size()));
}

void WireWriter::fixed64(std::uint64_t value) {
    std::array<char, 8> buf{};
    for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    raw(std::string_view(buf.data(), buf.size()));
}

void WireWriter::lengthDelimited(std::string_view bytes) {
    varint(bytes.size());
    raw(bytes);
}

bool WireWriter::insertLength(std::size_t offset) {
    if (offset > bytes_.size()) return false;
    std::array<char, 10> prefix{};
    // The length is taken before the insertion: with 5 bytes and offset 2 it is 3. An offset at
    // the very end inserts a single 0, an empty run.
    const std::size_t n = encodeVarint(bytes_.size() - offset, prefix);
    if (n > kMaxBytes - bytes_.size()) throw std::length_error("buffer would grow past 1 GiB");
    bytes_.insert(offset, prefix.data(), n);
    return true;
}

void WireWriter::truncate(std::size_t size) {
    // The test matters because resize() to a larger size would append zero bytes.
    if (size < bytes_.size()) bytes_.resize(size);
}

} // namespace pb
