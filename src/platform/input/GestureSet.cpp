/*
 * Turns the contacts of each frame into taps, long presses, pans, pinches and rotates and delivers
 * them to listeners. update() drives it: follow() brings tracks_ up to date, then the recognisers
 * read the tracks and mark what they have used up. A continuous gesture lives in a Running, which
 * begin() fills, run() updates and the last phase resets; its target is chosen once, at the start,
 * and kept until the end. Deliveries go through send(), which passes them to the host.
 */
#include "platform/input/GestureSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Transform.h"

namespace input {

namespace {

using engine::Vector2;

float distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
Vector2 middle(Vector2 a, Vector2 b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
float degreesOf(Vector2 a, Vector2 b) {
    return static_cast<float>(std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi);
}
// The turn from one angle to the next, the short way round (-180 to 180).
float turnBetween(float from, float to) {
    // From 170 to -170 the difference is -340, which becomes a turn of 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

} // namespace

// ---- listeners ----

void GestureSet::addListener(GestureKind kind, const GestureListener& listener, engine::GameObject* on) {
    // Whether a listener is global is stored apart from its object, because a Ref whose object is
    // gone is empty as well.
    listeners_.push_back({kind, engine::Ref<engine::GameObject>(on), on == nullptr, listener});
}

void GestureSet::removeListener(GestureKind kind, const GestureListener& listener, engine::GameObject* on) {
    for (Entry& e : listeners_) {
        // With on == nullptr, the global flag keeps out entries whose object is gone, as get()
        // gives nullptr for them too.
        if (e.kind == kind && e.global == (on == nullptr) && e.object.get() == on) e.listener -= listener;
    }
    std::erase_if(listeners_, [](const Entry& e) { return e.listener.empty(); });
}

void GestureSet::clearListeners(engine::GameObject* on) {
    std::erase_if(listeners_, [&](const Entry& e) { return e.global == (on == nullptr) && e.object.get() == on; });
}

void GestureSet::removeTarget(const void* target) {
    for (Entry& e : listeners_) e.listener.removeTarget(target);
    std::erase_if(listeners_, [](const Entry& e) { return e.listener.empty(); });
}

std::size_t GestureSet::listenerCount(engine::GameObject* on) const {
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), [&](const Entry& e) {
        return e.global == (on == nullptr) && e.object.get() == on;
    }));
}

GestureSet::Target GestureSet::targetFor(GestureKind kind, Vector2 at) {
    // Listeners on objects that are gone go with them.
    std::erase_if(listeners_, [](const Entry& e) { return !e.global && !e.object; });
    const auto listens = [&](engine::GameObject* o) {
        return std::any_of(listeners_.begin(), listeners_.end(),
                           [&](const Entry& e) { return e.kind == kind && !e.global && e.object.get() == o; });
    };
    // The nearest object with a listener of this kind wins: a press on an icon inside a button
    // goes to the button when only the button listens. A global listener gets it only when no
    // object on the way up does.
    engine::GameObject* under = host_.objectAt(at);
    for (engine::Transform* t = under ? under->transform() : nullptr; t; t = t->parent()) {
        if (listens(t->gameObject())) return {engine::Ref<engine::GameObject>(t->gameObject()), false};
    }
    const bool global =
        std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.kind == kind && e.global; });
    return {nullptr, global};
}

void GestureSet::send(const Target& target, Gesture gesture) {
    if (!target.global && !target.object) return; // the object went while its gesture ran
    gesture.object = target.object;
    // Copied first: a listener may add or remove listeners.
    std::vector<GestureListener> called;
    for (const Entry& e : listeners_) {
        if (e.kind == gesture.kind && e.global == target.global && e.object == target.object)
            called.push_back(e.listener);
    }
    for (const GestureListener& l : called) host_.deliver(l, gesture);
}

void GestureSet::begin(Running& r, GestureKind kind, Vector2 start, Gesture g, std::initializer_list<int> contacts) {
    const Target target = targetFor(kind, start);
    // Without a listener nothing is claimed and r stays inactive, so the recogniser tries again
    // next frame while its threshold is still passed.
    if (!target.any()) return;
    for (int id : contacts) host_.claim(id);
    // last is set to start, so Began carries the movement made before recognition: from x 100 to
    // 112 gives a delta of 12.
    r = {true, target, start, start, kind == GestureKind::Pinch ? 1.0f : 0.0f};
    run(r, kind, GesturePhase::Began, g);
}

