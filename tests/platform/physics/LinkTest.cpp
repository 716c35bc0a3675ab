/*
 * Checks which bodies a link accepts and that an accepted one is joined once a frame has run.
 * Bodies are built in two engines, so one of them belongs to a foreign physics world; the refusals
 * are compared by message before the valid partner is set.
 */
#include "platform/physics/Link.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Body.h"
#include "platform/physics/HitBox.h"
#include "platform/physics/DistanceLink.h"
#include "support/EngineFixture.h"
#include "support/ServiceSetUp.h"

namespace physics {

namespace {

Body* bodyAt(engine::Engine& e, const std::string& name, float x) {
    engine::GameObject* o = e.createObject(name);
    o->transform()->setPosition({x, 0, 0});
    o->addComponent<HitBox>();
    return o->addComponent<Body>();
}

// Returns the message of a refusal, or an empty string when the body was accepted. Other exception
// types are not caught and fail the test.
std::string refusal(Link& link, Body* other) {
    try {
        link.setConnected(other);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

} // namespace

// Two engines live side by side (tests, tools); a link may only join bodies of one of them.
TEST(LinkTest, JoinsBodiesOfOneWorldOnlyAndNeverABodyToItself) {
    testsupport::EngineFixture here(testsupport::installPlatformServices, 0.02);
    testsupport::EngineFixture there(testsupport::installPlatformServices, 0.02);
    Body* a = bodyAt(here.engine(), "A", 0);
    Body* b = bodyAt(here.engine(), "B", 2);
    Body* far = bodyAt(there.engine(), "Far", 2);
    auto* rod = a->gameObject()->addComponent<DistanceLink>();

    EXPECT_EQ(refusal(*rod, far), "a link joins bodies of one physics world: the body of 'Far' belongs to another");
    EXPECT_EQ(refusal(*rod, a), "a link cannot join a body to itself");
    EXPECT_EQ(rod->connected(), nullptr) << "a refused body is not kept";

    EXPECT_EQ(refusal(*rod, b), "");
    rod->setConnectedAnchor({0, 0}); // the second body's origin; until set, where the first's anchor is
    // The link is inspected only after a frame has run. The bodies stand at x 0 and x 2 and are
    // joined at their origins, so the length is 2.
    here.frame();
    EXPECT_TRUE(rod->made());
    EXPECT_NEAR(rod->length(), 2, 1e-5) << "the anchors' distance when linked";
}

} // namespace physics
