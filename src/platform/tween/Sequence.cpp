/*
 * Plays a group of tweens, intervals and callbacks on one shared timeline. Building calls only
 * record items and their placement; layOut turns these into start times, and startup freezes the
 * result and sorts the tweens by start. From then on renderSegment maps each move of the sequence
 * through yoyo and ease, splits it at item edges and has moveChildren bring every affected child
 * to its own local time. Callbacks are tweens of zero length, so they take the same path. A
 * callback may kill the sequence while it plays, which is why the playing loops check killed()
 * after each step.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"

namespace tween {
namespace {

// A call at one point of a sequence's timeline.
class CallbackStep final : public Tween {
public:
    CallbackStep(const Birth& birth, Callback callback)
        : Tween(birth, Ease::Linear, 0), callback_(std::move(callback)) {}

private:
    void renderSegment(long long, double, double, bool events) override {
        if (events && callback_) {
            // Runs a copy, because the callback may kill its sequence, and releaseResources would
            // then clear callback_ in the middle of the call.
            const Callback keep = callback_;
            keep();
        }
    }
    void releaseResources() override {
        Tween::releaseResources();
        callback_ = nullptr;
    }
    Callback callback_;
};

// NaN, infinity and negative times all become 0, so a bad argument cannot spoil the sums in
// layOut.
double finiteTime(double t) { return std::isfinite(t) && t > 0 ? t : 0; }

const TweenDefaults kCallbackDefaults{};

} // namespace

Sequence::Sequence(const Birth& birth) : Tween(birth, Ease::Linear, -1) { set(kComposite, true); }

// ---- building ----

bool Sequence::accepts(const std::shared_ptr<Tween>& tween) const {
    const char* problem = nullptr;
    if (locked_) {
        problem = "the sequence has already started";
    } else if (!isActive()) {
        problem = "the sequence was killed";
    } else if (!tween) {
        problem = "there is no tween";
    } else if (!tween->isActive()) {
        problem = "the tween was killed";
    } else if (tween->isNested()) {
        problem = "the tween is already in a sequence";
    } else if (tween->hasStarted() || tween->position() != kBeforeStart) {
        problem = "the tween has already started";
    } else {
        // Starts at this sequence and climbs through its parents, so both adding a sequence to
        // itself and adding its outermost ancestor to a descendant are refused. Either would make
        // a cycle of parents.
        for (std::shared_ptr<const Tween> t = shared_from_this(); t; t = t->parent()) {
            if (t == tween) problem = "a sequence cannot contain itself";
        }
    }
    if (problem) engine::Log::warning(std::string("tween not added to the sequence: ") + problem);
    return problem == nullptr;
}

// A null tween marks an interval. For intervals `time` is the length, for Insert it is the start,
// and for the other placements it is unused.
void Sequence::add(Placement placement, double time, std::shared_ptr<Tween> tween) {
    if (tween) tween->adoptInto(this);
    items_.push_back({placement, time, std::move(tween)});
}

Sequence& Sequence::append(std::shared_ptr<Tween> tween) {
    if (accepts(tween)) add(Placement::Append, 0, std::move(tween));
    return *this;
}

Sequence& Sequence::prepend(std::shared_ptr<Tween> tween) {
    if (accepts(tween)) add(Placement::Prepend, 0, std::move(tween));
    return *this;
}

Sequence& Sequence::insert(double atTime, std::shared_ptr<Tween> tween) {
    if (accepts(tween)) add(Placement::Insert, finiteTime(atTime), std::move(tween));
    return *this;
}

Sequence& Sequence::join(std::shared_ptr<Tween> tween) {
    if (accepts(tween)) add(Placement::Join, 0, std::move(tween));
    return *this;
}

Sequence& Sequence::appendInterval(double seconds) {
    if (locked_) {
        engine::Log::warning("interval not added to the sequence: the sequence has already started");
    } else {
        add(Placement::Interval, finiteTime(seconds), nullptr);
    }
    return *this;
}

Sequence& Sequence::prependInterval(double seconds) {
    if (locked_) {
        engine::Log::warning("interval not added to the sequence: the sequence has already started");
    } else {
        add(Placement::PrependInterval, finiteTime(seconds), nullptr);
    }
    return *this;
}

Sequence& Sequence::appendCallback(Callback callback) {
    if (locked_) {
        engine::Log::warning("callback not added to the sequence: the sequence has already started");
        return *this;
    }
    // Skips accepts(), whose checks on the tween are pointless for a step made right here.
    add(Placement::Append, 0, std::make_shared<CallbackStep>(Birth(kCallbackDefaults, runner_), std::move(callback)));
    return *this;
}

Sequence& Sequence::insertCallback(double atTime, Callback callback) {
    if (locked_) {
        engine::Log::warning("callback not added to the sequence: the sequence has already started");
        return *this;
    }
    add(Placement::Insert, finiteTime(atTime),
        std::make_shared<CallbackStep>(Birth(kCallbackDefaults, runner_), std::move(callback)));
    return *this;
}

// Callbacks count, since they are tweens; intervals do not.
std::size_t Sequence::itemCount() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.tween != nullptr; }));
}

// ---- layout ----

void Sequence::layOut() const {
    // Items are placed in the order they were added. Append A (2 s) and join B (3 s): both start
    // at 0 and the end is 3. Append C (1 s): it runs from 3 to 4. Prepend an interval of 1 s: A
    // and B move to 1, C to 4, and the end becomes 5. A prepend also shifts earlier inserts, and a
    // join right after an interval starts together with that interval.
    double end = 0;
    double lastStart = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        const double length = item.tween ? item.tween->fullDuration() : item.time;
        switch (item.placement) {
        case Placement::Append: item.start = end; break;
        case Placement::Insert: item.start = item.time; break;
        case Placement::Join: item.start = lastStart; break;
        case Placement::Interval: item.start = end; break;
        case Placement::Prepend:
        case Placement::PrependInterval:
            for (std::size_t j = 0; j < i; ++j) items_[j].start += length;
            end += length;
            item.start = 0;
            break;
        }
        lastStart = item.start;
        end = std::max(end, item.start + length);
    }
    duration_ = end;
}

double Sequence::variableLength() const {
    // Before the start each call lays out afresh, as items and their lengths can still change;
    // afterwards the frozen length is used.
    if (!locked_) layOut();
    return duration_;
}

void Sequence::startup() {
    layOut();
    locked_ = true;
    order_.clear();
    for (Item& item : items_) {
        // These pointers into items_ stay valid because locked_ makes every building call refuse
        // further items, so the vector no longer grows.
        if (item.tween) order_.push_back(&item);
    }
    // Stable, so items with the same start play in the order they were added.
    std::stable_sort(order_.begin(), order_.end(), [](const Item* a, const Item* b) { return a->start < b->start; });
}

// ---- playing ----

double Sequence::mapTime(long long loop, double t) const {
    // The yoyo flip comes before the ease, so a backward loop retraces the forward curve. With
    // length 4, t = 1 flips to 3, and OutQuad gives 4 * (0.75 * 1.25) = 3.75. A zero length
    // returns early, as t / d would divide by zero.
    const double d = duration_;
    if (d <= 0) return t;
    if (isYoyoBackward(loop)) t = d - t;
    if (ease() != Ease::Linear) t = d * easeValue(ease(), t / d);
    return t;
}

void Sequence::renderSegment(long long loop, double from, double to, bool events) {
    const double mappedFrom = mapTime(loop, from);
    const double mappedTo = mapTime(loop, to);
    // Direction is judged after mapping: a yoyo loop, or an ease that overshoots, can run the
    // items backward while the loop's own time goes forward.
    const bool forward = mappedTo >= mappedFrom;
    // Items that start or end inside the move split it, so that everything is played in the order
    // of time: a callback inside a tween's span sees the tween as it is at the callback's time.
    std::vector<double> stops;
    const double low = std::min(mappedFrom, mappedTo), high = std::max(mappedFrom, mappedTo);
    for (const Item* item : order_) {
        for (double edge : {item->start, item->start + item->tween->fullDuration()}) {
            // Edges equal to either end are left out: the move has already been at `low` or
            // `high`, or arrives there with the final stop. For a move from 1 to 3 with a callback
            // at 2, the stops are 2 and then 3.
            if (edge > low && edge < high) stops.push_back(edge);
        }
    }
    if (stops.empty()) {
        moveChildren(mappedTo, forward, events);
        return;
    }
    std::sort(stops.begin(), stops.end());
    if (!forward) std::reverse(stops.begin(), stops.end());
    // A callback starts and ends at the same time, and neighbours share edges, so duplicates are
    // common; unique needs them adjacent, hence after the sort.
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
    stops.push_back(mappedTo);
    for (double stop : stops) {
        moveChildren(stop, forward, events);
        if (killed()) return;
    }
}

void Sequence::moveChildren(double time, bool forward, bool events) {
    const std::size_t count = order_.size();
    for (std::size_t n = 0; n < count; ++n) {
        // Backward moves visit the latest item first, mirroring the forward order.
        const Item& item = *order_[forward ? n : count - 1 - n];
        Tween& child = *item.tween;
        // The child's local time: negative before its start, beyond its duration after its end. An
        // item starting at 3 is sent to 2 when the sequence is at 5.
        const double target = time - item.start;
        const double current = child.position();
        if (current == target) continue;
        // Untouched when the move lies wholly before the child's span or wholly after it.
        const double low = std::min(current, target), high = std::max(current, target);
        // Both comparisons are strict, so a move that just touches the child's start or end still
        // reaches it; a callback of zero length depends on that.
        if (high < 0 || low > child.fullDuration()) continue;
        child.travelTo(target, events);
        if (killed()) return;
    }
}

void Sequence::rewindChildren() {
    // Latest start first, so that where several items drive the same value the earliest one has
    // the last word.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) (*it)->tween->rewindSilently();
}

void Sequence::beginLoop(long long loop, bool forward) {
    switch (loopType()) {
    case LoopType::Yoyo: return;  // the timeline turns round where it is
    case LoopType::Incremental:
        // Goes on from where the last loop left; played backward, it stays where it is.
        if (forward) {
            for (Item* item : order_) item->tween->rearm();
        }
        return;
    case LoopType::Restart:
        rewindChildren();
        if (!forward) {
            // Entered from its end while playing backward: every item at its end, silently.
            const double end = mapTime(loop, duration_);
            // No events here: the items are only being put in place for the backward pass that
            // follows.
            for (Item* item : order_) item->tween->travelTo(end - item->start, false);
        }
        return;
    }
}

void Sequence::rewindState() {
    // Before startup order_ is empty and no child has been moved, so there is nothing to rewind.
    if (locked_) rewindChildren();
}

void Sequence::rearm() {
    Tween::rearm();
    // Passes the call down, so that a sequence nested in an incremental one re-arms its own items
    // too.
    for (Item* item : order_) item->tween->rearm();
}

// ---- life ----

Tween::Liveness Sequence::liveness() const {
    // A lost target of the sequence itself outweighs its children. Otherwise one living child
    // keeps it alive, even beside lost ones; it is Lost when some are lost and none lives, and
    // Nothing when it holds, say, only intervals.
    if (targetLost()) return Liveness::Lost;
    bool lost = false;
    for (const Item& item : items_) {
        if (!item.tween) continue;
        switch (item.tween->liveness()) {
        case Liveness::Alive: return Liveness::Alive;
        case Liveness::Lost: lost = true; break;
        case Liveness::Nothing: break;
        }
    }
    return lost ? Liveness::Lost : Liveness::Nothing;
}

void Sequence::killChildren() {
    // Walks items_ rather than order_, which stays empty until startup, so a sequence killed
    // before it starts takes its children along.
    for (const Item& item : items_) {
        if (item.tween) item.tween->killNow();
    }
}

void Sequence::releaseResources() {
    Tween::releaseResources();
    for (const Item& item : items_) {
        if (item.tween) item.tween->releaseResources();
    }
}

} // namespace tween
