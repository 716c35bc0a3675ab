/*
 * Exercises the Java bindings against a running Java VM, which SetUp makes sure of before each
 * test. The tests look up classes and members and call into the current activity, then compare the
 * returned text or the message of the JavaError that was thrown. Both outcomes end up as plain
 * strings, so a failed lookup is checked like a normal answer.
 */
#include "platform/android/JavaClass.h"

#include <gtest/gtest.h>

#include <thread>

#include "native/TestJvm.h"
#include "platform/android/GamePlayer.h"
#include "platform/android/JavaError.h"
#include "platform/android/JavaVm.h"

namespace {

class JavaInteropJvmTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test touches JNI without a
    // VM.
    void SetUp() override { ASSERT_TRUE(testsupport::launchTestActivity()) << "no Java VM could be started"; }
};

// Only JavaError is turned into text; another exception type escapes and fails the test.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const android::JavaError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(JavaInteropJvmTest, MissingClassesFieldsAndMethodsAreNamedInTheError) {
    EXPECT_NE(errorOf([] { android::JavaClass("gameclient/NoSuchClass"); }).find("gameclient/NoSuchClass"),
              std::string::npos);
    const android::JavaClass player(android::GamePlayer::className);
    EXPECT_NE(errorOf([&] { (void)player.staticField("noSuchField"); }).find("noSuchField"), std::string::npos);
    EXPECT_NE(errorOf([&] { player.callStatic("noSuchStatic", ""); }).find("noSuchStatic"), std::string::npos);
}

TEST_F(JavaInteropJvmTest, TheActivityIsReadAnewOnEveryLookup) {
    const android::JavaClass desktop("gameclient/desktop/DesktopActivity");
    const auto first = android::GamePlayer::currentActivity();
    desktop.callStatic("launch", "");
    const auto second = android::GamePlayer::currentActivity();
    JNIEnv* env = android::JavaVm::env();
    // Two JNI references to one object may have different handle values, so the VM has to compare
    // the objects themselves.
    EXPECT_FALSE(env->IsSameObject(first.get(), second.get()));
    desktop.callStatic("finish", "");
    EXPECT_EQ(errorOf([] { (void)android::GamePlayer::currentActivity(); }), "no current activity");
}

TEST_F(JavaInteropJvmTest, OtherNativeThreadsAreAttachedOnFirstUse) {
    std::string answer;
    std::string error;
    std::thread worker([&] {
        // An exception leaving a thread function would terminate the whole process, so the error
        // is carried out as text.
        try {
            answer = android::GamePlayer::currentActivity().callString("Echo", "from a worker");
        } catch (const android::JavaError& e) {
            error = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(answer, "from a worker");
}

TEST_F(JavaInteropJvmTest, ManyCallsLeaveNoLocalReferencesBehind) {
    // Each call works in its own local frame; a leak would show as a growing local table and,
    // with -Xcheck:jni, as warnings. Here: the VM must still answer after many calls.
    const auto activity = android::GamePlayer::currentActivity();
    // ASSERT stops at the first wrong answer instead of logging up to 20000 failures.
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(activity.callString("Echo", "x"), "x");
}

} // namespace
