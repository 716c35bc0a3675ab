/*
 * Encodes and decodes packet fields over one owned MemoryStream. Number writers shift a value into
 * a local byte array and hand it to the stream obtained from Writable; number readers go through
 * ReadExactly, which checks direction and length first. A null stream marks a closed buffer, and
 * the two flags, set by the constructors and dropped by Close, decide the direction. Counted reads
 * are strict about the count field but accept a shorter body. Text passes through ToValidUtf8 in
 * both directions.
 */
#include "net/ByteBuffer.h"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace net {

using net::MemoryStream;

namespace {

// Never returns, so callers may use the stream or the count right after their check.
[[noreturn]] void Fail(const char* operation, const std::string& why) {
    throw std::runtime_error(std::string("ByteBuffer.") + operation + ": " + why);
}

// Scans the UTF-8 sequence starting at `at`: its length and whether it is valid. A malformed
// sequence's length is its longest valid-looking start (at least one byte), replaced as one unit.
struct Utf8Scan {
    std::size_t length;
    bool valid;
};

// Needs at least one byte at `at`. For E2 82 at the end of the text the result is length 2,
// invalid, so both bytes become one replacement. For ED A0 80 the second byte is above 9F, so the
// result is length 1, and the two bytes after it are then scanned as bad leads of their own.
Utf8Scan ScanSequence(const unsigned char* at, std::size_t left) {
    const unsigned char lead = at[0];
    if (lead < 0x80) return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // A second byte below 90 would encode a value under U+10000, which fits in three bytes.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        // Stray continuation bytes (80 to BF), C0, C1 and leads from F5 up are replaced one by
        // one.
        return {1, false};
    }
    // The length test must come first: at[1] may lie past the end of the text.
    if (left < 2 || at[1] < low || at[1] > high) return {1, false};
    for (std::size_t i = 2; i < length; ++i) {
        if (i >= left || (at[i] & 0xC0) != 0x80) return {i, false};
    }
    return {length, true};
}

} // namespace

ByteBuffer::ByteBuffer() : stream(std::make_unique<MemoryStream>()), m_bWriter(true) {}

ByteBuffer::ByteBuffer(std::vector<std::uint8_t> data)
    : stream(std::make_unique<MemoryStream>(std::move(data))), m_bReader(true) {}

ByteBuffer ByteBuffer::FromString(std::string_view data) {
    return ByteBuffer(std::vector<std::uint8_t>(data.begin(), data.end()));
}

// Dropping the stream is what marks the buffer closed; a second call changes nothing. IsReading is
// false afterwards.
void ByteBuffer::Close() {
    stream.reset();
    m_bWriter = false;
    m_bReader = false;
}

// ---- state checks ----

const MemoryStream& ByteBuffer::Usable(const char* operation) const {
    // Tested before the direction flags, so a closed buffer is reported as closed and not as made
    // for the other direction.
    if (!stream) Fail(operation, "the buffer is closed");
    return *stream;
}

MemoryStream& ByteBuffer::Writable(const char* operation) {
    Usable(operation);
    if (!m_bWriter) Fail(operation, "the buffer was made for reading");
    return *stream;
}

MemoryStream& ByteBuffer::Readable(const char* operation) {
    Usable(operation);
    if (!m_bReader) Fail(operation, "the buffer was made for writing");
    return *stream;
}

// ---- writing ----

template <class T>
void ByteBuffer::WriteLittleEndian(const char* operation, T v) {
    using U = std::make_unsigned_t<T>;
    // Shifting is done on the unsigned type so that negative values keep their two's complement
    // bits: the 32-bit value -2 leaves as FE FF FF FF, and the 16-bit value 0x1234 as 34 12.
    auto bits = static_cast<U>(v);
    std::uint8_t bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
        bits = static_cast<U>(bits >> 8);
    }
    Writable(operation).Write(bytes, sizeof(T));
}

