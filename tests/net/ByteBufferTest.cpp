#include "net/ByteBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

namespace net {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives two lower-case digits per byte without separators, the same form as Python's bytes.hex(),
// so the texts can be compared directly. For example 0x0A becomes "0a".
std::string hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Takes ints so that the tests can list byte values without casts; each value keeps its low eight
// bits.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// Runs a Python program and returns its standard output, one result per line.
std::vector<std::string> runPython(const std::string& program) {
    // The shell receives the program inside single quotes, so the program itself must not contain
    // one. The callers use double quotes for Python strings.
    const std::string command = "/usr/bin/python3 -c '" + program + "'";
    // The deleter is pclose, so the pipe is closed and the child waited for on each way out. A
    // script that fails shows up only as missing lines, which is why callers check the line count
    // before indexing.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("cannot run python3");
    std::string out;
    std::array<char, 4096> chunk{};
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) out.append(chunk.data(), n);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One value written by ByteBuffer and by Python's struct module with the format that the wire
// format names (little-endian integers, big-endian floats).
struct EncodingCase {
    // Format and value are pasted into the program as Python source, so the value must be a valid
    // Python literal for the same number that the write function passes.
    std::string pythonFormat;
    std::string pythonValue;
    std::function<void(ByteBuffer&)> write;
};

// Covers the limits of the integer widths as well as ordinary values. The largest float is spelled
// with 17 digits so that Python packs exactly the same four bytes.
std::vector<EncodingCase> encodingCases() {
    return {
        {"<B", "0", [](ByteBuffer& b) { b.WriteByte(0); }},
        {"<B", "255", [](ByteBuffer& b) { b.WriteByte(255); }},
        {"<H", "6", [](ByteBuffer& b) { b.WriteShort(6); }},
        {"<H", "65535", [](ByteBuffer& b) { b.WriteShort(65535); }},
        {"<i", "1", [](ByteBuffer& b) { b.WriteInt(1); }},
        {"<i", "-2", [](ByteBuffer& b) { b.WriteInt(-2); }},
        {"<i", "2147483647", [](ByteBuffer& b) { b.WriteInt(std::numeric_limits<std::int32_t>::max()); }},
        {"<i", "-2147483648", [](ByteBuffer& b) { b.WriteInt(std::numeric_limits<std::int32_t>::min()); }},
        {"<q", "1234567890123456789", [](ByteBuffer& b) { b.WriteLong(1234567890123456789LL); }},
        {"<q", "-9223372036854775808", [](ByteBuffer& b) { b.WriteLong(std::numeric_limits<std::int64_t>::min()); }},
        {">f", "1.0", [](ByteBuffer& b) { b.WriteFloat(1.0f); }},
        {">f", "-0.15625", [](ByteBuffer& b) { b.WriteFloat(-0.15625f); }},
        {">f", "3.4028234663852886e38", [](ByteBuffer& b) { b.WriteFloat(std::numeric_limits<float>::max()); }},
        {">d", "1.0", [](ByteBuffer& b) { b.WriteDouble(1.0); }},
        {">d", "3.141592653589793", [](ByteBuffer& b) { b.WriteDouble(3.141592653589793); }},
        {">d", "-1e-300", [](ByteBuffer& b) { b.WriteDouble(-1e-300); }},
    };
}

// Passes when the operation throws a runtime_error whose text contains the given part. Another
// exception type is not caught here and fails the test by itself.
void expectFailure(const std::function<void()>& operation, const std::string& part) {
    try {
        operation();
        ADD_FAILURE() << "expected a failure mentioning \"" << part << "\"";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
    }
}

} // namespace

// ---- encodings ----

TEST(ByteBufferTest, EncodingsMatchPythonStruct) {
    const auto cases = encodingCases();
    std::string program = "import struct\n";
    for (const auto& c : cases)
        program += "print(struct.pack(\"" + c.pythonFormat + "\", " + c.pythonValue + ").hex())\n";
    const auto expected = runPython(program);
    ASSERT_EQ(expected.size(), cases.size()) << "python3 did not answer every case";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ByteBuffer buffer;
        cases[i].write(buffer);
        EXPECT_EQ(hex(buffer.ToBytes()), expected[i]) << cases[i].pythonFormat << " " << cases[i].pythonValue;
    }
}

TEST(ByteBufferTest, ReadsDecodeWhatPythonStructPacked) {
    const auto expected = runPython(
        "import struct\n"
        "print(struct.pack(\"<BHiq\", 200, 65535, -123456, -5).hex())\n"
        "print(struct.pack(\">fd\", 2.5, -1.25).hex())\n");
    ASSERT_EQ(expected.size(), 2u);
    auto fromHex = [](const std::string& text) {
        Bytes out;
        for (std::size_t i = 0; i + 1 < text.size(); i += 2)
            out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        return out;
    };
    ByteBuffer ints(fromHex(expected[0]));
    EXPECT_EQ(ints.ReadByte(), 200);
    EXPECT_EQ(ints.ReadShort(), 65535) << "ReadShort is unsigned";
    EXPECT_EQ(ints.ReadInt(), -123456);
    EXPECT_EQ(ints.ReadLong(), -5);
    ByteBuffer floats(fromHex(expected[1]));
    EXPECT_EQ(floats.ReadFloat(), 2.5f);
    EXPECT_EQ(floats.ReadDouble(), -1.25);
}

