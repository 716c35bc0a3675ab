#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lua {

class Binder;

// The object behind a byte array handle (System.ByteArray): arr.Length, arr[i] (from 0, values
// 0-255), arr:ToLuaString() (the bytes as a Lua string), System.ByteArray.New(n | string).
// Sizes, indexes and values come from Lua as numbers and are taken only when they are whole and
// in range; anything else raises lua::Error rather than being clamped or wrapped.
class ByteArray {
public:
    static constexpr double MaxLength = 2147483647;  // Length is a 32-bit count

    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // An array of `length` zero bytes.
    static ByteArray ofLength(double length);

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    int length() const { return static_cast<int>(bytes_.size()); }
    // Throws lua::Error for an index outside 0 .. length-1 and for a value outside 0-255.
    int get(double index) const;
    void set(double index, double value);
    std::string toString() const { return "System.Byte[]"; }

    // Binds the class into the binder's current module.
    static void Register(Binder& binder);

private:
    std::size_t checkIndex(double index) const;
    std::vector<std::uint8_t> bytes_;
};

} // namespace lua
