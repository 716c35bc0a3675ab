#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lua {

class Binder;

// The object behind a byte array handle (System.ByteArray): arr.Length, arr[i] (from 0, values
// 0-255), arr:ToLuaString() (the bytes as a Lua string), System.ByteArray.New(n | string).
class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    int length() const { return static_cast<int>(bytes_.size()); }
    // Throws lua::Error for an index outside 0 .. length-1.
    int get(int index) const;
    void set(int index, int value);
    std::string toString() const { return "System.Byte[]"; }

    // Binds the class into the binder's current module.
    static void Register(Binder& binder);

private:
    void checkIndex(int index) const;
    std::vector<std::uint8_t> bytes_;
};

} // namespace lua
