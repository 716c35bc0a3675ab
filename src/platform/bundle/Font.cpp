/*
 * Checks the outline of a TrueType or OpenType file and finds its family name, without reading any
 * glyphs. decode picks the font, walks its table directory and hands the name table to
 * familyFromNameTable, which ranks the entries and turns the best one into UTF-8. Reads go through
 * FontBytes, where a position outside the file becomes an exception that names the asset. The
 * bytes themselves are kept unchanged in the Font.
 */
#include "platform/bundle/Font.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace bundle {

namespace {

// Big-endian reads that refuse to step outside the file.
class FontBytes {
public:
    // Holds a view and a reference, so the file's bytes and the asset name must stay in place
    // while this is used.
    FontBytes(std::string_view bytes, const std::string& asset) : bytes_(bytes), asset_(asset) {}

    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(byte(at) << 8 | byte(at + 1));
    }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        return static_cast<std::uint32_t>(byte(at)) << 24 | static_cast<std::uint32_t>(byte(at + 1)) << 16 |
               static_cast<std::uint32_t>(byte(at + 2)) << 8 | byte(at + 3);
    }
    void need(std::size_t at, std::size_t count) const {
        // Written as a subtraction because at + count could overflow; the first test keeps the
        // subtraction from going below zero. With 10 bytes, at 8 and count 2 pass, at 9 and count
        // 2 fail.
        if (at > bytes_.size() || count > bytes_.size() - at) fail("truncated at byte " + std::to_string(at));
    }
    std::string_view slice(std::size_t at, std::size_t count) const {
        need(at, count);
        return bytes_.substr(at, count);
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error("font " + asset_ + " does not decode: " + why);
    }

private:
    unsigned byte(std::size_t at) const { return static_cast<unsigned char>(bytes_[at]); }

    std::string_view bytes_;
    const std::string& asset_;
};

// Packs four characters in file order, so the result compares directly with u32: "name" gives
// 0x6E616D65.
constexpr std::uint32_t tag(const char (&t)[5]) {
    return static_cast<std::uint32_t>(t[0]) << 24 | static_cast<std::uint32_t>(t[1]) << 16 |
           static_cast<std::uint32_t>(t[2]) << 8 | static_cast<std::uint32_t>(t[3]);
}

// The first byte carries the length mark and the top bits, each following byte six more bits.
// U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Joins surrogate pairs: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A surrogate
// without its partner becomes U+FFFD, and an odd last byte is dropped.
std::string fromUtf16be(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
        std::uint32_t unit = static_cast<unsigned char>(raw[i]) << 8 | static_cast<unsigned char>(raw[i + 1]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < raw.size()) {
            const std::uint32_t low =
                static_cast<unsigned char>(raw[i + 2]) << 8 | static_cast<unsigned char>(raw[i + 3]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? 0xFFFD : unit);
    }
    return out;
}

// Mac Roman names: the ASCII half as it is, the rest as replacement characters.
std::string fromMacRoman(std::string_view raw) {
    std::string out;
    for (char c : raw) {
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
        } else {
            appendUtf8(out, 0xFFFD);
        }
    }
    return out;
}

// The family name (name id 1): Windows English first, then any Windows or Unicode entry, then Mac.
std::optional<std::string> familyFromNameTable(const FontBytes& font, std::size_t table, std::size_t length) {
    const std::size_t count = font.u16(table + 2);
    // String offsets in the records count from this place, not from the start of the table or the
    // file.
    const std::size_t strings = table + font.u16(table + 4);
    int bestRank = 0;
    std::string best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = table + 6 + i * 12;
        // A record that runs past the table ends the search but keeps the best name found so far.
        if (record + 12 > table + length) break;
        if (font.u16(record + 6) != 1) continue;
        const auto platform = font.u16(record);
        const auto language = font.u16(record + 4);
        const int rank = platform == 3 && language == 0x409 ? 4
                         : platform == 3                    ? 3
                         : platform == 0                    ? 2
                         : platform == 1                    ? 1
                                                            : 0;
        // Of entries with equal rank the first wins. Skipping here also means the text of a lower
        // entry is never read, so a bad offset in it does no harm.
        if (rank <= bestRank) continue;
        const auto raw = font.slice(strings + font.u16(record + 10), font.u16(record + 8));
        best = platform == 1 ? fromMacRoman(raw) : fromUtf16be(raw);
        bestRank = rank;
    }
    if (bestRank == 0 || best.empty()) return std::nullopt;
    return best;
}

// Cuts at the last dot only: "Sans.Bold.ttf" gives "Sans.Bold".
std::string stem(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::shared_ptr<Font> Font::decode(std::string name, std::string bundleName, std::string bytes) {
    const FontBytes font(bytes, name);
    std::size_t offset = 0;
    std::uint32_t version = font.u32(0);
    if (version == tag("ttcf")) {
        // A collection: the first font of it names the family.
        if (font.u32(8) == 0) font.fail("a font collection without fonts");
        // The directory of the first font starts at this offset, but the table positions inside it
        // still count from the start of the file, so they are used below without adding it.
        offset = font.u32(12);
        version = font.u32(offset);
    }
    if (version != 0x00010000u && version != tag("OTTO") && version != tag("true")) {
        font.fail("not a TrueType or OpenType file");
    }
    const std::size_t tables = font.u16(offset + 4);
    if (tables == 0) font.fail("no tables");
    std::optional<std::string> family;
    for (std::size_t i = 0; i < tables; ++i) {
        // A 12-byte header, then 16 bytes a table: in a plain font the second record begins at
        // byte 28.
        const std::size_t record = offset + 12 + i * 16;
        const std::size_t at = font.u32(record + 8);
        const std::size_t length = font.u32(record + 12);
        // Checked for every table, read here or not, so a file cut short is refused now rather
        // than by whoever draws with it.
        font.need(at, length);
        // The name table's own header takes 6 bytes; a shorter table counts as having no name.
        if (font.u32(record) == tag("name") && length >= 6) family = familyFromNameTable(font, at, length);
    }
    std::string familyName = family ? *family : stem(name);
    // The moves come last: font still refers to bytes and name until the loop and stem are done.
    return std::make_shared<Font>(std::move(name), std::move(bundleName), std::move(familyName), std::move(bytes));
}

} // namespace bundle
