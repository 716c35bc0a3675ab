#pragma once
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace tween {

// Tweens, pauses and callbacks laid out on one timeline and played as one tween. Items go in
// before the sequence starts (its first frame); once it runs it cannot change, and an added tween
// must not have started or belong to another sequence (a refused item is logged as a warning).
// Tweens added are no longer played by the runner on their own.
//
// Where the playhead crosses several items in one frame, they are played in the order of time
// (backward in reverse order): the frame is cut where items start and end, so a tween that starts
// after another on the same property starts from the value the other left, and a callback sees
// the tweens as they are at its time. A callback runs whenever the playhead reaches its time going
// forward or backward, once where the playhead turns round on it. Loops of the whole sequence:
// restart puts every item back to its start (last first) and plays again; yoyo plays the timeline
// backward and forward; incremental plays it again from where the last loop left, each value
// tween starting from the current value and keeping its change.
class Sequence final : public Tween {
public:
    explicit Sequence(const Birth& birth);

    // At the end (after everything added so far).
    Sequence& append(std::shared_ptr<Tween> tween);
    // At the start: everything added so far moves later by the tween's length.
    Sequence& prepend(std::shared_ptr<Tween> tween);
    // At `atTime` seconds from the sequence's start (negative counts as 0).
    Sequence& insert(double atTime, std::shared_ptr<Tween> tween);
    // At the same time as the item added last.
    Sequence& join(std::shared_ptr<Tween> tween);
    Sequence& appendInterval(double seconds);
    Sequence& prependInterval(double seconds);
    Sequence& appendCallback(Callback callback);
    Sequence& insertCallback(double atTime, Callback callback);

    double variableLength() const override;
    // Tweens and callbacks held (intervals are not items).
    std::size_t itemCount() const;
    Liveness liveness() const override;

private:
    enum class Placement { Append, Prepend, Insert, Join, Interval, PrependInterval };
    struct Item {
        Placement placement;
        double time;                  // insert time, or the interval's length
        std::shared_ptr<Tween> tween; // none for intervals
        double start = 0;             // laid out
    };

    bool accepts(const std::shared_ptr<Tween>& tween) const;
    void add(Placement placement, double time, std::shared_ptr<Tween> tween);
    // Places every item on the timeline from the adding operations, with the children's current
    // lengths; fixed once the sequence has started.
    void layOut() const;
    double mapTime(long long loop, double t) const;
    void rewindChildren();
    void moveChildren(double time, bool forward, bool events);

    void startup() override;
    void renderSegment(long long loop, double from, double to, bool events) override;
    void beginLoop(long long loop, bool forward) override;
    void rewindState() override;
    void rearm() override;
    bool needsEveryLoop() const override { return true; }
    void killChildren() override;
    void releaseResources() override;

    mutable std::vector<Item> items_;
    mutable double duration_ = 0;
    std::vector<Item*> order_;  // tweens by start time once locked
    bool locked_ = false;
};

} // namespace tween
