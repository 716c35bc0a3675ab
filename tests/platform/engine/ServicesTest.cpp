/*
 * Checks how an engine keeps its services: one for each type, made only by emplace and destroyed
 * in reverse order when the engine goes. The test services derive from Recorded, which counts the
 * frames it is pumped in and writes its name into a shared record on destruction. The tests read
 * lifetimes and order from that record, so it is declared before the engine fixture and outlives
 * it. Lookups of missing services and two engines side by side are covered too.
 */
#include "platform/engine/Services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

namespace engine {

namespace {

// A service that unhooks a frame pump from its engine when it goes, as a transfer driver does,
// and writes its name into a shared record when it is destroyed.
struct Recorded {
    // The pump captures this, so the object must stay at its address until the destructor has
    // unhooked it.
    Recorded(Engine& e, std::string serviceName, std::vector<std::string>& destroyed)
        : engine(e), name(std::move(serviceName)), record(destroyed), pump(e.addFramePump([this] { ++pumped; })) {}
    // This runs while the engine is taking down its services, so removing a pump has to work even
    // then. Both the engine and the record must still be alive here.
    ~Recorded() {
        engine.removeFramePump(pump);
        record.push_back(name);
    }
    Engine& engine;
    std::string name;
    std::vector<std::string>& record;
    std::size_t pump;
    int pumped = 0;
};
// The derived types add nothing but their identity: services are looked up by type, so three side
// by side need three types.
struct First : Recorded {
    using Recorded::Recorded;
};
struct Second : Recorded {
    using Recorded::Recorded;
};
struct Third : Recorded {
    using Recorded::Recorded;
};

TEST(ServicesTest, DestroyedAfterTheSceneInTheReverseOrderOfTheirAddition) {
    std::vector<std::string> record;
    {
        // The inner scope ends the engine before the record is checked.
        testsupport::EngineFixture fx;
        Services& services = fx.engine().services();
        services.emplace<First>(fx.engine(), "first", record);
        services.emplace<Second>(fx.engine(), "second", record);
        services.emplace<Third>(fx.engine(), "third", record);
        fx.frames(2);
        EXPECT_EQ(services.get<Second>().pumped, 2) << "a service hooked into the frame runs each frame";
        EXPECT_EQ(services.count(), 3u);
        EXPECT_TRUE(record.empty());
    }
    EXPECT_EQ(record, (std::vector<std::string>{"third", "second", "first"}));
}

TEST(ServicesTest, AskingNeverMakesAService) {
    testsupport::EngineFixture fx;
    Services& services = fx.engine().services();
    EXPECT_EQ(services.find<First>(), nullptr);
    // Caught by hand rather than with EXPECT_THROW, because the message must also name the type
    // that was asked for.
    try {
        services.get<First>();
        ADD_FAILURE() << "a missing service must be an error";
    } catch (const ServiceMissing& e) {
        EXPECT_NE(std::string(e.what()).find("engine::(anonymous namespace)::First"), std::string::npos) << e.what();
    }
    EXPECT_EQ(services.find<First>(), nullptr) << "asking made nothing";
    EXPECT_EQ(services.share<First>(), nullptr);
    EXPECT_EQ(services.count(), 0u);
}

TEST(ServicesTest, AServiceIsAddedOnce) {
    std::vector<std::string> record;
    testsupport::EngineFixture fx;
    First& added = fx.engine().services().emplace<First>(fx.engine(), "first", record);
    EXPECT_EQ(&fx.engine().services().get<First>(), &added);
    // The second service is built before it is refused, so its destructor runs and leaves "again"
    // in the record.
    EXPECT_THROW(fx.engine().services().emplace<First>(fx.engine(), "again", record), std::logic_error);
    EXPECT_EQ(record, std::vector<std::string>{"again"}) << "the refused one goes at once, the first stays";
    EXPECT_EQ(&fx.engine().services().get<First>(), &added);
}

// Two engines side by side keep their services apart and may go in either order.
TEST(ServicesTest, TwoEnginesSideBySideGoInEitherOrder) {
    // Each order gets fresh engines and a fresh record. The different frame counts, 1 and 3, would
    // show a pump hooked into the wrong engine.
    for (const bool firstGoesFirst : {true, false}) {
        SCOPED_TRACE(firstGoesFirst ? "the first engine goes first" : "the second engine goes first");
        std::vector<std::string> record;
        auto a = std::make_unique<testsupport::EngineFixture>();
        auto b = std::make_unique<testsupport::EngineFixture>();
        a->engine().services().emplace<First>(a->engine(), "a", record);
        b->engine().services().emplace<First>(b->engine(), "b", record);
        a->engine().createObject("in a");
        a->frame();
        b->frames(3);
        EXPECT_EQ(a->engine().services().get<First>().pumped, 1);
        EXPECT_EQ(b->engine().services().get<First>().pumped, 3);
        // Scene objects are kept apart as well as services.
        EXPECT_EQ(b->engine().find("in a"), nullptr);
        if (firstGoesFirst) {
            a.reset();
            b->frame();
            EXPECT_EQ(b->engine().services().get<First>().pumped, 4) << "the other engine runs on";
        } else {
            b.reset();
            a->frame();
            EXPECT_EQ(a->engine().services().get<First>().pumped, 2) << "the other engine runs on";
        }
        // One of the two is already empty, and resetting an empty pointer does nothing, so this
        // destroys just the engine that is left.
        a.reset();
        b.reset();
        EXPECT_EQ(record, (firstGoesFirst ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"b", "a"}));
    }
}

} // namespace

} // namespace engine
