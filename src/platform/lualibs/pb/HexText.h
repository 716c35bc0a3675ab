#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pb {

// Bytes as hex text for people: "0A 03 61", upper case, one blank between bytes.
class HexText {
public:
    static std::string encode(std::string_view bytes);
    // Reads what encode writes; blanks anywhere are skipped. Nothing when a character is no hex
    // digit (its 1-based place in `bad`) or the digits are odd in number (`bad` is 0).
    static std::optional<std::string> decode(std::string_view text, std::size_t& bad);
};

} // namespace pb
