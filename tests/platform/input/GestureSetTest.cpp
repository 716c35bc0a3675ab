/*
 * Feeds made-up finger contacts to a GestureSet frame by frame and checks which gestures its
 * listeners hear. The fixture is also the set's host: it says what lies under a point, notes the
 * contacts the set claims and passes gestures on to listeners. The clock is a plain number that
 * frame() moves on, so how long a touch lasts follows from its count of frames.
 */
#include "platform/input/GestureSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

namespace {

using engine::Vector2;
using input::Contact;
using input::Gesture;
using input::GestureKind;

// A screen with a Card (x below 100) inside a Table (x below 300), and a List that drags (x from
// 500). Frames are 0.1 s; a unit is a pixel.
class GestureSetTest : public ::testing::Test, public input::GestureHost {
protected:
    GestureSetTest() {
        table = fx.engine().createObject("Table");
        card = fx.engine().createObject("Card");
        // Makes the Table the Card's parent, so a touch on the Card can be answered by a listener
        // on the Table.
        card->transform()->setParent(table->transform(), false);
    }

    // The y coordinate plays no part. From 300 up to 500 there is neither an object nor a drag
    // receiver, which gives the tests a place where only a global listener can hear a touch.
    engine::GameObject* objectAt(Vector2 at) override {
        if (at.x < 100) return card;
        return at.x < 300 ? table : nullptr;
    }
    bool dragsAt(Vector2 at) override { return at.x >= 500; }
    void claim(int contact) override { claims.push_back(contact); }
    void deliver(const input::GestureListener& l, const Gesture& g) override { l(g); }

    // Records every gesture heard on `on` (or globally) as "pan began @Card".
    void listen(GestureKind kind, engine::GameObject* on = nullptr) {
        gestures.addListener(kind, input::GestureListener([this](const Gesture& g) {
                                 // heard and said grow together here, so heard[i] holds the
                                 // numbers behind the text in said[i].
                                 heard.push_back(g);
                                 said.push_back(input::gestureKindName(g.kind) + " " +
                                                input::gesturePhaseName(g.phase) + " @" +
                                                (g.object ? g.object->name() : "global"));
                             }),
                             on);
    }
    // One frame: the fingers as given, at time now; then the clock goes on 0.1 s.
    void frame(std::vector<Contact> contacts) {
        // The set sees the time before the step, so a finger whose downAt was just set to now has
        // an age of zero in its first frame.
        gestures.update(contacts, now, 1);
        now += 0.1;
    }
    // downAt[id] must be set beforehand: for an unknown id operator[] would quietly insert 0, and
    // the touch would seem to have begun when the clock did.
    Contact finger(int id, Vector2 start, Vector2 at, bool lifted = false) {
        return {id, start, at, downAt[id], lifted, false};
    }
    // A finger down at `start` now, moved along `path` one point a frame, then lifted.
    void stroke(int id, Vector2 start, const std::vector<Vector2>& path, bool lift = true) {
        downAt[id] = now;
        frame({finger(id, start, start)});
        for (Vector2 p : path) frame({finger(id, start, p)});
        // The lift takes a frame of its own at the last point, so n path points put it n + 1
        // frames after the down: 0.1 s with none, 0.6 s with five.
        if (lift) frame({finger(id, start, path.empty() ? start : path.back(), true)});
    }

