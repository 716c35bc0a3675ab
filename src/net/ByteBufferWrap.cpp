/*
 * Binds ByteBuffer to Lua, using its methods directly where their types suit scripts and small
 * adapters where they do not. The adapters narrow numbers or change the form of byte data, then
 * call the matching method, so the direction, length and closed checks stay in ByteBuffer.
 */
#include "net/ByteBufferWrap.h"

#include <optional>

#include "net/ByteBuffer.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/RawBytes.h"

namespace net {

namespace {

using Bytes = std::vector<std::uint8_t>;

std::shared_ptr<ByteBuffer> writingBuffer() { return std::make_shared<ByteBuffer>(); }

// nil makes a writing buffer, as no argument does.
std::shared_ptr<ByteBuffer> bufferOver(std::optional<Bytes> data) {
    // An empty but present argument still makes a reading buffer, whose first read fails at the
    // end of data.
    return data ? std::make_shared<ByteBuffer>(std::move(*data)) : writingBuffer();
}

// Script numbers arrive truncated toward zero and held to the 32-bit range (the runtime's int
// conversion); the low 8, 16 or 32 bits are written.
void writeByte(ByteBuffer& b, std::int32_t v) { b.WriteByte(static_cast<std::uint8_t>(v)); }
// 70000 is written as 4464. A negative number does not come back as such, since ReadShort is
// unsigned: -1 is read as 65535.
void writeShort(ByteBuffer& b, std::int32_t v) { b.WriteShort(static_cast<std::uint16_t>(v)); }
// Narrowing loses precision, so 0.1 reads back as the nearest float, not as the same number.
void writeFloat(ByteBuffer& b, double v) { b.WriteFloat(static_cast<float>(v)); }
void writeBytes(ByteBuffer& b, Bytes v) { b.WriteBytes(v); }
void writeBuffer(ByteBuffer& b, Bytes v) {
    // The view carries its size, so zero bytes inside the data are kept.
    b.WriteBuffer(std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
}
// These bytes have not passed through ToValidUtf8, unlike those of ReadString, and are returned as
// RawBytes instead of a plain std::string.
lua::RawBytes readBuffer(ByteBuffer& b) { return {b.ReadBuffer()}; }

} // namespace

void ByteBufferWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<ByteBuffer>(binder, "ByteBuffer")
        .constructor(writingBuffer, bufferOver)
        .function("Close", &ByteBuffer::Close)
        .function("WriteByte", writeByte)
        .function("WriteInt", &ByteBuffer::WriteInt)
        .function("WriteShort", writeShort)
        .function("WriteLong", &ByteBuffer::WriteLong)
        .function("WriteFloat", writeFloat)
        .function("WriteDouble", &ByteBuffer::WriteDouble)
        .function("WriteString", [](ByteBuffer& b, std::string v) { b.WriteString(v); })
        .function("WriteBytes", writeBytes)
        .function("WriteBuffer", writeBuffer)
        .function("ReadByte", &ByteBuffer::ReadByte)
        .function("ReadInt", &ByteBuffer::ReadInt)
        .function("ReadShort", &ByteBuffer::ReadShort)
        .function("ReadLong", &ByteBuffer::ReadLong)
        .function("ReadFloat", &ByteBuffer::ReadFloat)
        .function("ReadDouble", &ByteBuffer::ReadDouble)
        .function("ReadString", &ByteBuffer::ReadString)
        .function("ReadBytes", &ByteBuffer::ReadBytes)
        .function("ReadBuffer", readBuffer)
        .function("ToBytes", &ByteBuffer::ToBytes)
        .function("Flush", &ByteBuffer::Flush);
}

} // namespace net
