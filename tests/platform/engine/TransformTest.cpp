#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/ScriptComponent.h"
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

// Siblings moved to any place, taken out from the front, the middle and the back, and added, with
// reads in between or not: the children read as a plain list of the same operations does.
TEST_F(TransformTest, ChildrenKeepTheirOrderThroughEveryKindOfChange) {
    Transform* p = make("p");
    Transform* elsewhere = make("elsewhere");
    std::vector<Transform*> model;
    std::mt19937 random(7);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int step = 0; step < 3000; ++step) {
        const std::size_t op = model.empty() ? 0 : pick(7);
        if (op == 0 || model.size() < 3) {
            Transform* c = make("c");
            c->setParent(p, false);
            model.push_back(c);
        } else if (op <= 2) {
            // Anywhere, the ends and past them included.
            const std::size_t which = pick(model.size());
            const int to = static_cast<int>(pick(model.size() + 4)) - 2;
            Transform* c = model[which];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(which));
            model.insert(model.begin() + std::clamp<std::ptrdiff_t>(to, 0, static_cast<std::ptrdiff_t>(model.size())),
                         c);
            c->setSiblingIndex(to);
        } else if (op == 3) {
            // Away to another parent, from the front, the back or the middle.
            const std::size_t which = pick(3) == 0 ? 0 : pick(2) == 0 ? model.size() - 1 : pick(model.size());
            model[which]->setParent(elsewhere, false);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(which));
        } else if (op == 4) {
            const std::size_t which = pick(model.size());
            fx.engine().destroyImmediate(model[which]->gameObject());
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(which));
        } else if (op == 5) {
            const std::size_t which = pick(model.size());
            ASSERT_EQ(p->child(static_cast<int>(which)), model[which]) << "step " << step;
            ASSERT_EQ(model[which]->siblingIndex(), static_cast<int>(which)) << "step " << step;
        } else {
            const auto children = p->children();
            ASSERT_EQ(std::vector<Transform*>(children.begin(), children.end()), model) << "step " << step;
        }
        ASSERT_EQ(p->childCount(), static_cast<int>(model.size())) << "step " << step;
        if (step % 500 == 0) fx.frame();
    }
    const auto children = p->children();
    EXPECT_EQ(std::vector<Transform*>(children.begin(), children.end()), model);
}

// The world values are kept between reads: each change above an object, or at it, is seen by the
// next read below, whichever object was read before.
TEST_F(TransformTest, WorldValuesFollowEveryChangeAbove) {
    Transform* a = make("a");
    Transform* b = make("b");
    Transform* c = make("c");
    Transform* other = make("other");
    b->setParent(a, false);
    c->setParent(b, false);
    c->setLocalPosition({1, 0, 0});
    b->setLocalPosition({0, 1, 0});
    other->setLocalPosition({0, 0, 5});
    // Worked out from the root on every read, as a reference.
    const auto expectedPosition = [](const Transform* t) {
        std::vector<const Transform*> chain;
        for (; t; t = t->parent()) chain.push_back(t);
        Vector3 position{};
        Quaternion rotation = Quaternion::identity();
        Vector3 worldScale = Vector3::one();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            position = position + rotation.rotate(scale(worldScale, (*it)->localPosition()));
            rotation = rotation * (*it)->localRotation();
            worldScale = scale(worldScale, (*it)->localScale());
        }
        return position;
    };
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"the root moves", [&] { a->setLocalPosition({3, 0, 0}); }},
        {"the root turns", [&] { a->setLocalEulerAngles({0, 0, 90}); }},
        {"the middle grows", [&] { b->setLocalScale({2, 2, 2}); }},
        {"the middle is placed in the world", [&] { b->setPosition({-1, -2, 0}); }},
        {"the middle moves under another object", [&] { b->setParent(other, true); }},
        {"the other object turns", [&] { other->setLocalEulerAngles({90, 0, 0}); }},
        {"the middle goes back to the root, keeping its local values", [&] { b->setParent(a, false); }},
        {"the lowest moves to the scene root", [&] { c->setParent(nullptr, true); }},
        {"the lowest comes back under the middle", [&] { c->setParent(b, false); }},
        {"the root shrinks", [&] { a->setLocalScale({0.5f, 0.5f, 0.5f}); }},
    };
    for (const auto& change : changes) {
        // Read from the bottom and from the middle first, so either kept value could go stale.
        (void)c->position();
        (void)b->position();
        change.apply();
        EXPECT_EQ(c->position(), expectedPosition(c)) << change.change;
        EXPECT_EQ(b->position(), expectedPosition(b)) << change.change;
        SCOPED_TRACE(change.change);
        expectNear(c->transformPoint({0, 0, 0}), c->position());
        if (c->parent() == b) expectNear(b->inverseTransformPoint(c->position()), c->localPosition());
    }
}

