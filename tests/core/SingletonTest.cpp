#include "core/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineFixture.h"

namespace core {

namespace {

class Counter : public core::Singleton<Counter> {
public:
    // The count runs on across tests, so they compare it before and after, not with a fixed
    // number.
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

void withInstances(engine::Engine& e) { EngineInstances::install(e); }

TEST(SingletonTest, OneInstanceUntilDestroyed) {
    testsupport::EngineFixture fx{withInstances};
    engine::Engine& e = fx.engine();
    Counter& a = Counter::GetInstance(e);
    Counter& b = Counter::Instance(e);
    EXPECT_EQ(&a, &b);
    Counter::CreateInstance(e);
    EXPECT_EQ(&Counter::GetInstance(e), &a) << "CreateInstance keeps an existing instance";
    Counter::DestroyInstance(e);
    const int before = Counter::made;
    Counter::GetInstance(e);
    EXPECT_EQ(Counter::made, before + 1) << "after DestroyInstance a new one is made";
}

TEST(SingletonTest, DirectlyMadeObjectIsSeparate) {
    testsupport::EngineFixture fx{withInstances};
    Counter separate;
    EXPECT_NE(&separate, &Counter::GetInstance(fx.engine()));
}

TEST(SingletonTest, FailingConstructorLeavesSlotEmpty) {
    testsupport::EngineFixture fx{withInstances};
    engine::Engine& e = fx.engine();
    Fragile::fail = true;
    EXPECT_THROW(Fragile::GetInstance(e), std::runtime_error);
    EXPECT_FALSE(Fragile::HasInstance(e));
    Fragile::fail = false;
    EXPECT_NO_THROW(Fragile::GetInstance(e));
    EXPECT_TRUE(Fragile::HasInstance(e));
}

TEST(SingletonTest, AnInstanceGoesWithItsEngine) {
    testsupport::EngineFixture fx{withInstances};
    Counter::GetInstance(fx.engine());
    Counter::DestroyInstance(fx.engine());
    const std::weak_ptr<Counter> kept = Counter::SharedInstance(fx.engine());
    fx.restartEngine();
    EXPECT_FALSE(Counter::HasInstance(fx.engine())) << "a new engine starts without the last one's instance";
    EXPECT_TRUE(kept.expired()) << "the instance went with its engine";
}

TEST(SingletonTest, TwoEnginesHaveAnInstanceEach) {
    testsupport::EngineFixture first{withInstances};
    testsupport::EngineFixture second{withInstances};
    Counter& a = Counter::GetInstance(first.engine());
    Counter& b = Counter::GetInstance(second.engine());
    EXPECT_NE(&a, &b);
    Counter::DestroyInstance(first.engine());
    EXPECT_EQ(&Counter::GetInstance(second.engine()), &b) << "destroying one engine's instance leaves the other";
}

TEST(SingletonTest, AskingWithoutTheEnginesInstancesIsAnError) {
    testsupport::EngineFixture bare;
    EXPECT_THROW(Counter::GetInstance(bare.engine()), engine::ServiceMissing);
}

} // namespace

} // namespace core
