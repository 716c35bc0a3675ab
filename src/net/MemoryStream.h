#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace net {

// A growable in-memory byte array with a length (bytes of content), a capacity (the array's size,
// which only grows) and a position. The storage of every network buffer and of ByteBuffer.
class MemoryStream {
public:
    explicit MemoryStream(std::size_t capacity = 0);
    // A stream over the given bytes: length and capacity are their size, position 0.
    explicit MemoryStream(std::vector<std::uint8_t> content);

    std::size_t Length() const { return m_iLength; }
    std::size_t Capacity() const { return m_Data.size(); }
    std::size_t Position() const { return m_iPosition; }

    // Bytes past the old length read as 0; a position beyond the new length moves back to it.
    void SetLength(std::size_t length);
    void Seek(std::size_t position) { m_iPosition = position; }
    // Copies at the position, extending the length when the write passes it.
    void Write(const std::uint8_t* data, std::size_t count);
    void Write(std::span<const std::uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
    // Copies up to `count` bytes from the position onward; returns how many were copied.
    std::size_t Read(std::uint8_t* out, std::size_t count);
    // Sets the content bytes (not the whole capacity) to 0.
    void Zero();
    // Grows the array to at least `capacity` bytes; length, position and content stay.
    void Reserve(std::size_t capacity) { EnsureCapacity(capacity); }

    // The whole underlying array (capacity bytes, the first Length() of them content), for socket calls.
    std::uint8_t* GetBuffer() { return m_Data.data(); }
    const std::uint8_t* GetBuffer() const { return m_Data.data(); }
    std::span<const std::uint8_t> Content() const { return {m_Data.data(), m_iLength}; }
    std::size_t Remaining() const { return m_iPosition < m_iLength ? m_iLength - m_iPosition : 0; }

private:
    void EnsureCapacity(std::size_t needed);

    std::vector<std::uint8_t> m_Data;
    std::size_t m_iLength = 0;
    std::size_t m_iPosition = 0;
};

} // namespace net
