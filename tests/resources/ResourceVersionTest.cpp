/*
 * Pins down how version texts and file list lines are read. The two treat bad input differently: a
 * version that cannot be parsed throws, while a list line without a stamp gives an empty result
 * and is left out of the index.
 */
#include "resources/ResourceVersion.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "resources/FileListIndex.h"

namespace resources {

namespace {

// White space around a part, a sign and a leading byte order mark are accepted, and parts after
// the third are ignored, so "1.2.3.4.5" is 1.2.3. The byte order mark is a literal of its own
// because a hex escape would otherwise take the digit 2 as part of itself.
TEST(ResourceVersionTest, ParsesThreeNumbersWithWhiteSpaceAroundParts) {
    const struct {
        const char* text;
        ResourceVersion expected;
    } cases[] = {
        {"1.4.12", {1, 4, 12}},
        {"1.2.3\n", {1, 2, 3}},
        {" 1 .\t2. 3\r\n", {1, 2, 3}},
        {"1.2.3.4.5", {1, 2, 3}},
        {"-1.+2.0", {-1, 2, 0}},
        {"\xEF\xBB\xBF" "2.0.1", {2, 0, 1}},
        {"2147483647.0.0", {2147483647, 0, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(ResourceVersion::parse(c.text), c.expected) << c.text;
}

TEST(ResourceVersionTest, RefusesTextThatIsNoVersion) {
    // 2147483648 is one more than a 32-bit int can hold. "1 2.3.4" shows that white space is
    // dropped only around a part, not within it.
    for (const char* text : {"", "1.2", "1", "1.x.3", "1.2.", "1..3", "1.2.3a", "2147483648.0.0", "1 2.3.4"}) {
        EXPECT_THROW(ResourceVersion::parse(text), std::runtime_error) << '"' << text << '"';
    }
}

TEST(ResourceVersionTest, OrdersByNumberNotByText) {
    EXPECT_GT(ResourceVersion::parse("1.10.0"), ResourceVersion::parse("1.9.5"));
    EXPECT_GT(ResourceVersion::parse("1.10.0"), ResourceVersion::parse("1.9.9"));
    EXPECT_GT(ResourceVersion::parse("1.2.4"), ResourceVersion::parse("1.2.3"));
    EXPECT_LT(ResourceVersion::parse("1.2.9"), ResourceVersion::parse("1.3.0"));
    EXPECT_EQ(ResourceVersion::parse("1.2.3"), ResourceVersion::parse(" 1.2.3\n"));
    // An earlier number decides before the later ones are looked at, so 99.99 cannot outweigh the
    // 2.
    EXPECT_GT(ResourceVersion::parse("2.0.0"), ResourceVersion::parse("1.99.99"));
}

TEST(FileListIndexTest, LinesSplitIntoPathAndStamp) {
    // The stamp ends at the second bar, so the carriage return falls into the third field, which
    // is ignored.
    const auto line = FileListIndex::parseLine("data/ui|abc|123\r");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->path, "data/ui");
    EXPECT_EQ(line->stamp, "abc");
    EXPECT_EQ(FileListIndex::parseLine("data/ui|abc\r")->stamp, "abc\r");  // the return stays in the last field
    // An empty stamp is still an entry, whereas a line with no bar at all is none.
    EXPECT_EQ(FileListIndex::parseLine("data/ui|")->stamp, "");
    EXPECT_FALSE(FileListIndex::parseLine("data/ui"));
    EXPECT_FALSE(FileListIndex::parseLine(""));
}

TEST(FileListIndexTest, TheFirstLineOfAPathWins) {
    const FileListIndex index("broken\na|1\nb|2\na|3\n\nc|4|x\n");
    EXPECT_EQ(index.stampOf("a"), "1");
    EXPECT_EQ(index.stampOf("b"), "2");
    EXPECT_EQ(index.stampOf("c"), "4");
    EXPECT_FALSE(index.stampOf("broken"));
    EXPECT_FALSE(index.stampOf("A"));  // paths compare case-sensitively
    // Three entries from seven lines: "broken" and the empty lines have no stamp, and the second a
    // is dropped.
    EXPECT_EQ(index.size(), 3u);
}

} // namespace

} // namespace resources