// Both shorts are little-endian. The string adds a two-byte count, 02 00, in front of its two
// bytes and no terminator after them.
TEST(ByteBufferTest, ShortsAndStringWriteTheDocumentedBytes) {
    ByteBuffer buffer;
    buffer.WriteShort(6);
    buffer.WriteShort(5);
    buffer.WriteString("AB");
    EXPECT_EQ(buffer.ToBytes(), bytes({0x06, 0x00, 0x05, 0x00, 0x02, 0x00, 0x41, 0x42}));
}

// The count is in bytes, not characters: "a" followed by a two-byte character also counts 3. An
// empty string still writes its count.
TEST(ByteBufferTest, StringsCountUtf8BytesAndRoundTrip) {
    struct Case {
        std::string text;
        Bytes written;
    } cases[] = {
        {"", bytes({0x00, 0x00})},
        {"\xE4\xB8\xAD", bytes({0x03, 0x00, 0xE4, 0xB8, 0xAD})},  // one three-byte character counts 3
        {"a\xC3\xA9", bytes({0x03, 0x00, 0x61, 0xC3, 0xA9})},
    };
    for (const Case& c : cases) {
        ByteBuffer writer;
        writer.WriteString(c.text);
        EXPECT_EQ(writer.ToBytes(), c.written);
        ByteBuffer reader(c.written);
        EXPECT_EQ(reader.ReadString(), c.text);
    }
}

// Each malformed sequence read from a packet reaches the scripts as U+FFFD (EF BF BD): a byte that
// cannot start a sequence, or the longest start of one that breaks off, is one replacement.
TEST(ByteBufferTest, MalformedUtf8BecomesReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        Bytes text;
        std::string read;
    } cases[] = {
        {"a lone FF and a cut-off sequence", {0x41, 0xFF, 0xE4, 0xB8}, "A" + r + r},
        {"overlong NUL from the lead byte C0", {0xC0, 0x80}, r + r},
        {"overlong from the lead byte C1", {0xC1, 0xBF, 0x41}, r + r + "A"},
        {"the lowest two-byte character", {0xC2, 0x80}, "\xC2\x80"},
        {"overlong three-byte form", {0xE0, 0x80, 0x80}, r + r + r},
        {"the lowest three-byte character", {0xE0, 0xA0, 0x80}, "\xE0\xA0\x80"},
        {"a surrogate", {0xED, 0xA0, 0x80}, r + r + r},
        {"overlong four-byte form", {0xF0, 0x8F, 0xBF, 0xBF}, r + r + r + r},
        {"beyond U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, r + r + r + r},
        {"the highest character", {0xF4, 0x8F, 0xBF, 0xBF}, "\xF4\x8F\xBF\xBF"},
        {"a lead byte F5", {0xF5, 0x80, 0x80, 0x80}, r + r + r + r},
        {"a lone continuation byte", {0x80}, r},
        {"a three-byte start broken off by a letter", {0xE4, 0xB8, 0x41}, r + "A"},
    };
    for (const auto& c : cases) {
        Bytes packet{static_cast<std::uint8_t>(c.text.size()), 0x00};
        packet.insert(packet.end(), c.text.begin(), c.text.end());
        ByteBuffer reader(packet);
        EXPECT_EQ(reader.ReadString(), c.read) << c.what;
    }
}

TEST(ByteBufferTest, StringOfTheLargestCountIsWrittenAndOneByteMoreFails) {
    ByteBuffer buffer;
    // 65535 is the most a 16-bit count can hold: two count bytes of FF plus the text make 65537.
    buffer.WriteString(std::string(65535, 'x'));
    const Bytes out = buffer.ToBytes();
    EXPECT_EQ(out.size(), 65537u);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xFF);
    // The length has to be checked before the count is written, or a refused string would leave
    // two stray bytes behind.
    expectFailure([&] { buffer.WriteString(std::string(65536, 'x')); }, "16-bit count");
    EXPECT_EQ(buffer.ToBytes().size(), 65537u) << "a refused text writes nothing";
}

TEST(ByteBufferTest, CountedReadsStopAtTheEndOfData) {
    // A count of 5 with two bytes left yields those two without an error. Only fixed-size reads
    // fail when data runs short.
    ByteBuffer runs(bytes({0x05, 0x00, 0x00, 0x00, 0x41, 0x42}));
    EXPECT_EQ(runs.ReadBytes(), bytes({0x41, 0x42}));
    // Here the count is smaller than the data, so the read must stop after two bytes and leave 43
    // for the next one.
    ByteBuffer asString(bytes({0x02, 0x00, 0x00, 0x00, 0x41, 0x42, 0x43}));
    EXPECT_EQ(asString.ReadBuffer(), "AB");
    EXPECT_EQ(asString.ReadByte(), 0x43);
    // ReadString follows the same rule with its 16-bit count: nine bytes claimed, one present.
    ByteBuffer text(bytes({0x09, 0x00, 0x41}));
    EXPECT_EQ(text.ReadString(), "A");
}

