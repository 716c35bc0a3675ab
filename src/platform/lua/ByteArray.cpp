#include "platform/lua/ByteArray.h"

#include <cmath>
#include <cstdio>

#include "platform/lua/ClassBinder.h"

namespace lua {

namespace {

// A number as Lua writes it ("1e+12" is written out whole as "1000000000000" up to 14 digits).
std::string numberText(double n) {
    if (std::isnan(n)) return "nan";
    char text[32];
    std::snprintf(text, sizeof text, "%.14g", n);
    return text;
}

// A fraction or NaN; an infinity counts as whole (and is out of every range).
bool isFraction(double n) { return std::isnan(n) || (std::isfinite(n) && n != std::trunc(n)); }

// `n` as a whole number from `low` to `high`; `what` names it in the error.
double wholeInRange(double n, double low, double high, const std::string& what, const std::string& range) {
    if (isFraction(n)) throw Error(what + " " + numberText(n) + " is not a whole number");
    if (!(n >= low && n <= high)) throw Error(what + " " + numberText(n) + " is out of range " + range);
    return n;
}

} // namespace

ByteArray ByteArray::ofLength(double length) {
    const double n = wholeInRange(length, 0, MaxLength, "System.ByteArray.New: size", "(0 to 2147483647)");
    return ByteArray(std::vector<std::uint8_t>(static_cast<std::size_t>(n)));
}

std::size_t ByteArray::checkIndex(double index) const {
    if (isFraction(index)) {
        throw Error("index " + numberText(index) + " of a byte array is not a whole number");
    }
    if (!(index >= 0 && index < static_cast<double>(bytes_.size()))) {
        throw Error("index " + numberText(index) + " is outside the byte array (length " + std::to_string(length()) +
                    ")");
    }
    return static_cast<std::size_t>(index);
}

int ByteArray::get(double index) const { return bytes_[checkIndex(index)]; }

void ByteArray::set(double index, double value) {
    const std::size_t at = checkIndex(index);
    bytes_[at] = static_cast<std::uint8_t>(wholeInRange(value, 0, 255, "byte value", "(0 to 255)"));
}

void ByteArray::Register(Binder& binder) {
    ClassBinder<ByteArray>(binder, "ByteArray")
        .constructor([](double length) { return ofLength(length); },
                     [](const RawBytes& text) {
                         return ByteArray(std::vector<std::uint8_t>(text.bytes.begin(), text.bytes.end()));
                     })
        .property("Length", &ByteArray::length)
        .function("ToLuaString",
                  [](const ByteArray& a) { return RawBytes{std::string(a.bytes_.begin(), a.bytes_.end())}; })
        .indexer(&ByteArray::get, &ByteArray::set);
}

} // namespace lua
