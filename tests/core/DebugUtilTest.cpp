/*
 * Sends one message through each of three logging calls and reads the captured entries back in
 * order, checking their levels and that outer spaces survive.
 */
#include "core/DebugUtil.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace core {

namespace {

TEST(DebugUtilTest, PassesMessagesUnchangedAtTheirLevel) {
    testsupport::LogCapture log;
    core::DebugUtil::Log("  spaced  ");
    core::DebugUtil::LogWarning("warn");
    core::DebugUtil::LogError("err");
    const auto e = log.entries();
    // Stops here on a wrong count, before the entries are indexed.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].message, "  spaced  ");
    EXPECT_EQ(e[0].level, engine::LogLevel::Info);
    EXPECT_EQ(e[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(e[2].level, engine::LogLevel::Error);
}

} // namespace

} // namespace core
