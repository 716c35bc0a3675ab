/*
 * Checks what the Java bridge does where no Java VM runs: lookups end in a JavaError, and the
 * search list for libjvm begins under JAVA_HOME.
 */
#include "platform/android/GamePlayer.h"

#include <gtest/gtest.h>

#include "platform/android/JavaError.h"
#include "platform/android/JavaVm.h"

namespace {

// This binary never starts a VM: it is what a machine without Java sees.
TEST(GamePlayerTest, WithoutVmThereIsNoCurrentActivity) {
    ASSERT_FALSE(android::JavaVm::running());
    try {
        (void)android::GamePlayer::currentActivity();
        ADD_FAILURE() << "no error";
    } catch (const android::JavaError& e) {
        EXPECT_STREQ(e.what(), "no current activity");
    }
    EXPECT_THROW(android::JavaVm::env(), android::JavaError);
}

TEST(GamePlayerTest, LibjvmIsSoughtInJavaHomeFirst) {
    const char* saved = std::getenv("JAVA_HOME");
    // Copied into a string, because the setenv below may invalidate the text that getenv points
    // to.
    const std::string restore = saved ? saved : "";
    setenv("JAVA_HOME", "/opt/some-jdk", 1);
    const auto candidates = android::JavaVm::libraryCandidates();
    // The old state comes back before the assertions, so a failed ASSERT cannot leave the changed
    // variable to later tests.
    if (saved) setenv("JAVA_HOME", restore.c_str(), 1);
    else unsetenv("JAVA_HOME");
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.front(), "/opt/some-jdk/lib/server/libjvm.so");
}

} // namespace