void ByteBuffer::WriteByte(std::uint8_t v) { Writable("WriteByte").Write(&v, 1); }
void ByteBuffer::WriteShort(std::uint16_t v) { WriteLittleEndian("WriteShort", v); }
void ByteBuffer::WriteInt(std::int32_t v) { WriteLittleEndian("WriteInt", v); }
void ByteBuffer::WriteLong(std::int64_t v) { WriteLittleEndian("WriteLong", v); }

// Floats leave in the reverse of the machine's little-endian order: most significant byte first.
// Floating-point values travel as their IEEE 754 bytes, most significant first.
template <class F>
void ByteBuffer::WriteBigEndianFloat(const char* operation, F v) {
    using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    Bits bits = std::bit_cast<Bits>(v);
    std::uint8_t bytes[sizeof(F)];
    // The lowest bits go to the last byte: 1.0f has the bits 3F800000 and leaves as 3F 80 00 00.
    // The index is signed so that the loop can end below zero.
    for (int i = static_cast<int>(sizeof(F)) - 1; i >= 0; --i, bits >>= 8)
        bytes[i] = static_cast<std::uint8_t>(bits & 0xFF);
    Writable(operation).Write(bytes, sizeof(F));
}

void ByteBuffer::WriteFloat(float v) { WriteBigEndianFloat("WriteFloat", v); }

void ByteBuffer::WriteDouble(double v) { WriteBigEndianFloat("WriteDouble", v); }

void ByteBuffer::WriteString(std::string_view v) {
    // Checked before any conversion, so misuse is reported ahead of a text that is too long.
    MemoryStream& out = Writable("WriteString");
    const std::string utf8 = ToValidUtf8(v);
    // Measured after the conversion, which can lengthen the text: 21846 malformed single bytes
    // become 65538 bytes and fail, although the input was far below the limit. Nothing has been
    // written at this point, so a failure leaves the content as it was.
    if (utf8.size() > MAX_STRING_BYTES) {
        // A count that wraps would make the reader mis-frame everything after the text.
        Fail("WriteString", "a text of " + std::to_string(utf8.size()) +
                                " UTF-8 bytes does not fit its 16-bit count (at most " +
                                std::to_string(MAX_STRING_BYTES) + ")");
    }
    // The count is in bytes, not characters: a two-byte letter such as U+00E9 counts as 2.
    WriteLittleEndian("WriteString", static_cast<std::uint16_t>(utf8.size()));
    out.Write(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size());
}

// Only the bytes themselves are written. ReadBytes and ReadBuffer expect a count in front, which a
// caller has to write first with WriteInt.
void ByteBuffer::WriteBytes(std::span<const std::uint8_t> v) { Writable("WriteBytes").Write(v); }

void ByteBuffer::WriteBuffer(std::string_view strBuffer) {
    Writable("WriteBuffer").Write(reinterpret_cast<const std::uint8_t*>(strBuffer.data()), strBuffer.size());
}

// ---- reading ----

void ByteBuffer::ReadExactly(const char* operation, std::uint8_t* out, std::size_t count) {
    MemoryStream& in = Readable(operation);
    // Checked before anything is copied, so a value is read whole or not at all.
    if (in.Remaining() < count) {
        Fail(operation,
             "end of data (" + std::to_string(count) + " bytes needed, " + std::to_string(in.Remaining()) + " left)");
    }
    in.Read(out, count);
}

template <class T>
T ByteBuffer::ReadLittleEndian(const char* operation) {
    std::uint8_t bytes[sizeof(T)];
    ReadExactly(operation, bytes, sizeof(T));
    std::make_unsigned_t<T> bits = 0;
    // Starts from the last byte, the most significant one: 34 12 gives 0x12, then 0x1234. The test
    // `i-- > 0` lets an unsigned index reach 0 without wrapping.
    for (std::size_t i = sizeof(T); i-- > 0;) bits = static_cast<decltype(bits)>((bits << 8) | bytes[i]);
    return static_cast<T>(bits);
}

