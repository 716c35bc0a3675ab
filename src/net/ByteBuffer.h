#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/MemoryStream.h"

namespace net {

// The scripts' writer and reader of packet bytes. A buffer is made empty, for writing, or over
// given bytes, for reading, and stays so. Integers are little-endian; floating-point values are
// big-endian IEEE 754; texts are UTF-8 with an unsigned 16-bit count; byte runs are written
// without a count and read with a signed 32-bit count.
//
// Every misuse (a write on a reading buffer, a read on a writing buffer, reading past the end, a
// negative count, any use after Close, a text too long for its count) throws std::runtime_error
// naming the operation; through the bindings it becomes a Lua error.
class ByteBuffer {
public:
    static constexpr std::size_t MAX_STRING_BYTES = 65535;

    // A writing buffer.
    ByteBuffer();
    // A reading buffer over `data` (taken over, not copied).
    explicit ByteBuffer(std::vector<std::uint8_t> data);
    // A reading buffer over a copy of `data`.
    static ByteBuffer FromString(std::string_view data);

    // Closes the buffer; every later operation fails.
    void Close();

    void WriteByte(std::uint8_t v);
    void WriteShort(std::uint16_t v);
    void WriteInt(std::int32_t v);
    void WriteLong(std::int64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // Fails for a text of 65536 or more UTF-8 bytes, whose count would not fit.
    void WriteString(std::string_view v);
    void WriteBytes(std::span<const std::uint8_t> v);
    void WriteBuffer(std::string_view strBuffer);

    std::uint8_t ReadByte();
    std::uint16_t ReadShort();
    std::int32_t ReadInt();
    std::int64_t ReadLong();
    float ReadFloat();
    double ReadDouble();
    // A count larger than the bytes left yields only the bytes that remain.
    std::string ReadString();
    std::vector<std::uint8_t> ReadBytes();
    std::string ReadBuffer();

    // A copy of the whole content, however much has been read or written; the buffer is unchanged.
    std::vector<std::uint8_t> ToBytes() const;
    void Flush();

    bool IsReading() const { return m_bReader; }
    bool IsClosed() const { return !stream; }

    // The scripts' numbers for WriteByte, WriteShort and WriteInt: truncated toward zero, values
    // beyond the signed 32-bit range become its nearest bound, NaN becomes 0.
    static std::int32_t TruncateToInt32(double v);
    // Valid UTF-8 passes unchanged; each malformed sequence becomes U+FFFD.
    static std::string ToValidUtf8(std::string_view bytes);

private:
    net::MemoryStream& Writable(const char* operation);
    net::MemoryStream& Readable(const char* operation);
    const net::MemoryStream& Usable(const char* operation) const;
    void ReadExactly(const char* operation, std::uint8_t* out, std::size_t count);
    std::vector<std::uint8_t> ReadCounted(const char* operation);
    template <class T>
    void WriteLittleEndian(const char* operation, T v);
    template <class T>
    T ReadLittleEndian(const char* operation);
    template <class F>
    F ReadBigEndianFloat(const char* operation);
    template <class F>
    void WriteBigEndianFloat(const char* operation, F v);

    std::unique_ptr<net::MemoryStream> stream;
    bool m_bWriter = false;
    bool m_bReader = false;
};

} // namespace net
