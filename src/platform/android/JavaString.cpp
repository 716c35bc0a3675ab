/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, then wraps the result for JNI.
 * Going to Java, decodeOne reads and validates a code point, which is written as one unit or a
 * surrogate pair; coming back, pairs are joined and appendUtf8 writes the bytes. Malformed input
 * never fails a conversion: it is replaced and reading goes on.
 */
#include "platform/android/JavaString.h"

#include <cstdint>
#include <stdexcept>

#include "platform/android/JavaError.h"

namespace android {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ---- UTF-8 decoding ----

// Length of the sequence a lead byte starts, with the smallest code point it may encode;
// 0 for bytes that cannot start one.
struct Lead {
    int length;
    // Guards against overlong forms: a value below this would have fitted a shorter sequence.
    char32_t minimum;
    char32_t bits;
};

// For example, 0xE2 starts three bytes and contributes the bits 0x2. Continuation bytes (0x80 to
// 0xBF) and 0xF8 upwards get length 0.
Lead leadOf(unsigned char b) {
    if (b < 0x80) return {1, 0, b};
    if ((b & 0xE0) == 0xC0) return {2, 0x80, static_cast<char32_t>(b & 0x1F)};
    if ((b & 0xF0) == 0xE0) return {3, 0x800, static_cast<char32_t>(b & 0x0F)};
    if ((b & 0xF8) == 0xF0) return {4, 0x10000, static_cast<char32_t>(b & 0x07)};
    return {0, 0, 0};
}

// Decodes one code point at pos and moves past it; a broken sequence yields U+FFFD and skips one byte.
char32_t decodeOne(std::string_view s, std::size_t& pos) {
    const Lead lead = leadOf(static_cast<unsigned char>(s[pos]));
    // A sequence cut off by the end of the text is refused before any byte past the end is read.
    if (lead.length == 0 || pos + lead.length > s.size()) {
        ++pos;
        return kReplacement;
    }
    char32_t cp = lead.bits;
    for (int i = 1; i < lead.length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD and then "A".
            ++pos;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // C0 80, the zero of modified UTF-8, decodes to 0, which is below 0x80, so it ends up as two
    // replacement characters.
    const bool overlong = cp < lead.minimum;
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) {
        ++pos;
        return kReplacement;
    }
    pos += lead.length;
    return cp;
}

// Expects a code point up to 0x10FFFF that is no surrogate; it does not check, and both
// conversions keep to that.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

// ---- pure conversions ----

std::u16string JavaString::utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: up to three bytes give one unit, four bytes give two, and a broken
    // byte gives one.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = decodeOne(utf8, pos);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
            // give DE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string JavaString::utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        // A high surrogate in last place fails the bounds test and is replaced in the next branch.
        if (isHighSurrogate(c) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

// ---- Java strings ----

jstring JavaString::toJava(JNIEnv* env, std::string_view utf8) {
    const std::u16string chars = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed along, so zero characters inside the text survive.
    jstring text = env->NewString(reinterpret_cast<const jchar*>(chars.data()), static_cast<jsize>(chars.size()));
    JavaError::raisePending(env);
    if (!text) throw JavaError("cannot make a Java string");
    return text;
}

std::string JavaString::fromJava(JNIEnv* env, jstring text) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string chars(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there are no pinned characters to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(chars.data()));
    JavaError::raisePending(env);
    return utf16ToUtf8(chars);
}

} // namespace android
