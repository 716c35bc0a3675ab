/*
 * Checks how a UiTransform derives its rectangle and its local and world places from anchors,
 * pivot, anchored position and sizeDelta, and how a write to one value carries over to the others.
 * The tests place a small tree of transforms, change a parent or a single value, and compare with
 * figures worked out by hand. A rectangle is given relative to its own pivot, so its corner is
 * usually negative, while a local position is the pivot's place relative to the parent's pivot.
 * Most reads happen without a frame in between, so they also show that values are current when
 * read.
 */
#include "platform/ui/UiTransform.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Engine.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using ui::UiTransform;

namespace {

void expectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

// The type of the first argument picks the overload, so expected values can be written as plain
// braces. World corners are compared here, with a tolerance ten times wider than for 2D values.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

// Compares corner and size as two 2D values, so a failure says which of them is off.
void expectNear(Rect actual, Rect expected, const std::string& what) {
    expectNear(Vector2{actual.x, actual.y}, Vector2{expected.x, expected.y}, what + " (corner)");
    expectNear(Vector2{actual.width, actual.height}, Vector2{expected.width, expected.height}, what + " (size)");
}

class UiTransformTest : public ::testing::Test {
protected:
    // The cast needs no check because the object is created with a UiTransform right here.
    // Parenting with false keeps the values as they are instead of preserving the world place. The
    // engine owns the object, and the pointer is good for as long as the fixture.
    UiTransform* make(const char* name, UiTransform* parent = nullptr) {
        auto* t =
            static_cast<UiTransform*>(fx.engine().createObject(name, std::make_unique<UiTransform>())->transform());
        if (parent) t->setParent(parent, false);
        return t;
    }

