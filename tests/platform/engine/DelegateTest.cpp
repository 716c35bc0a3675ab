/*
 * Pins how a delegate made of several callables behaves: combined parts run in order, can be
 * dropped by the target they were made with, and may change the delegate during a call.
 */
#include "platform/engine/Delegate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Action = engine::Delegate<void(int), struct ActionTag>;
using Func = engine::Delegate<int(int)>;

TEST(DelegateTest, CombinedPartsRunInOrderAndLastResultWins) {
    std::string trace;
    Action a = [&](int v) { trace += "a" + std::to_string(v); };
    a += Action([&](int v) { trace += "b" + std::to_string(v); });
    a(1);
    EXPECT_EQ(trace, "a1b1");

    // Both parts get the argument 3. The first result, 4, is discarded and the second, 30, is
    // returned; chained parts would give 40.
    Func f = Func([](int v) { return v + 1; }) + Func([](int v) { return v * 10; });
    EXPECT_EQ(f(3), 30);
}

TEST(DelegateTest, RemoveTargetDropsEveryPartCallingIt) {
    auto target = std::make_shared<int>(0);
    auto other = std::make_shared<int>(0);
    int calls = 0;
    Action d = Action([&](int) { ++calls; }, target) + Action([&](int) { calls += 10; }, other) +
               Action([&](int) { ++calls; }, target);
    // The count is of parts removed, the first and the third; the one left adds 10.
    EXPECT_EQ(d.removeTarget(target.get()), 2u);
    d(0);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(d.removeTarget(nullptr), 0u);
}

TEST(DelegateTest, EmptyDelegateWithResultRefusesTheCall) {
    Action empty;
    EXPECT_FALSE(empty);
    EXPECT_NO_THROW(empty(1));
    Func none;
    EXPECT_THROW(none(1), std::bad_function_call);
}

TEST(DelegateTest, PartMayChangeTheDelegateWhileRunning) {
    Action d;
    int calls = 0;
    d += Action([&](int) {
        ++calls;
        d.clear();
    });
    d += Action([&](int) { ++calls; });
    d(0);
    // Clearing inside the first part does not cut the running call short.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(d.empty());
}

} // namespace
