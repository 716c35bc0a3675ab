/*
 * Checks JavaString's conversion between UTF-8 and UTF-16, first with valid text in both
 * directions, then with broken input, which turns into U+FFFD instead of an error.
 */
#include "platform/android/JavaString.h"

#include <gtest/gtest.h>

namespace {

using android::JavaString;

// The case with a zero inside gives its length, since a plain literal would end at "a". Code
// points above U+FFFF take two units: U+1F600 becomes d83d de00.
TEST(JavaStringTest, ValidTextRoundTripsThroughUtf16) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"", u""},
        {"ascii", u"ascii"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"é", u"\u00e9"},
        {"中文", u"\u4e2d\u6587"},
        {"😀", u"\xd83d\xde00"},
        {"\xef\xbf\xbf", u"\xffff"},
        {"\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},  // U+10FFFF, the last code point
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JavaString::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(JavaString::utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
}

// Here one U+FFFD stands for each byte that fits no valid sequence, and decoding goes on at the
// next byte: in "\xe4z" the lead byte is replaced and the z is kept.
TEST(JavaStringTest, BrokenUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\xff", u"\xfffd"},
        {"a\x80z", u"a\xfffdz"},
        {"\xe4\xb8", u"\xfffd\xfffd"},          // cut short
        {"\xc0\xaf", u"\xfffd\xfffd"},          // overlong "/"
        {"\xed\xa0\x80", u"\xfffd\xfffd\xfffd"},  // an encoded surrogate
        {"\xf4\x90\x80\x80", u"\xfffd\xfffd\xfffd\xfffd"},  // above U+10FFFF
        {"\xe4z", u"\xfffdz"},
    };
    for (const Case& c : cases) EXPECT_EQ(JavaString::utf8ToUtf16(c.utf8), c.utf16);
}

TEST(JavaStringTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(JavaString::utf16ToUtf8(u"\xd83d"), "\xef\xbf\xbd");
    // The literal is split before "b", because b is a hex digit and would be read as part of the
    // escape.
    EXPECT_EQ(JavaString::utf16ToUtf8(u"a\xde00" "b"), "a\xef\xbf\xbd" "b");
    // The first high surrogate has no partner and is replaced; the second pairs with de00 and
    // gives U+1F600.
    EXPECT_EQ(JavaString::utf16ToUtf8(u"\xd83d\xd83d\xde00"), "\xef\xbf\xbd\xf0\x9f\x98\x80");
}

} // namespace