std::uint8_t ByteBuffer::ReadByte() {
    std::uint8_t v = 0;
    ReadExactly("ReadByte", &v, 1);
    return v;
}
std::uint16_t ByteBuffer::ReadShort() { return ReadLittleEndian<std::uint16_t>("ReadShort"); }
std::int32_t ByteBuffer::ReadInt() { return ReadLittleEndian<std::int32_t>("ReadInt"); }
std::int64_t ByteBuffer::ReadLong() { return ReadLittleEndian<std::int64_t>("ReadLong"); }

template <class F>
F ByteBuffer::ReadBigEndianFloat(const char* operation) {
    using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    std::uint8_t bytes[sizeof(F)];
    ReadExactly(operation, bytes, sizeof(F));
    Bits bits = 0;
    // The first byte ends up highest, undoing WriteBigEndianFloat: 3F 80 00 00 gives 3F800000,
    // which is 1.0f.
    for (std::uint8_t b : bytes) bits = static_cast<Bits>((bits << 8) | b);
    return std::bit_cast<F>(bits);
}

float ByteBuffer::ReadFloat() { return ReadBigEndianFloat<float>("ReadFloat"); }

double ByteBuffer::ReadDouble() { return ReadBigEndianFloat<double>("ReadDouble"); }

std::string ByteBuffer::ReadString() {
    const std::uint16_t count = ReadLittleEndian<std::uint16_t>("ReadString");
    // Reading the count has already checked that the buffer is open and made for reading.
    MemoryStream& in = *stream;
    // A count of 10 with 4 bytes left gives a 4-byte text. If that cuts a character in two, the
    // conversion below replaces the partial sequence.
    std::string bytes(std::min<std::size_t>(count, in.Remaining()), '\0');
    in.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    return ToValidUtf8(bytes);
}

std::vector<std::uint8_t> ByteBuffer::ReadCounted(const char* operation) {
    const std::int32_t count = ReadLittleEndian<std::int32_t>(operation);
    // Must precede the cast to size_t, which would turn -1 into a huge count. The count field has
    // been consumed by then.
    if (count < 0) Fail(operation, "negative count " + std::to_string(count));
    MemoryStream& in = *stream;
    // Limiting the size before allocating keeps a huge count from claiming memory: a count of
    // 2000000000 with 3 bytes left allocates 3 bytes.
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(static_cast<std::size_t>(count), in.Remaining()));
    in.Read(bytes.data(), bytes.size());
    return bytes;
}

std::vector<std::uint8_t> ByteBuffer::ReadBytes() { return ReadCounted("ReadBytes"); }

std::string ByteBuffer::ReadBuffer() {
    const std::vector<std::uint8_t> bytes = ReadCounted("ReadBuffer");
    return std::string(bytes.begin(), bytes.end());
}

// ---- whole content ----

std::vector<std::uint8_t> ByteBuffer::ToBytes() const {
    const MemoryStream& content = Usable("ToBytes");
    // Writable cannot be called from a const method, so its direction check is repeated here.
    if (!m_bWriter) Fail("ToBytes", "the buffer was made for reading");
    const auto bytes = content.Content();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The writer holds nothing back, so there is nothing to push out; only the misuse checks remain.
void ByteBuffer::Flush() { Writable("Flush"); }

// ---- conversions ----

std::int32_t ByteBuffer::TruncateToInt32(double v) {
    // NaN fails both comparisons below and would reach the cast, whose result is undefined for it.
    if (std::isnan(v)) return 0;
    // Both bounds are exact as doubles and are handled before the cast, which is undefined out of
    // range. 3e9 gives 2147483647, and -1.9 passes both tests and gives -1.
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(v));
}

std::string ByteBuffer::ToValidUtf8(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        // The scanned length is at least 1, so the loop always advances.
        const Utf8Scan scan = ScanSequence(at + i, bytes.size() - i);
        if (scan.valid) {
            out.append(bytes.substr(i, scan.length));
        } else {
            // These are the three UTF-8 bytes of U+FFFD, so the output may outgrow the reserved
            // size: 61 FF 62 becomes 61 EF BF BD 62.
            out.append("\xEF\xBF\xBD");
        }
        i += scan.length;
    }
    return out;
}

} // namespace net
