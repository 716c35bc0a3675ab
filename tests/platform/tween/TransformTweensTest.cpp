/*
 * Runs move, scale, rotate and path tweens on real transforms and compares the result at chosen
 * moments. Times given to `advanceTo` are absolute game time, so a tween made at 1.0 with a
 * duration of 1.0 ends at 2.0. Where a value is checked midway along a move, scale or turn, the
 * ease is set to linear so that it can be worked out by hand. World and local results are told
 * apart with a child under a transformed parent, where the two differ.
 */
#include "platform/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TweenFixture.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using tween::Ease;
using tween::PathMode;
using tween::PathType;
using tween::RotateMode;
using tweentest::expectVector;

namespace {

class TransformTweensTest : public tweentest::TweenFixture {
protected:
    // A child placed under a moved, turned and scaled parent.
    Transform* childOfMovedParent() {
        // These values make world and local results differ in position, facing and size: the
        // parent's local z points along world x, and lengths double.
        Transform* parent = makeTransform("parent");
        parent->setLocalPosition({10, 0, 0});
        parent->setLocalEulerAngles({0, 90, 0});
        parent->setLocalScale({2, 2, 2});
        Transform* child = makeTransform("child");
        // With `false` the child keeps its local values, so it starts at the parent's origin with
        // a world scale of 2.
        child->setParent(parent, false);
        return child;
    }
    // Facing is compared as a direction because different Euler angles can describe the same
    // rotation.
    static Vector3 forward(const Transform* t) { return t->rotation().rotate({0, 0, 1}); }
};

TEST_F(TransformTweensTest, ScaleAndMoves) {
    Transform* t = makeTransform();
    tween::scaleTo(t, {2, 3, 4}, 1.0)->setEase(Ease::Linear);
    tween::moveLocalTo(t, {10, 0, 0}, 1.0)->setEase(Ease::Linear);
    advanceTo(0.5);
    // Scale starts at 1 on each axis, so halfway to 2, 3 and 4 is 1.5, 2 and 2.5.
    expectVector(t->localScale(), {1.5f, 2, 2.5f});
    expectVector(t->localPosition(), {5, 0, 0});
    advanceTo(1.0);
    EXPECT_EQ(t->localScale(), (Vector3{2, 3, 4}));

    Transform* child = childOfMovedParent();
    // The target is a world position, so it has to be converted through the parent's offset, turn
    // and scale. The scale below is local: 0.5 under a parent of 2 gives a world scale of 1.
    tween::moveTo(child, {0, 0, 0}, 1.0);
    tween::scaleTo(child, 0.5f, 1.0);
    advanceTo(2.0);
    expectVector(child->position(), {0, 0, 0});
    expectVector(child->worldScale(), {1, 1, 1});
    expectVector(child->localScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(TransformTweensTest, RotateModes) {
    // The shortest way from yaw 0 to yaw 270 is back through 315.
    Transform* shortest = makeTransform();
    tween::rotateLocalTo(shortest, {0, 270, 0}, 1.0)->setEase(Ease::Linear);
    // Full turns: each angle runs all the way, 720 is two turns.
    Transform* turns = makeTransform();
    tween::rotateLocalTo(turns, {0, 720, 0}, 1.0, RotateMode::FullTurns)->setEase(Ease::Linear);
    // Added about its own axes: tilted by 90 about x, a yaw of 90 added turns it about its own y.
    Transform* own = makeTransform();
    own->setLocalEulerAngles({90, 0, 0});
    tween::rotateLocalTo(own, {0, 90, 0}, 1.0, RotateMode::AddLocal);
    Transform* world = makeTransform();
    world->setLocalEulerAngles({90, 0, 0});
    tween::rotateTo(world, {0, 90, 0}, 1.0, RotateMode::AddWorld);

    advanceTo(0.5);
    EXPECT_NEAR(shortest->localRotation().eulerAngles().y, 315, 1e-2);
    // The transform's own angles are read here, since they keep the value as written. Angles taken
    // from the rotation would not tell 360 from 0.
    EXPECT_NEAR(turns->localEulerAngles().y, 360, 1e-3);
    advanceTo(1.0);
    // Rotations go through Euler angles in the transform: a few hundredths of a degree of slack.
    constexpr double kSlack = 2e-3;
    expectVector(forward(shortest), {-1, 0, 0}, kSlack);
    EXPECT_NEAR(turns->localEulerAngles().y, 720, 1e-3);
    // The right factor is applied first. `own` yaws z to x, which the tilt about x leaves alone;
    // `world` tilts z onto the y axis, which the yaw leaves alone. The two directions therefore
    // differ by 1 in x and by 1 in y, a sum of 2.
    const Quaternion tilt = Quaternion::euler({90, 0, 0}), yaw = Quaternion::euler({0, 90, 0});
    expectVector(forward(own), (tilt * yaw).rotate({0, 0, 1}), kSlack);
    expectVector(forward(world), (yaw * tilt).rotate({0, 0, 1}), kSlack);
    EXPECT_GT(std::abs(forward(own).x - forward(world).x) + std::abs(forward(own).y - forward(world).y), 0.5)
        << "the two adding modes differ for a tilted object";
}

TEST_F(TransformTweensTest, WorldRotationUnderATurnedParent) {
    Transform* child = childOfMovedParent();
    tween::rotateTo(child, {0, 180, 0}, 1.0);
    advanceTo(1.0);
    expectVector(forward(child), {0, 0, -1}, 2e-3);
    expectVector(child->localRotation().rotate({0, 0, 1}), {1, 0, 0}, 2e-3);  // 90 more than the parent
}

TEST_F(TransformTweensTest, LinearPathByLength) {
    Transform* t = makeTransform();
    // The start position becomes the first point, so two given points make three. Both legs are 10
    // long, 20 in 2 s: at 0.5 s it has gone 5, and at 1.5 s it has gone 15, which is 5 up the
    // second leg.
    auto p = tween::movePath(t, {{10, 0, 0}, {10, 10, 0}}, 2.0);
    p->setEase(Ease::Linear);
    advanceTo(0.5);
    expectVector(t->position(), {5, 0, 0});
    advanceTo(1.5);
    expectVector(t->position(), {10, 5, 0});
    advanceTo(2.0);
    EXPECT_EQ(t->position(), (Vector3{10, 10, 0}));
    ASSERT_EQ(p->path().points().size(), 3u);
    EXPECT_NEAR(p->path().length(), 20, 1e-6);
}

TEST_F(TransformTweensTest, CurvedPathPassesThroughItsPoints) {
    Transform* t = makeTransform();
    const Vector3 through{5, 5, 0};
    auto p = tween::movePath(t, {through, {10, 0, 0}}, 1.0, PathType::CatmullRom);
    p->setEase(Ease::Linear);
    // Starts far above any real distance here, so the first frame replaces it. The minimum is kept
    // over the run because the test does not fix the time at which the point is passed.
    double closest = 1e9;
    bool leftTheLine = false;
    for (int i = 0; i < 120; ++i) {
        engine().step(1.0 / 120);
        const Vector3 v = t->position() - through;
        closest = std::min(closest, std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
        // A straight path would keep y == x on the way up.
        const Vector3 at = t->position();
        // Only the part before x = 5 counts: past the middle point y falls again, and even a
        // straight path would leave y == x.
        leftTheLine = leftTheLine || (at.x < 5 && std::abs(at.y - at.x) > 0.1f);
    }
    EXPECT_LT(closest, 0.05);
    EXPECT_TRUE(leftTheLine);
    EXPECT_EQ(t->position(), (Vector3{10, 0, 0}));
}

TEST_F(TransformTweensTest, PathFacingModes) {
    Transform* flying = makeTransform();
    // Two yoyo loops put it halfway out at 0.5 s and halfway back at 1.5 s.
    tween::movePath(flying, {{10, 0, 0}}, 1.0, PathType::Linear, PathMode::Face3D)->setLoops(2, tween::LoopType::Yoyo);
    Transform* climbing = makeTransform();
    tween::movePath(climbing, {{0, 10, 10}}, 1.0, PathType::Linear, PathMode::Face3D);
    Transform* flat = makeTransform();
    // The same path as `climbing`, but this mode ignores the height, which leaves (0, 0, 1) to
    // face.
    tween::movePath(flat, {{0, 10, 10}}, 1.0, PathType::Linear, PathMode::FaceTopDown);
    Transform* side = makeTransform();
    tween::movePath(side, {{0, 10, 0}}, 1.0, PathType::Linear, PathMode::FaceSide);
    Transform* kept = makeTransform();
    tween::movePath(kept, {{10, 0, 0}}, 1.0);
    advanceTo(0.5);
    constexpr double kSlack = 2e-3;
    expectVector(forward(flying), {1, 0, 0}, kSlack);
    const float r = std::sqrt(0.5f);
    expectVector(forward(climbing), {0, r, r}, kSlack);
    expectVector(forward(flat), {0, 0, 1}, kSlack);
    // In the side mode it is the x axis that follows the path, not z.
    expectVector(side->rotation().rotate({1, 0, 0}), {0, 1, 0}, kSlack);
    EXPECT_EQ(kept->localRotation(), Quaternion::identity());
    advanceTo(1.5);
    expectVector(forward(flying), {-1, 0, 0}, kSlack);  // on the way back it faces the way it goes
}

TEST_F(TransformTweensTest, LocalPathAndIncrementalLoops) {
    Transform* child = childOfMovedParent();
    // The second loop begins where the first ended: (1, 1, 0) plus the same (1, 1, 0) gives (2, 2,
    // 0). The points are local, so the parent's turn and scale do not show.
    tween::movePathLocal(child, {{1, 0, 0}, {1, 1, 0}}, 1.0)->setLoops(2, tween::LoopType::Incremental);
    advanceTo(1.0);
    expectVector(child->localPosition(), {1, 1, 0});
    advanceTo(2.0);
    expectVector(child->localPosition(), {2, 2, 0});
}

} // namespace