TEST(ByteBufferTest, ReadsInOrderThenFailAtTheEnd) {
    ByteBuffer reader(bytes({0x01, 0x00, 0x00, 0x00, 0x41}));
    EXPECT_EQ(reader.ReadInt(), 1);
    EXPECT_EQ(reader.ReadByte(), 65);
    expectFailure([&] { reader.ReadByte(); }, "end of data");
}

TEST(ByteBufferTest, ToBytesIsACopyOfTheWholeContent) {
    ByteBuffer buffer;
    buffer.WriteInt(1);
    const Bytes first = buffer.ToBytes();
    EXPECT_EQ(buffer.ToBytes(), first);
    // ToBytes does not end the writing; later bytes are appended and appear in the next copy.
    buffer.WriteByte(9);
    EXPECT_EQ(buffer.ToBytes(), bytes({0x01, 0x00, 0x00, 0x00, 0x09}));
    buffer.Flush();
    EXPECT_EQ(buffer.ToBytes().size(), 5u);
}

// These writers are not the mirror image of ReadBytes and ReadBuffer, which expect a 32-bit count
// first. Code that wants its data read back that way has to write the count itself.
TEST(ByteBufferTest, WriteBytesAndWriteBufferAddNoCount) {
    ByteBuffer buffer;
    buffer.WriteBytes(bytes({1, 2}));
    buffer.WriteBuffer("AB");
    EXPECT_EQ(buffer.ToBytes(), bytes({1, 2, 0x41, 0x42}));
}

// ---- misuse ----

TEST(ByteBufferTest, MisuseFailsWithClearText) {
    struct Case {
        const char* name;
        std::function<void()> operation;
        std::string message;
    };
    const Case cases[] = {
        {"write on a reading buffer", [] { ByteBuffer(bytes({1})).WriteInt(1); },
         "ByteBuffer.WriteInt: the buffer was made for reading"},
        {"read on a writing buffer", [] { ByteBuffer().ReadInt(); },
         "ByteBuffer.ReadInt: the buffer was made for writing"},
        {"ToBytes on a reading buffer", [] { ByteBuffer(bytes({1})).ToBytes(); },
         "ByteBuffer.ToBytes: the buffer was made for reading"},
        {"Flush on a reading buffer", [] { ByteBuffer(bytes({1})).Flush(); }, "ByteBuffer.Flush"},
        {"read past the end",
         [] {
             ByteBuffer(bytes({1, 2, 3})).ReadInt();
         },
         "ByteBuffer.ReadInt: end of data (4 bytes needed, 3 left)"},
        {"negative count",
         [] {
             ByteBuffer(bytes({0xFF, 0xFF, 0xFF, 0xFF, 1})).ReadBytes();
         },
         "ByteBuffer.ReadBytes: negative count -1"},
        {"negative count as string",
         [] {
             ByteBuffer(bytes({0xFE, 0xFF, 0xFF, 0xFF})).ReadBuffer();
         },
         "negative count -2"},
        {"write after Close",
         [] {
             ByteBuffer b;
             b.Close();
             b.WriteByte(1);
         },
         "ByteBuffer.WriteByte: the buffer is closed"},
        {"read after Close",
         [] {
             ByteBuffer b(bytes({1}));
             b.Close();
             b.ReadByte();
         },
         "ByteBuffer.ReadByte: the buffer is closed"},
        {"ToBytes after Close",
         [] {
             ByteBuffer b;
             b.Close();
             b.ToBytes();
         },
         "ByteBuffer.ToBytes: the buffer is closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFailure(c.operation, c.message);
    }
}

// ---- script numbers ----

TEST(ByteBufferTest, ScriptNumbersTruncateTowardZeroWithinTheInt32Range) {
    // Values outside the range stick to the nearest limit instead of wrapping, so 3e9 gives
    // 2147483647, and NaN gives 0. The minimum is written as a subtraction because 2147483648 does
    // not fit in an int.
    const std::pair<double, std::int32_t> cases[] = {
        {1.9, 1}, {-1.9, -1}, {0.0, 0}, {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {std::nan(""), 0}, {-1.0, -1},
    };
    for (auto [in, out] : cases) EXPECT_EQ(ByteBuffer::TruncateToInt32(in), out) << in;
    ByteBuffer buffer;
    // -1 becomes FFFF as a short. 257.7 is cut to 257, which is 0x101, and the byte keeps 01.
    buffer.WriteShort(static_cast<std::uint16_t>(ByteBuffer::TruncateToInt32(-1.0)));
    buffer.WriteByte(static_cast<std::uint8_t>(ByteBuffer::TruncateToInt32(257.7)));
    EXPECT_EQ(buffer.ToBytes(), bytes({0xFF, 0xFF, 0x01})) << "the low bits of the truncated number are written";
}

} // namespace net
