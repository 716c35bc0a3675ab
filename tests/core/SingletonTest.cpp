#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineFixture.h"

namespace core {

namespace {

class Counter : public core::Singleton<Counter> {
public:
    Counter() { ++made; }
    static inline int made = 0;
};

class Fragile : public core::Singleton<Fragile> {
public:
    Fragile() {
        if (fail) throw std::runtime_error("constructor failed");
    }
    static inline bool fail = true;
};

TEST(SingletonTest, OneInstanceUntilDestroyed) {
    Counter::DestroyInstance();
    Counter& a = Counter::GetInstance();
    Counter& b = Counter::Instance();
    EXPECT_EQ(&a, &b);
    Counter::CreateInstance();
    EXPECT_EQ(&Counter::GetInstance(), &a) << "CreateInstance keeps an existing instance";
    Counter::DestroyInstance();
    const int before = Counter::made;
    Counter::GetInstance();
    EXPECT_EQ(Counter::made, before + 1) << "after DestroyInstance a new one is made";
}

TEST(SingletonTest, DirectlyMadeObjectIsSeparate) {
    Counter separate;
    EXPECT_NE(&separate, &Counter::GetInstance());
}

TEST(SingletonTest, FailingConstructorLeavesSlotEmpty) {
    Fragile::fail = true;
    EXPECT_THROW(Fragile::GetInstance(), std::runtime_error);
    EXPECT_FALSE(Fragile::HasInstance());
    Fragile::fail = false;
    EXPECT_NO_THROW(Fragile::GetInstance());
    EXPECT_TRUE(Fragile::HasInstance());
}

TEST(SingletonTest, AnInstanceMadeUnderAnEngineGoesWithIt) {
    Counter::DestroyInstance();
    testsupport::EngineFixture fx;
    Counter::GetInstance();
    Counter::DestroyInstance();
    const std::weak_ptr<Counter> kept = Counter::SharedInstance();
    fx.restartEngine();
    EXPECT_FALSE(Counter::HasInstance()) << "the newer instance went with the engine as well";
    EXPECT_TRUE(kept.expired());
    Counter::GetInstance();
    fx.restartEngine();
    EXPECT_FALSE(Counter::HasInstance()) << "each engine's instance goes with it";
}

TEST(SingletonTest, AnInstanceMadeWithoutAnEngineOutlivesEngines) {
    Counter::DestroyInstance();
    Counter& early = Counter::GetInstance();
    { testsupport::EngineFixture fx; }
    ASSERT_TRUE(Counter::HasInstance());
    EXPECT_EQ(&Counter::GetInstance(), &early);
    Counter::DestroyInstance();
}

} // namespace

} // namespace core