// Every object knows its level, also after its tree moved; a move that would put an object of the
// moved tree below the limit is refused and changes nothing.
TEST_F(TransformTest, TreesAreAtMostTheLimitDeep) {
    std::vector<Transform*> chain{make("root")};
    for (int i = 0; i < Transform::maxDepth; ++i) {
        chain.push_back(make("link"));
        chain.back()->setParent(chain[chain.size() - 2], false);
    }
    EXPECT_EQ(chain.back()->depth(), Transform::maxDepth);
    Transform* extra = make("extra");
    EXPECT_THROW(extra->setParent(chain.back()), std::invalid_argument);
    EXPECT_EQ(extra->parent(), nullptr);
    EXPECT_EQ(chain.back()->childCount(), 0);

    // A tree of two levels may go where its top is allowed only when its lower object is too.
    Transform* top = make("top");
    extra->setParent(top);
    try {
        top->setParent(chain[chain.size() - 2]);
        ADD_FAILURE() << "a tree reaching past the limit was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(),
                     "cannot parent 'top' under 'link': its tree would reach 25001 levels below its root, past the "
                     "limit of 25000");
    }
    EXPECT_EQ(top->parent(), nullptr);
    EXPECT_EQ(extra->depth(), 1);
    top->setParent(chain[chain.size() - 3]);
    EXPECT_EQ(extra->depth(), Transform::maxDepth);
    EXPECT_EQ(top->depth(), Transform::maxDepth - 1);
    // The deepest object's world position, from 25,000 links of one unit each.
    for (Transform* t : chain) t->setLocalPosition({1, 0, 0});
    EXPECT_EQ(chain.back()->position().x, static_cast<float>(Transform::maxDepth + 1));
    // Cut in the middle, the lower half's levels follow.
    chain[100]->setParent(nullptr, false);
    EXPECT_EQ(chain.back()->depth(), Transform::maxDepth - 100);
    EXPECT_EQ(extra->depth(), Transform::maxDepth - 100);
    EXPECT_EQ(chain.back()->position().x, static_cast<float>(Transform::maxDepth + 1 - 100));
}

// Handlers woken by an activation see the whole tree as it now is: an object below theirs is
// already active when they look for it.
TEST_F(TransformTest, ActivationHandlersSeeTheWholeTreeActive) {
    struct Looker : ScriptComponent {
        std::vector<bool> found;
        void onActivate() override { found.push_back(gameObject()->engine().find("grandchild") != nullptr); }
    };
    Transform* top = make("top");
    Transform* child = make("child");
    Transform* grandchild = make("grandchild");
    child->setParent(top);
    grandchild->setParent(child);
    top->gameObject()->setActive(false);
    auto* looker = top->gameObject()->addComponent<Looker>();
    EXPECT_FALSE(grandchild->gameObject()->activeInTree());
    top->gameObject()->setActive(true);
    EXPECT_EQ(looker->found, std::vector<bool>{true});
    // Moved under an inactive parent and back.
    Transform* shelf = make("shelf");
    shelf->gameObject()->setActive(false);
    child->setParent(shelf);
    EXPECT_FALSE(grandchild->gameObject()->activeInTree());
    EXPECT_TRUE(top->gameObject()->activeInTree());
    grandchild->gameObject()->setActive(false);
    child->setParent(top);
    EXPECT_TRUE(child->gameObject()->activeInTree());
    EXPECT_FALSE(grandchild->gameObject()->activeInTree()) << "its own flag is off";
    grandchild->gameObject()->setActive(true);
    EXPECT_TRUE(grandchild->gameObject()->activeInTree());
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
    auto* w = static_cast<WatchedTransform*>(
        fx.engine().createObject("w", std::make_unique<WatchedTransform>())->transform());
    w->setLocalPosition({1, 0, 0});
    w->setPosition({2, 0, 0});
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
    EXPECT_EQ(w->positions, 3);
    EXPECT_EQ(w->lastPrevious, a);
}

} // namespace
