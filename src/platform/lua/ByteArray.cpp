#include "platform/lua/ByteArray.h"

#include "platform/lua/ClassBinder.h"

namespace lua {

void ByteArray::checkIndex(int index) const {
    if (index < 0 || index >= length()) {
        throw Error("index " + std::to_string(index) + " is outside the byte array (length " + std::to_string(length()) + ")");
    }
}

int ByteArray::get(int index) const {
    checkIndex(index);
    return bytes_[static_cast<std::size_t>(index)];
}

void ByteArray::set(int index, int value) {
    checkIndex(index);
    bytes_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value);
}

void ByteArray::Register(Binder& binder) {
    ClassBinder<ByteArray>(binder, "ByteArray")
        .constructor([](int length) { return std::make_shared<ByteArray>(std::vector<std::uint8_t>(static_cast<std::size_t>(length < 0 ? 0 : length))); },
                     [](const RawBytes& text) { return std::make_shared<ByteArray>(std::vector<std::uint8_t>(text.bytes.begin(), text.bytes.end())); })
        .property("Length", &ByteArray::length)
        .function("ToLuaString", [](const ByteArray& a) { return RawBytes{std::string(a.bytes_.begin(), a.bytes_.end())}; })
        .indexer(&ByteArray::get, &ByteArray::set);
}

} // namespace lua