void GestureSet::run(Running& r, GestureKind kind, GesturePhase phase, Gesture g) {
    const float value = kind == GestureKind::Pinch ? g.scale : g.angle;
    // Fingers at rest send no Changed; the other phases go out even without movement.
    if (phase == GesturePhase::Changed && g.position == r.last && value == r.value) return;
    g.kind = kind;
    g.phase = phase;
    g.start = r.start;
    g.delta = g.position - r.last;
    g.translation = g.position - r.start;
    r.last = g.position;
    r.value = value;
    send(r.target, g);
    if (phase == GesturePhase::Ended || phase == GesturePhase::Cancelled) r = Running{};
}

// ---- a frame ----

GestureSet::Track* GestureSet::track(int id) {
    for (Track& t : tracks_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void GestureSet::update(const std::vector<Contact>& contacts, double now, float pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
    follow(contacts);
    // A new pair of fingers is only noted in its first frame, so recognisePan() ends a running pan
    // in that frame, before a pinch or rotate can begin in a later one.
    recogniseTwoFingers();
    recognisePan();
    recogniseHold(now);
    recogniseTaps(now);
    // Dropped last, since the recognisers above need the frame in which a finger lifts.
    std::erase_if(tracks_, [](const Track& t) { return t.ended(); });
}

void GestureSet::follow(const std::vector<Contact>& contacts) {
    for (Track& t : tracks_) {
        // A contact the frame no longer has ended without a word: as cancelled.
        const bool present =
            std::any_of(contacts.begin(), contacts.end(), [&](const Contact& c) { return c.id == t.id; });
        if (!present) t.cancelled = true;
    }
    for (const Contact& c : contacts) {
        Track* t = track(c.id);
        if (!t) {
            Track added;
            added.id = c.id;
            added.start = c.start;
            added.downAt = c.downAt;
            added.onDrag = host_.dragsAt(c.start);
            tracks_.push_back(added);
            t = &tracks_.back();
        }
        t->position = c.position;
        // The farthest the finger has been from its start, not where it is now: one that goes 30
        // pixels away and comes back to 2 keeps 30, so wandering off and returning doesn't make a
        // tap.
        t->travel = std::max(t->travel, distance(c.position, t->start));
        t->lifted = c.lifted;
        t->cancelled = c.cancelled;
    }
    if (tracks_.size() > 1) {
        // Stays set on the finger left when the others lift, which keeps it from making a tap,
        // long press or pan.
        for (Track& t : tracks_) t.shared = true;
    }
}

void GestureSet::recogniseTaps(double now) {
    for (const Track& t : tracks_) {
        if (!t.lifted || t.cancelled || t.shared || t.held) continue;
        // The time limit holds even where nobody listens for a long press: a slow press gives no
        // tap.
        if (t.travel >= unit(settings_.slop) || now - t.downAt >= settings_.longPressSeconds) continue;
        Gesture g;
        g.position = t.position;
        g.start = t.start;
        // Measured from the lift of the first tap to the touch of the second; the 1e-9 absorbs
        // rounding.
        const bool second = lastTap_.some && t.downAt - lastTap_.liftedAt <= settings_.doubleTapSeconds + 1e-9 &&
                            distance(t.start, lastTap_.at) <= unit(settings_.doubleTapDistance);
        if (second) {
            // With no listener for a double tap, the second tap goes on below as a plain one.
            if (const Target target = targetFor(GestureKind::DoubleTap, t.start); target.any()) {
                g.kind = GestureKind::DoubleTap;
                g.taps = 2;
                // Forgotten, so that three quick taps give tap, double tap, tap and not two double
                // taps.
                lastTap_ = {};
                send(target, g);
                continue;
            }
        }
        lastTap_ = {true, now, t.start};
        g.kind = GestureKind::Tap;
        g.taps = 1;
        send(targetFor(GestureKind::Tap, t.start), g);
    }
}

void GestureSet::recogniseHold(double now) {
    for (Track& t : tracks_) {
        if (t.ended() || t.shared || t.held || t.holdTried) continue;
        if (t.travel >= unit(settings_.slop)) {
            t.holdTried = true;
            continue;
        }
        if (now - t.downAt + 1e-9 < settings_.longPressSeconds) continue;
        // Tried once per touch: with no listener the finger stays unclaimed and can still pan.
        t.holdTried = true;
        const Target target = targetFor(GestureKind::LongPress, t.start);
        if (!target.any()) continue;
        // Keeps this finger from a tap, a pan and a two-finger gesture for the rest of its touch.
        t.held = true;
        host_.claim(t.id);
        Gesture g;
        g.kind = GestureKind::LongPress;
        g.position = t.position;
        g.start = t.start;
        send(target, g);
    }
}

void GestureSet::recognisePan() {
    if (pan_.active) {
        const Track* t = track(panId_);
        Gesture g;
        g.position = t ? t->position : pan_.last;
        if (!t || t->cancelled) return run(pan_, GestureKind::Pan, GesturePhase::Cancelled, g);
        // A second finger ends a pan: two fingers make other gestures.
        if (t->lifted || tracks_.size() > 1) return run(pan_, GestureKind::Pan, GesturePhase::Ended, g);
        return run(pan_, GestureKind::Pan, GesturePhase::Changed, g);
    }
    if (tracks_.size() != 1) return;
    const Track& t = tracks_.front();
    // Measures the distance at this moment, not travel, so the finger must be past the slop in the
    // frame that begins the pan.
    if (t.ended() || t.shared || t.held || t.onDrag || distance(t.position, t.start) < unit(settings_.slop)) return;
    panId_ = t.id;
    Gesture g;
    g.position = t.position;
    begin(pan_, GestureKind::Pan, t.start, g, {t.id});
}

void GestureSet::endTwoFingers(bool cancelled) {
    const Track* a = track(first_);
    const Track* b = track(second_);
    Gesture g;
    g.position = a && b ? middle(a->position, b->position) : (pinch_.active ? pinch_.last : rotate_.last);
    const GesturePhase phase = cancelled ? GesturePhase::Cancelled : GesturePhase::Ended;
    if (pinch_.active) {
        Gesture p = g;
        // Without both fingers there is no distance to measure, so the scale falls back to 1.
        p.scale = a && b && startDistance_ > 0 ? distance(a->position, b->position) / startDistance_ : 1;
        run(pinch_, GestureKind::Pinch, phase, p);
    }
    if (rotate_.active) {
        Gesture r = g;
        r.angle = turned_;
        run(rotate_, GestureKind::Rotate, phase, r);
    }
    first_ = second_ = -1;
}

void GestureSet::recogniseTwoFingers() {
    if (first_ >= 0 || second_ >= 0) {
        const Track* a = track(first_);
        const Track* b = track(second_);
        if (!a || !b || a->ended() || b->ended()) {
            // The last movement before a lift still counts.
            if (a && b && !a->cancelled && !b->cancelled) {
                // Only the turn needs this: endTwoFingers() works out the scale from the positions
                // itself.
                turned_ += turnBetween(lastAngle_, degreesOf(a->position, b->position));
                lastAngle_ = degreesOf(a->position, b->position);
            }
            return endTwoFingers((a && a->cancelled) || (b && b->cancelled) || !a || !b);
        }
    } else {
        // Two fingers, the second just down: what they are now is where a pinch or rotate starts.
        const auto down = std::count_if(tracks_.begin(), tracks_.end(), [](const Track& t) { return !t.ended(); });
        // A third finger keeps a pair from being noted, but doesn't disturb one that already is.
        if (down != 2 || tracks_.size() != 2) return;
        const Track& a = tracks_[0];
        const Track& b = tracks_[1];
        first_ = a.id;
        second_ = b.id;
        // The pair is still followed when blocked, but makes no pinch or rotate until it ends and
        // another is noted.
        twoBlocked_ = a.onDrag || b.onDrag || a.held || b.held;
        // At least 1, as the scale is divided by it.
        startDistance_ = std::max(distance(a.position, b.position), 1.0f);
        lastAngle_ = degreesOf(a.position, b.position);
        turned_ = 0;
        startMiddle_ = middle(a.position, b.position);
        return;
    }
    const Track& a = *track(first_);
    const Track& b = *track(second_);
    const float d = distance(a.position, b.position);
    const float angle = degreesOf(a.position, b.position);
    // Summed from small steps, so a turn can pass 180: four frames of 90 degrees give 360, where
    // the angle alone would be back at its start.
    turned_ += turnBetween(lastAngle_, angle);
    lastAngle_ = angle;
    if (twoBlocked_) return;
    Gesture g;
    g.position = middle(a.position, b.position);
    Gesture p = g;
    // Fingers 200 pixels apart at the start and 300 now give 1.5.
    p.scale = d / startDistance_;
    if (pinch_.active) {
        run(pinch_, GestureKind::Pinch, GesturePhase::Changed, p);
    } else if (std::fabs(d - startDistance_) >= unit(settings_.slop)) {
        // The target is looked up at the middle noted when the pair started, not at the present
        // one. Pinch and rotate have their own thresholds and can run at the same time.
        begin(pinch_, GestureKind::Pinch, startMiddle_, p, {first_, second_});
    }
    Gesture r = g;
    r.angle = turned_;
    if (rotate_.active) {
        run(rotate_, GestureKind::Rotate, GesturePhase::Changed, r);
    } else if (std::fabs(turned_) >= settings_.rotateDegrees) {
        begin(rotate_, GestureKind::Rotate, startMiddle_, r, {first_, second_});
    }
}

} // namespace input
