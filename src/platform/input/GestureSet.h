#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector2.h"
#include "platform/input/Gesture.h"

namespace input {

using GestureListener = engine::Delegate<void(const Gesture&), struct GestureListenerTag>;

// A finger (or the left mouse button) as the gestures see it in one frame.
struct Contact {
    int id = 0;
    engine::Vector2 start;    // where it went down
    engine::Vector2 position; // where it is now
    double downAt = 0;        // unscaled seconds
    bool lifted = false;      // it came up this frame
    bool cancelled = false;   // the system took it away this frame
};

// What the gestures ask of the engine around them: the toolkit's hit test and drag receivers, the
// event system's press to give up, and a guarded call of a listener.
class GestureHost {
public:
    // The topmost object under a screen point (nullptr: none).
    virtual engine::GameObject* objectAt(engine::Vector2 screen) = 0;
    // Whether a press there would go to something the event system drags (a scroll view, a drag
    // widget).
    virtual bool dragsAt(engine::Vector2 screen) = 0;
    // A gesture took the contact: the event system's press by it (if any) is cancelled.
    virtual void claim(int contact) = 0;
    virtual void deliver(const GestureListener& listener, const Gesture& gesture) = 0;

protected:
    ~GestureHost() = default;
};

// Thresholds. Distances are in screen units, 1/720 of the screen's shorter side, so that a
// gesture needs the same share of the screen on every display.
struct GestureSettings {
    float slop = 16;               // a tap or a long press moves less; a pan, pinch moves more
    double longPressSeconds = 0.5; // a tap is shorter; a long press is held this long
    double doubleTapSeconds = 0.3; // from the first tap's lift to the second's press
    float doubleTapDistance = 40;  // between the two taps' presses
    float rotateDegrees = 10;      // two fingers turn this far before a rotate begins
};

// The gesture recognisers: small state machines over the contacts of each frame, recognising a
// tap, a double tap, a long press (one finger), a pan (one finger), a pinch and a rotate (the
// first two fingers). A gesture goes to the listeners of its kind on the nearest object, from the
// one under its start (the toolkit's hit test) up the parent chain, that has any; else to the
// global listeners of its kind; a gesture nobody listens to is not recognised at all. A long
// press, pan, pinch or rotate that a listener takes claims its contacts from the event system. A
// contact that went down over something the event system drags makes no pan, pinch or rotate.
class GestureSet {
public:
    explicit GestureSet(GestureHost& host) : host_(host) {}

    // One frame: the contacts down or ending now, the frame's unscaled time, screen pixels per unit.
    void update(const std::vector<Contact>& contacts, double now, float pixelsPerUnit);

    // `on` null: a global listener.
    void addListener(GestureKind kind, const GestureListener& listener, engine::GameObject* on);
    // Removes the listeners of `kind` on `on` (or the global ones) with the listener's targets.
    void removeListener(GestureKind kind, const GestureListener& listener, engine::GameObject* on);
    // Every listener on `on`, or every global one.
    void clearListeners(engine::GameObject* on);
    // Every listener part with this target, wherever it listens.
    void removeTarget(const void* target);
    std::size_t listenerCount(engine::GameObject* on) const;

    GestureSettings& settings() { return settings_; }

private:
    struct Track {
        int id = 0;
        engine::Vector2 start;
        engine::Vector2 position;
        double downAt = 0;
        float travel = 0;    // the farthest it got from its start, in pixels
        bool onDrag = false; // it went down over a drag receiver
        bool shared = false; // another contact was down in its life
        bool held = false;   // a long press took it
        bool holdTried = false;
        bool lifted = false;
        bool cancelled = false;
        bool ended() const { return lifted || cancelled; }
    };
    struct Target {
        engine::Ref<engine::GameObject> object;
        bool global = false;
        bool any() const { return global || object; }
    };
    struct Entry {
        GestureKind kind;
        engine::Ref<engine::GameObject> object; // empty for a global listener
        bool global;
        GestureListener listener;
    };
    // A continuous gesture under way: where it started, and what it last told its listeners.
    struct Running {
        bool active = false;
        Target target;
        engine::Vector2 start;
        engine::Vector2 last;
        float value = 0; // the last scale or angle
    };

    void follow(const std::vector<Contact>& contacts);
    void recogniseTaps(double now);
    void recogniseHold(double now);
    void recognisePan();
    void recogniseTwoFingers();
    void endTwoFingers(bool cancelled);

    Target targetFor(GestureKind kind, engine::Vector2 at);
    void send(const Target& target, Gesture gesture);
    void begin(Running& r, GestureKind kind, engine::Vector2 start, Gesture g, std::initializer_list<int> contacts);
    void run(Running& r, GestureKind kind, GesturePhase phase, Gesture g);
    Track* track(int id);
    float unit(float units) const { return units * pixelsPerUnit_; }

    GestureHost& host_;
    GestureSettings settings_;
    std::vector<Track> tracks_;
    std::vector<Entry> listeners_;
    float pixelsPerUnit_ = 1;

    struct LastTap {
        bool some = false;
        double liftedAt = 0;
        engine::Vector2 at;
    } lastTap_;

    int panId_ = -1;
    Running pan_;

    // The two fingers of a pinch or rotate, and what they were when the second went down.
    int first_ = -1;
    int second_ = -1;
    bool twoBlocked_ = false;
    float startDistance_ = 0;
    float lastAngle_ = 0;
    float turned_ = 0;
    engine::Vector2 startMiddle_;
    Running pinch_;
    Running rotate_;
};

} // namespace input
