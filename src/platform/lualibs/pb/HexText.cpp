/*
 * Converts between bytes and readable hex text. Decoding pairs up digits and ignores whitespace,
 * so it accepts more layouts than encoding produces.
 */
#include "platform/lualibs/pb/HexText.h"

namespace pb {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::string HexText::encode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (!out.empty()) out += ' ';
        // Where char is signed, a byte such as 0xFF would shift to a negative index without the
        // cast.
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return out;
}

std::optional<std::string> HexText::decode(std::string_view text, std::size_t& bad) {
    std::string out;
    // The first digit of a pair waits here; -1 means none is waiting. Whitespace leaves it alone,
    // so "0 A" reads as the byte 10, like "0A".
    int high = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        const int digit = hexDigit(c);
        if (digit < 0) {
            bad = i + 1;
            return std::nullopt;
        }
        if (high < 0) {
            high = digit;
        } else {
            out += static_cast<char>(high * 16 + digit);
            high = -1;
        }
    }
    if (high >= 0) {
        // Places count from 1, so 0 is free to mean a missing last digit.
        bad = 0;
        return std::nullopt;
    }
    return out;
}

} // namespace pb
