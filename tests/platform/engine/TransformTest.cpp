/*
 * Transforms of engine objects are moved, turned, scaled and reparented, and the positions, child
 * order and lifetimes that follow are checked. World positions come from the parent chain, so
 * several tests change the parent and read the child. A subclass that counts its change hooks
 * shows which setters notify it.
 */
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Rotations do not come out exact in floating point, hence a tolerance on each axis.
void expectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

class TransformTest : public ::testing::Test {
protected:
    testsupport::EngineFixture fx;
    Transform* make(const char* name) { return fx.engine().createObject(name)->transform(); }
};

TEST_F(TransformTest, WorldPositionThroughParentChain) {
    Transform* a = make("a");
    Transform* b = make("b");
    a->setLocalPosition({10, 0, 0});
    a->setLocalScale({2, 2, 2});
    b->setParent(a, false);
    b->setLocalPosition({1, 1, 0});
    // Scale comes before translation: (1,1,0) times 2 is (2,2,0), plus (10,0,0) is (12,2,0).
    expectNear(b->position(), {12, 2, 0});
    a->setLocalEulerAngles({0, 0, 90});
    // The quarter turn about z takes the scaled offset (2,2,0) to (-2,2,0), which gives (8,2,0).
    // Only the parent changed since the last read, so the child must not answer with an old
    // position.
    expectNear(b->position(), {8, 2, 0});
}

TEST_F(TransformTest, ReparentKeepingWorldPosition) {
    Transform* a = make("a");
    Transform* b = make("b");
    a->setLocalPosition({5, 5, 0});
    b->setLocalPosition({1, 2, 3});
    b->setParent(a, true);
    expectNear(b->position(), {1, 2, 3});
    // World minus parent: (1,2,3) - (5,5,0) = (-4,-3,3).
    expectNear(b->localPosition(), {-4, -3, 3});
    b->setParent(nullptr, true);
    expectNear(b->localPosition(), {1, 2, 3});
}

TEST_F(TransformTest, ChildrenOrderAndSiblingIndex) {
    Transform* p = make("p");
    Transform* c1 = make("c1");
    Transform* c2 = make("c2");
    c1->setParent(p);
    c2->setParent(p);
    EXPECT_EQ(p->child(0), c1);
    // Moving c2 to the front pushes c1 from index 0 to 1.
    c2->setSiblingIndex(0);
    EXPECT_EQ(p->child(0), c2);
    EXPECT_EQ(c1->siblingIndex(), 1);
    // c1 is a child of p, so this would close a loop in the tree.
    EXPECT_THROW(p->setParent(c1), std::invalid_argument);
    EXPECT_THROW(p->child(5), std::out_of_range);
}

TEST_F(TransformTest, DestroyingParentDestroysChildren) {
    Transform* p = make("p");
    Transform* c = make("c");
    c->setParent(p);
    // A Ref compares equal to null once its object is destroyed; a plain pointer would dangle
    // here.
    Ref<GameObject> child(c->gameObject());
    fx.engine().destroyImmediate(p->gameObject());
    EXPECT_TRUE(child == nullptr);
}

} // namespace

namespace {

// Counts what a transform subclass hears of changes made through the base class.
class WatchedTransform : public engine::Transform {
public:
    int positions = 0, placements = 0, parents = 0;
    // Not owned. It starts as null, so the parents count is what proves that the first call came.
    engine::Transform* lastPrevious = nullptr;

protected:
    void localPositionChanged() override { ++positions; }
    void placementChanged() override { ++placements; }
    void parentChanged(engine::Transform* previous) override {
        ++parents;
        lastPrevious = previous;
    }
};

TEST_F(TransformTest, SubclassesHearEveryChangeOfThePlacement) {
    Transform* a = make("a");
    // The object takes over the instance passed in as its transform, which is what makes the
    // downcast valid.
    auto* w = static_cast<WatchedTransform*>(fx.engine().createObject("w", std::make_unique<WatchedTransform>())->transform());
    w->setLocalPosition({1, 0, 0});
    w->setPosition({2, 0, 0});
    // A world position is stored as a local one, so both setters reach the same hook.
    EXPECT_EQ(w->positions, 2);
    w->setLocalScale({2, 2, 2});
    w->setLocalEulerAngles({0, 0, 45});
    w->setLocalRotation(engine::Quaternion::identity());
    EXPECT_EQ(w->placements, 3);
    w->setParent(a, true);  // keeping the world position writes the local one
    EXPECT_EQ(w->positions, 3);
    EXPECT_EQ(w->parents, 1);
    EXPECT_EQ(w->lastPrevious, nullptr);
    w->setParent(nullptr, false);
    // Without keeping the world position, the local one is not written and its hook stays quiet.
    EXPECT_EQ(w->positions, 3);
    EXPECT_EQ(w->lastPrevious, a);
}

} // namespace
