#include "platform/engine/RepeatedErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::RepeatedErrors;
using Lines = std::vector<std::string>;

// An error that stops for a whole interval is news when it comes back: logged in full, with the
// repeats before its pause owed first.
TEST(RepeatedErrorsTest, AnErrorBackAfterAQuietIntervalIsLoggedAgain) {
    RepeatedErrors errors(5);
    EXPECT_TRUE(errors.note("boom", 0));
    EXPECT_FALSE(errors.note("boom", 1));
    EXPECT_FALSE(errors.note("boom", 2));
    EXPECT_TRUE(errors.note("boom", 7.5)) << "5.5 s since it was last seen";
    EXPECT_EQ(errors.due(7.5), Lines{"boom \xE2\x80\xA6 repeated 2 times"});
    EXPECT_TRUE(errors.flush().empty());
}

TEST(RepeatedErrorsTest, EachTextIsCountedOnItsOwn) {
    RepeatedErrors errors(5);
    EXPECT_TRUE(errors.note("a", 0));
    EXPECT_TRUE(errors.note("b", 0));
    EXPECT_FALSE(errors.note("a", 1));
    EXPECT_FALSE(errors.note("b", 4.5));
    EXPECT_TRUE(errors.due(4.9).empty());
    EXPECT_EQ(errors.due(5), (Lines{"a \xE2\x80\xA6 repeated 1 time", "b \xE2\x80\xA6 repeated 1 time"}));
    EXPECT_FALSE(errors.note("b", 6));
    EXPECT_EQ(errors.flush(), Lines{"b \xE2\x80\xA6 repeated 1 time"});
}

// A summary repeats only the first line of a long text, and never cuts a character in two.
TEST(RepeatedErrorsTest, ASummaryShowsTheStartOfTheText) {
    RepeatedErrors errors(5);
    const std::string twoLines = "first line\nsecond line";
    const std::string wide = std::string(299, 'x') + "\xE4\xB8\xAD" + "tail";
    for (const std::string& text : {twoLines, wide}) {
        errors.note(text, 0);
        errors.note(text, 1);
    }
    const Lines summaries = errors.flush();
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0], "first line \xE2\x80\xA6 repeated 1 time");
    EXPECT_EQ(summaries[1], std::string(299, 'x') + " \xE2\x80\xA6 repeated 1 time");
}

// Past the texts it remembers, the oldest goes, and the repeats it owed still come.
TEST(RepeatedErrorsTest, ForgettingATextKeepsItsCount) {
    RepeatedErrors errors(5);
    errors.note("oldest", 0);
    errors.note("oldest", 0.5);
    for (std::size_t i = 0; i < RepeatedErrors::rememberedTexts; ++i) errors.note("text " + std::to_string(i), 1);
    const Lines due = errors.due(1);
    EXPECT_EQ(due, Lines{"oldest \xE2\x80\xA6 repeated 1 time"});
    EXPECT_TRUE(errors.note("oldest", 1.5)) << "forgotten, so news again";
}

} // namespace