    // A new fixture object is made for each test, so no transforms carry over from one test to the
    // next.
    testsupport::EngineFixture fx{testsupport::installPlatformServices};
};

// A 2 × 2 parent with its pivot at the centre (its rectangle runs from -1 to 1), then the same
// children once the parent is 4 wide, and once its pivot is at its lower-left corner (the same size;
// its rectangle runs from 0 to 2, so every child's place moves by (1, 1)). Every figure worked out
// by hand from edge = anchor × parent size + offset.
TEST_F(UiTransformTest, ChildRectanglesFollowTheirAnchorsBeforeAndAfterAResize) {
    struct Expect {
        Rect rect;
        Vector2 local;  // the pivot's place in the parent
    };
    // Take the upper-right row. In the small parent the anchor is at (1, 1), and adding the
    // offsets gives corners (0.25, -0.25) and (0.75, 0.75), so the size is 0.5 × 1. The pivot is
    // the upper corner, hence the local place (0.75, 0.75) and a rectangle starting at (-0.5, -1).
    // In the wide parent the anchor's x is 2, which moves the pivot to 1.75 and leaves the size
    // alone.
    const struct {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Vector2 offsetMin, offsetMax;
        Expect small, wide;
    } cases[] = {
        {"point anchors at the centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {1, 1}, {-.5f, -.5f}, {.5f, .5f},
         {{-.5f, -.5f, 1, 1}, {0, 0}}, {{-.5f, -.5f, 1, 1}, {0, 0}}},
        {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-.5f, -.5f}, {.25f, .25f}, {-.25f, -.25f},
         {{-.75f, -.75f, 1.5f, 1.5f}, {0, 0}}, {{-1.75f, -.75f, 3.5f, 1.5f}, {0, 0}}},
        {"upper-right corner, pivot there too", {1, 1}, {1, 1}, {1, 1}, {-.25f, -.25f}, {.5f, 1}, {-.75f, -1.25f},
         {-.25f, -.25f}, {{-.5f, -1, .5f, 1}, {.75f, .75f}}, {{-.5f, -1, .5f, 1}, {1.75f, .75f}}},
        {"fractional anchors, pivot lower-left", {.25f, 0}, {.75f, .5f}, {0, 0}, {.5f, 0}, {0, 0}, {.5f, 0}, {.5f, 0},
         {{0, 0, 1, 1}, {0, -1}}, {{0, 0, 2, 1}, {-.5f, -1}}},
        {"stretched in x only, off-centre", {0, .5f}, {1, .5f}, {0, 0}, {.5f, .5f}, {-1, .5f}, {.5f, .5f}, {-.5f, 1},
         {{0, 0, 1, .5f}, {-.5f, .5f}}, {{0, 0, 3, .5f}, {-1.5f, .5f}}},
    };
    UiTransform* parent = make("parent");
    parent->setSizeDelta({2, 2});
    std::vector<UiTransform*> children;
    for (const auto& c : cases) {
        UiTransform* child = make(c.name, parent);
        // The children are placed once, under the small parent. Later steps write to the parent
        // alone, so whatever changes in a child must have been derived anew.
        child->setPlacement(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        children.push_back(child);
    }
    const auto check = [&](bool wide, Vector2 pivotMoved = {0, 0}) {
        for (std::size_t i = 0; i < children.size(); ++i) {
            const auto& c = cases[i];
            const Expect& e = wide ? c.wide : c.small;
            const std::string what = std::string(c.name) + (wide ? " (wide parent)" : "") +
                                     (pivotMoved.x != 0 ? " (parent pivot moved)" : "");
            expectNear(children[i]->rect(), e.rect, what);
            expectNear(Vector2{children[i]->localPosition().x, children[i]->localPosition().y}, e.local + pivotMoved,
                       what + " position");
            // Offsets and anchored position are measured from the anchors, not from the parent's
            // pivot or size, so one expected value serves all four checks.
            expectNear(children[i]->offsetMin(), c.offsetMin, what + " offsetMin");
            expectNear(children[i]->offsetMax(), c.offsetMax, what + " offsetMax");
            expectNear(children[i]->anchoredPosition(), c.anchoredPosition, what + " anchored position");
        }
    };
    check(false);
    parent->setSizeDelta({4, 2});
    check(true);
    // Going back to the first size must give the first figures again: a resize must not leave a
    // trace in the stored values.
    parent->setSizeDelta({2, 2});
    check(false);
    // Moving the pivot to the lower-left corner shifts the parent's origin, not its size. A child
    // centred at (0, 0) is now at (1, 1), and its own rectangle is unchanged.
    parent->setPivot({0, 0});
    check(false, {1, 1});
}

// One rectangle (anchors at the centre, pivot (0.25, 0.75), anchored at (1, 2), 4 × 8); each row
// writes one value and reads what follows from it.
TEST_F(UiTransformTest, WritingOneValueKeepsTheOthersConsistent) {
    // The parent's pivot is at its centre and so are the anchors of the children, so the anchor
    // point is the parent's origin. The parent itself stands at the world origin. Anchored, local
    // and world positions therefore have the same x and y here, which is what the last two rows
    // use.
    UiTransform* parent = make("parent");
    parent->setSizeDelta({10, 10});
    const struct {
        const char* write;
        std::function<void(UiTransform&)> apply;
        Vector2 anchoredPosition, sizeDelta, offsetMin, offsetMax;
    } cases[] = {
        {"nothing", [](UiTransform&) {}, {1, 2}, {4, 8}, {0, -4}, {4, 4}},
        {"offsetMin keeps the upper corner",
         [](UiTransform& t) {
             // The left edge goes from 0 to -2 while the right stays at 4, so the width grows to
             // 6. The pivot stands a quarter of the way in, at -2 + 0.25 × 6 = -0.5.
             t.setOffsetMin({-2, -4});
         },
         {-.5f, 2},
         {6, 8},
         {-2, -4},
         {4, 4}},
        {"offsetMax keeps the lower corner",
         [](UiTransform& t) {
             // The mirror case: the left edge stays at 0, the width is again 6, and the pivot
             // lands at 0 + 0.25 × 6 = 1.5.
             t.setOffsetMax({6, 4});
         },
         {1.5f, 2},
         {6, 8},
         {0, -4},
         {6, 4}},
        {"sizeDelta keeps the pivot",
         [](UiTransform& t) {
             // The growth is shared out around the pivot. In x, a quarter of 8 lies to the left of
             // 1, giving -1, and the rest to the right, giving 7.
             t.setSizeDelta({8, 4});
         },
         {1, 2},
         {8, 4},
         {-1, -1},
         {7, 3}},
        {"pivot keeps the anchored position",
         [](UiTransform& t) {
             // The anchored position stays, so the rectangle itself moves: its lower-left corner
             // is now where the pivot was, at (1, 2).
             t.setPivot({0, 0});
         },
         {1, 2},
         {4, 8},
         {1, 2},
         {5, 10}},
        {"local position moves the anchored one",
         [](UiTransform& t) {
             // Size and pivot stay, so both offsets move along with the position: 3 - 0.25 × 4 = 2
             // and -1 - 0.75 × 8 = -7. The z of 5 has no part in the 2D values.
             t.setLocalPosition({3, -1, 5});
         },
         {3, -1},
         {4, 8},
         {2, -7},
         {6, 1}},
        {"world position too",
         [](UiTransform& t) {
             t.setPosition({-2, 0, 0});
         },
         {-2, 0},
         {4, 8},
         {-3, -6},
         {1, 2}},
    };
    for (const auto& c : cases) {
        // A new rectangle for each row, so that a row starts from the same values and not from
        // what the row before it wrote.
        UiTransform* t = make(c.write, parent);
        t->setPlacement({.5f, .5f}, {.5f, .5f}, {.25f, .75f}, {1, 2}, {4, 8});
        c.apply(*t);
        expectNear(t->anchoredPosition(), c.anchoredPosition, std::string(c.write) + ": anchored position");
        expectNear(t->sizeDelta(), c.sizeDelta, std::string(c.write) + ": sizeDelta");
        expectNear(t->offsetMin(), c.offsetMin, std::string(c.write) + ": offsetMin");
        expectNear(t->offsetMax(), c.offsetMax, std::string(c.write) + ": offsetMax");
        expectNear(t->size(), c.sizeDelta, std::string(c.write) + ": size (point anchors)");
    }
}

TEST_F(UiTransformTest, AnchoredPosition3DKeepsTheLocalZ) {
    UiTransform* t = make("t");
    t->setAnchoredPosition3D({1, 2, 3});
    expectNear(t->anchoredPosition3D(), {1, 2, 3}, "3D");
    t->setAnchoredPosition({4, 5});
    expectNear(t->anchoredPosition3D(), {4, 5, 3}, "2D write keeps z");
    EXPECT_FLOAT_EQ(t->localPosition().z, 3);
}

// A moved rectangle is placed at the frame's layout pass, but whatever reads it before sees it
// where it was moved: its local and world values, its corners, its children's world values, and a
// local write after the move.
TEST_F(UiTransformTest, AMovedRectangleReadsWhereItWasMovedBeforeTheLayoutPass) {
    // With pivots and anchors at lower-left corners, the panel's world place is (10, 20) plus its
    // anchored position. The icon's pivot is at the panel's upper-right corner, (50, 40) further
    // on.
    UiTransform* root = make("root");
    root->setPlacement({0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100});
    UiTransform* panel = make("panel", root);
    panel->setPlacement({0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 40});
    UiTransform* icon = make("icon", panel);
    icon->setPlacement({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    const struct {
        const char* read;
        std::function<void()> move;
        std::function<Vector3()> value;
        Vector3 expected;
    } cases[] = {
        {"local position",
         [&] {
             panel->setAnchoredPosition({5, 6});
         },
         [&] { return panel->localPosition(); },
         {5, 6, 0}},
        {"world position",
         [&] {
             panel->setAnchoredPosition({7, 8});
         },
         [&] { return panel->position(); },
         {17, 28, 0}},
        {"a child's world position",
         [&] {
             // Here the panel is moved and its child is read: 10 + 1 + 50 = 61 and 20 + 2 + 40 =
             // 62. The pending move of a parent must count even though the icon itself was not
             // touched.
             panel->setAnchoredPosition({1, 2});
         },
         [&] { return icon->position(); },
         {61, 62, 0}},
        {"a corner",
         [&] {
             panel->setAnchoredPosition({3, 4});
         },
         [&] { return panel->worldCorners()[2]; },
         {63, 64, 0}},
        {"the last of several moves",
         [&] {
             panel->setAnchoredPosition({9, 9});
             panel->setAnchoredPosition({2, 3});
         },
         [&] { return panel->position(); },
         {12, 23, 0}},
        {"a local write after the move wins",
         [&] {
             // The anchored move is still pending when the local position is written. It must not
             // be applied on top of the later write, neither on this read nor in a later pass.
             panel->setAnchoredPosition({9, 9});
             panel->setLocalPosition({4, 4, 1});
         },
         [&] { return panel->localPosition(); },
         {4, 4, 1}},
        {"the 3D form keeps its z",
         [&] {
             panel->setAnchoredPosition3D({1, 1, 2});
             panel->setAnchoredPosition({6, 5});
         },
         [&] { return panel->localPosition(); },
         {6, 5, 2}},
    };
    for (const auto& c : cases) {
        // The rows share one panel and run in order. The z written by the last two rows stays, so
        // rows that expect z 0 must come before them.
        c.move();
        expectNear(c.value(), c.expected, c.read);
    }
    // The z of 2 is left over from the last row of the table. The pass that places the rectangle
    // must not reset it.
    panel->setAnchoredPosition({30, 31});
    fx.frame();
    expectNear(panel->localPosition(), {30, 31, 2}, "after the frame's pass");
    expectNear(panel->anchoredPosition(), {30, 31}, "the anchored position as written");
}

// A root at (10, 20) scaled 2, a child stretched 10 units inside it, and a grandchild hanging at the
// child's lower-right corner; then the root widens by 100 and the grandchild follows the corner.
TEST_F(UiTransformTest, NestedRectanglesGiveWorldCornersThroughTheirParents) {
    UiTransform* root = make("root");
    root->setPlacement({0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100});
    root->setLocalScale({2, 2, 1});
    UiTransform* frame = make("frame", root);
    frame->setPlacement({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20});
    UiTransform* badge = make("badge", frame);
    badge->setPlacement({1, 0}, {1, 0}, {1, 0}, {-5, 5}, {30, 20});

    // The frame is 200 - 20 by 100 - 20, centred in the root at (100, 50). The badge hangs at the
    // frame's corner (90, -40) plus (-5, 5), which is (85, -35). Sizes and local places are in
    // unscaled units; the root's scale of 2 shows up in the world corners alone.
    expectNear(root->localPosition(), {10, 20, 0}, "root");
    expectNear(frame->rect(), {-90, -40, 180, 80}, "frame");
    expectNear(frame->localPosition(), {100, 50, 0}, "frame position");
    expectNear(badge->rect(), {-30, 0, 30, 20}, "badge");
    expectNear(badge->localPosition(), {85, -35, 0}, "badge position");
    auto corners = badge->worldCorners();
    // The badge's pivot is its lower-right corner: 10 + 2 × (100 + 85) = 380 and 20 + 2 × (50 -
    // 35) = 50. The other corners lie 30 × 2 = 60 to the left and 20 × 2 = 40 above.
    expectNear(corners[0], {320, 50, 0}, "lower-left");
    expectNear(corners[1], {320, 90, 0}, "upper-left");
    expectNear(corners[2], {380, 90, 0}, "upper-right");
    expectNear(corners[3], {380, 50, 0}, "lower-right");

    // The badge is two levels below the change. The root's right edge moves by 100 units, so the
    // corners move by 200 in the world.
    root->setSizeDelta({300, 100});
    expectNear(frame->rect(), {-140, -40, 280, 80}, "frame after the resize");
    corners = badge->worldCorners();
    expectNear(corners[0], {520, 50, 0}, "lower-left after the resize");
    expectNear(corners[2], {580, 90, 0}, "upper-right after the resize");
}

TEST_F(UiTransformTest, ReparentingKeepsTheWorldPlaceOrTheAnchoredValues) {
    UiTransform* left = make("left");
    left->setPlacement({0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    UiTransform* right = make("right");
    right->setPlacement({0, 0}, {0, 0}, {0, 0}, {500, 0}, {300, 100});
    UiTransform* item = make("item", left);
    item->setPlacement({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});  // fills its parent
    expectNear(item->worldCorners()[0], {0, 0, 0}, "in left");

    // The item now spans 500 to 800, which puts its pivot at (650, 50). The next step has to keep
    // that point.
    item->setParent(right, false);  // anchored values stay: it fills the new parent
    expectNear(item->size(), {300, 100}, "size in right");
    expectNear(item->worldCorners()[0], {500, 0, 0}, "in right");

    item->setParent(left, true);  // the pivot's world place stays; the size follows the new parent
    expectNear(item->position(), {650, 50, 0}, "pivot kept");
    expectNear(item->size(), {100, 100}, "size in left again");
    // The item's anchors are centred on (50, 50) in the left parent, so a pivot kept at (650, 50)
    // is (600, 0) away from them.
    expectNear(item->anchoredPosition(), {600, 0}, "anchored position written back");
}

} // namespace