    testsupport::EngineFixture fx;
    engine::GameObject* table = nullptr;
    engine::GameObject* card = nullptr;
    // Declared after fx, so it is destroyed while the engine and its objects still exist.
    input::GestureSet gestures{*this};
    double now = 0;
    std::map<int, double> downAt;
    std::vector<Gesture> heard;
    std::vector<std::string> said;
    std::vector<int> claims;
};

// The first touch lasts from 0 to 0.2 s and drifts 5 pixels, the second from 0.3 to 0.4 s. The
// second is told as a double tap alone, not as a tap as well.
TEST_F(GestureSetTest, AShortStillTouchIsATapAndASecondSoonAfterADoubleTap) {
    listen(GestureKind::Tap);
    listen(GestureKind::DoubleTap);
    stroke(1, {150, 50}, {{155, 50}});
    stroke(1, {160, 52}, {});
    stroke(1, {160, 52}, {});
    EXPECT_EQ(said, (std::vector<std::string>{"tap ended @global", "doubletap ended @global", "tap ended @global"}))
        << "a third tap starts over";
    EXPECT_EQ(heard[0].taps, 1);
    EXPECT_EQ(heard[1].taps, 2);
    EXPECT_TRUE(claims.empty()) << "taps leave the event system its click";
}

// What stops a touch from being a tap: moving the slop, holding for a long press, a second finger,
// too long a pause before the second tap (then it is a tap of its own).
TEST_F(GestureSetTest, MovingHoldingOrASecondFingerMakeNoTap) {
    listen(GestureKind::Tap);
    listen(GestureKind::DoubleTap);
    stroke(1, {150, 50}, {{170, 50}});
    EXPECT_TRUE(said.empty()) << "moved 20 > 16";
    // Nobody listens for a long press here, so the hold by itself rules out the tap.
    stroke(1, {150, 50}, {{150, 50}, {150, 50}, {150, 50}, {150, 50}, {150, 50}});
    EXPECT_TRUE(said.empty()) << "held 0.6 s";
    downAt[1] = downAt[2] = now;
    frame({finger(1, {150, 50}, {150, 50}), finger(2, {250, 50}, {250, 50})});
    frame({finger(1, {150, 50}, {150, 50}, true), finger(2, {250, 50}, {250, 50}, true)});
    EXPECT_TRUE(said.empty()) << "two fingers";
    stroke(1, {150, 50}, {});
    // frame() has already moved the clock on 0.1 s since the lift, so the pause before the next
    // down is 0.6 s.
    now += 0.5;
    stroke(1, {150, 50}, {});
    EXPECT_EQ(said, (std::vector<std::string>{"tap ended @global", "tap ended @global"}));
}

TEST_F(GestureSetTest, ALongPressGoesToTheNearestObjectWithAListenerAndTakesTheTouch) {
    listen(GestureKind::LongPress, table);
    listen(GestureKind::Tap);
    // A drift of 2 pixels does not spoil the hold. The press is told once, as ended, with no began
    // before it.
    stroke(7, {50, 50}, {{52, 50}, {52, 50}, {52, 50}, {52, 50}, {52, 50}});
    EXPECT_EQ(said, (std::vector<std::string>{"longpress ended @Table"}))
        << "from the Card up to its Table; no tap after it";
    EXPECT_EQ(claims, std::vector<int>{7});
    EXPECT_EQ(heard[0].start, (Vector2{50, 50}));
}

// Translation counts from where the finger went down, delta from the last gesture told. At (90,
// 60) the translation is (40, 10), but the delta from (70, 50) is (20, 10).
TEST_F(GestureSetTest, APanBeginsPastTheSlopChangesWithTheFingerAndEnds) {
    listen(GestureKind::Pan, card);
    stroke(1, {50, 50}, {{60, 50}, {70, 50}, {70, 50}, {90, 60}});
    EXPECT_EQ(said, (std::vector<std::string>{"pan began @Card", "pan changed @Card", "pan ended @Card"}))
        << "10 is within the slop; a frame without a move says nothing";
    EXPECT_EQ(heard[0].translation, (Vector2{20, 0}));
    EXPECT_EQ(heard[0].delta, (Vector2{20, 0})) << "the first delta is all of the way so far";
    EXPECT_EQ(heard[1].delta, (Vector2{20, 10}));
    EXPECT_EQ(heard[1].translation, (Vector2{40, 10}));
    EXPECT_EQ(heard[2].position, (Vector2{90, 60}));
    EXPECT_EQ(claims, std::vector<int>{1});
}

// Nobody listening: nothing is recognised and nothing taken from the event system. A touch on
// something the event system drags makes no pan even with a listener.
TEST_F(GestureSetTest, APanNobodyTakesOrOneOnADragReceiverIsNotRecognised) {
    stroke(1, {50, 50}, {{90, 50}, {120, 50}});
    listen(GestureKind::Pan);
    stroke(2, {600, 50}, {{650, 50}, {700, 50}});
    EXPECT_TRUE(said.empty());
    EXPECT_TRUE(claims.empty());
    // The same listener does hear this touch, so its silence before came from the drag receiver.
    stroke(3, {400, 50}, {{450, 50}});
    EXPECT_EQ(said, (std::vector<std::string>{"pan began @global", "pan ended @global"}))
        << "over nothing: the global listener";
}

// The fingers are 100, 110, 120, 200 and then about 141 pixels apart, which against the first
// distance gives the scales 1.2, 2 and the root of 2. The last move also turns them, so that one
// frame tells both a pinch change and a rotate begin.
TEST_F(GestureSetTest, TwoFingersMovingApartPinchAndTurningRotate) {
    listen(GestureKind::Pinch);
    listen(GestureKind::Rotate);
    listen(GestureKind::Pan);
    downAt[1] = downAt[2] = now;
    const Vector2 a0{100, 100}, b0{200, 100};
    frame({finger(1, a0, a0), finger(2, b0, b0)});
    frame({finger(1, a0, {95, 100}), finger(2, b0, {205, 100})});
    EXPECT_TRUE(said.empty()) << "10 pixels further apart: within the slop";
    frame({finger(1, a0, {90, 100}), finger(2, b0, {210, 100})});
    frame({finger(1, a0, {50, 100}), finger(2, b0, {250, 100})});
    // Finger 2 goes round finger 1 by 45 degrees, counter-clockwise (y is up).
    frame({finger(1, a0, {50, 100}), finger(2, b0, {150, 200})});
    frame({finger(1, a0, {50, 100}), finger(2, b0, {150, 200}, true)});
    EXPECT_EQ(said, (std::vector<std::string>{"pinch began @global", "pinch changed @global", "pinch changed @global",
                                              "rotate began @global", "pinch ended @global", "rotate ended @global"}))
        << "no pan with two fingers";
    EXPECT_FLOAT_EQ(heard[0].scale, 1.2f);
    EXPECT_FLOAT_EQ(heard[1].scale, 2.0f);
    EXPECT_NEAR(heard[2].scale, std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(heard[3].angle, 45, 1e-3);
    EXPECT_EQ(heard[0].start, (Vector2{150, 100})) << "the middle of the two where they went down";
    EXPECT_EQ(heard[3].position, (Vector2{100, 150}));
    // Pinch and rotate each claim both contacts, so the pair is there twice.
    EXPECT_EQ(claims, (std::vector<int>{1, 2, 1, 2}));
}

// An angle worked out from two positions alone stays within half a turn and would give -90 for
// 270. Steps of 30 degrees leave no doubt which way the finger went.
TEST_F(GestureSetTest, ARotatePastHalfATurnKeepsCounting) {
    listen(GestureKind::Rotate);
    downAt[1] = downAt[2] = now;
    const Vector2 centre{200, 200};
    const auto at = [&](float degrees) {
        const float r = static_cast<float>(degrees * 3.14159265 / 180);
        return Vector2{centre.x + 100 * std::cos(r), centre.y + 100 * std::sin(r)};
    };
    frame({finger(1, centre, centre), finger(2, at(0), at(0))});
    for (float d = 30; d <= 270; d += 30) frame({finger(1, centre, centre), finger(2, at(0), at(d))});
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.back().angle, 270, 1e-2) << "not -90";
}

// One finger on the drag receiver is enough, as finger 1 starts over nothing. The distance doubles
// from 200 to 400, so it is not the slop that holds the pinch back.
TEST_F(GestureSetTest, AFingerOnADragReceiverMakesNoPinch) {
    listen(GestureKind::Pinch);
    downAt[1] = downAt[2] = now;
    frame({finger(1, {400, 50}, {400, 50}), finger(2, {600, 50}, {600, 50})});
    frame({finger(1, {400, 50}, {300, 50}), finger(2, {600, 50}, {700, 50})});
    EXPECT_TRUE(said.empty());
}

TEST_F(GestureSetTest, ListenersOfAnObjectThatIsGoneAndRemovedOnesHearNothing) {
    const input::GestureListener l([this](const Gesture&) { said.push_back("heard"); }, std::make_shared<int>(1));
    gestures.addListener(GestureKind::Tap, l, card);
    EXPECT_EQ(gestures.listenerCount(card), 1u);
    gestures.removeListener(GestureKind::Tap, l, card);
    EXPECT_EQ(gestures.listenerCount(card), 0u);
    listen(GestureKind::Tap, card);
    fx.engine().destroyImmediate(card);
    // objectAt() hands this pointer out, so it must not go on naming the destroyed object. From
    // here a touch below 100 lands on nothing.
    card = nullptr;
    stroke(1, {50, 50}, {});
    EXPECT_TRUE(said.empty()) << "the Card is gone; its parent has no listener and there is no global one";
}

} // namespace
