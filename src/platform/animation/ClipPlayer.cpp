/*
 * Keeps a set of named clip slots on one object, decides which of them run, and once a frame
 * advances them and writes their mixed values. The calls that start, stop or fade a clip change
 * the state of its run; time moves in advance, which serves the queue, steps the runs, writes
 * through the mixer and then settles the runs that ended. What happened on the way is handed out
 * as notices, and deliver later passes one on to the script or the listeners. Slots are shared
 * between the slot list and the queue entries.
 */
#include "platform/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/animation/ClipRunner.h"
#include "platform/engine/Engine.h"

namespace animation {

namespace {

std::string clipName(const bundle::MotionClip& clip) {
    std::string name = clip.name();
    if (name.ends_with(".clip")) name.resize(name.size() - 5);
    return name;
}

} // namespace

ClipPlayer::~ClipPlayer() {
    // Slots are shared and can outlive the player, so they are retired before the list goes.
    for (const auto& s : slots_) s->retire();
    leave();
}

// The runner plays the players that are active and enabled: they join it when they become so and
// leave when they stop being so, and it asks nothing of the others.
void ClipPlayer::onActivate() {
    if (registered_) return;
    ClipRunner::of(gameObject()->engine()).add(*this);
    registered_ = true;
}

void ClipPlayer::onDeactivate() { leave(); }

void ClipPlayer::start() {
    // The name is looked up first because play throws for a clip the player does not hold, and the
    // clip may have been removed since the name was set.
    if (!playAtStart_.empty() && slot(playAtStart_)) play(playAtStart_);
}

void ClipPlayer::onDestroy() {
    for (const auto& s : slots_) s->retire();
    leave();
}

void ClipPlayer::leave() {
    // Deactivation, destruction and the destructor all come here; the flag lets the first one
    // through and makes the rest do nothing.
    if (!registered_ || !gameObject()) return;
    registered_ = false;
    if (auto* runner = gameObject()->engine().services().find<ClipRunner>()) runner->remove(*this);
}

Mixer& ClipPlayer::mixer() {
    // Made on first use, since it needs the game object the player is attached to, and kept from
    // then on so that clips are bound and mixed by the same one.
    if (!mixer_) mixer_ = std::make_unique<Mixer>(*gameObject(), ClipRunner::of(gameObject()->engine()).properties());
    return *mixer_;
}

// ---- clips ----

ClipSlot& ClipPlayer::addClip(std::shared_ptr<const bundle::MotionClip> clip, std::string name) {
    if (!clip) throw std::invalid_argument("a player holds clips, not nil");
    if (name.empty()) name = clipName(*clip);
    auto s = std::make_shared<ClipSlot>(name, clip);
    s->run().bind(mixer().bind(clip));
    s->run().setEnd(s->end());
    // A clip of the same name is replaced in its place, so the order of the slots does not change.
    for (auto& existing : slots_) {
        if (existing->name() == name) {
            existing->retire();
            existing = s;
            return *s;
        }
    }
    slots_.push_back(s);
    return *s;
}

bool ClipPlayer::removeClip(const std::string& name) {
    const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s->name() == name; });
    if (it == slots_.end()) return false;
    // Queue entries share the slot, so they go first; one left behind would start a clip the
    // player no longer holds.
    std::erase_if(queue_, [&](const QueueEntry& e) { return e.slot == *it; });
    (*it)->retire();
    slots_.erase(it);
    return true;
}

ClipSlot* ClipPlayer::slot(const std::string& name) const {
    for (const auto& s : slots_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

ClipSlot& ClipPlayer::named(const std::string& name) const {
    ClipSlot* s = slot(name);
    if (!s) throw std::invalid_argument("the player of " + gameObject()->path() + " holds no clip " + name);
    return *s;
}

// ---- playing ----

void ClipPlayer::begin(ClipSlot& s) {
    // Starting a run leaves its pause flag and its level as they were. The flag is cleared here,
    // and the callers set the level.
    s.run().start(s.speed(), s.end());
    s.run().setPaused(false);
    s.startOrder = ++starts_;
}

void ClipPlayer::stopOthers(const ClipSlot& s, Stops stops, double fadeSeconds) {
    for (const auto& other : slots_) {
        if (other.get() == &s || !other->playing()) continue;
        if (stops == Stops::Group && other->group() != s.group()) continue;
        if (fadeSeconds > 0) {
            // The fade waits one pass, as a run started now does, so both sides of a crossfade
            // keep step. Over 0.5 s with frames of 0.1 s, the first frame leaves the levels at 1
            // and 0, and the second makes them 0.8 and 0.2.
            other->run().fadeTo(0, fadeSeconds, true);
        } else {
            other->run().stop();
        }
    }
}

void ClipPlayer::play(const std::string& name, Stops stops) {
    ClipSlot& s = named(name);
    stopOthers(s, stops, 0);
    if (!s.playing()) begin(s);
    // Full level at once. For a clip that was fading out this also cancels the fade, which would
    // otherwise stop it at 0.
    s.run().fadeTo(1, 0, false);
}

void ClipPlayer::fade(const std::string& name, double seconds, Stops stops) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(seconds >= 0) || !std::isfinite(seconds)) throw std::invalid_argument("a fade lasts 0 or more seconds");
    ClipSlot& s = named(name);
    stopOthers(s, stops, seconds);
    if (!s.playing()) {
        begin(s);
        // A new run comes in from silence. One already playing keeps its level and rises from
        // there, so a clip caught halfway through fading out does not jump.
        s.run().setLevel(0);
    }
    s.run().fadeTo(1, seconds, false);
}

void ClipPlayer::queue(const std::string& name, Queued when) {
    const ClipSlot& s = named(name);
    // The search is for the shared pointer the entry must hold; it finds one, as named has already
    // thrown for an unknown name.
    const auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& held) { return held.get() == &s; });
    queue_.push_back({*it, when});
}

void ClipPlayer::clearQueue() {
    queue_.clear();
    // Takes back what serveQueue asked of the playing clips, so repeating ones go round again.
    for (const auto& s : slots_) s->run().finishPass(false);
}

void ClipPlayer::stop(const std::string& name) { named(name).run().stop(); }

void ClipPlayer::stopAll() {
    // The queue is left alone, so a waiting entry can start at the next advance.
    for (const auto& s : slots_) s->run().stop();
}

void ClipPlayer::pause(const std::string& name) { named(name).run().setPaused(true); }

void ClipPlayer::pauseAll() {
    for (const auto& s : slots_) s->run().setPaused(true);
}

void ClipPlayer::resume(const std::string& name) { named(name).run().setPaused(false); }

void ClipPlayer::resumeAll() {
    for (const auto& s : slots_) s->run().setPaused(false);
}

bool ClipPlayer::isPlaying() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return s->playing(); });
}

bool ClipPlayer::isPlaying(const std::string& name) const { return named(name).playing(); }

void ClipPlayer::setSpeed(double speed) {
    if (!std::isfinite(speed)) throw std::invalid_argument("a player's speed is a finite number");
    speed_ = speed;
}

// ---- the frame ----

// The head of the queue starts when nothing plays but clips that hold; until then the clips that
// play finish the pass they are in. Entries queued together start with it.
void ClipPlayer::serveQueue() {
    while (!queue_.empty()) {
        if (queue_.front().when == Queued::After) {
            bool waiting = false;
            for (const auto& s : slots_) {
                if (!s->playing() || s->run().held()) continue;
                // Asked again each frame while waiting. It is also why a repeating clip with an
                // "after" entry behind it plays a single pass.
                s->run().finishPass(true);
                waiting = true;
            }
            if (waiting) return;
            // What still plays here is holding its last values, and gives way to the next clip.
            for (const auto& s : slots_) s->run().stop();
        }
        do {
            begin(*queue_.front().slot);
            queue_.front().slot->run().fadeTo(1, 0, false);
            queue_.pop_front();
        } while (!queue_.empty() && queue_.front().when == Queued::Together);
    }
}

void ClipPlayer::mixAndWrite() {
    Mixer& m = mixer();
    for (const auto& s : slots_) s->run().mixInto(m, s->weight(), s->mix() == Mix::Additive, s->startOrder);
    m.write();
}

void ClipPlayer::writeNow() { mixAndWrite(); }

void ClipPlayer::advance(double seconds, std::vector<Notice>& out) {
    serveQueue();
    // Each run multiplies this by its own speed: with the player at 2 and a clip at 0.5, a frame
    // of 0.1 s gives a step of 0.2 and moves the clip by 0.1.
    const double step = seconds * speed_;
    for (const auto& s : slots_) {
        steps_.clear();
        s->run().advance(step, steps_);
        if (steps_.events.empty() && !steps_.loops && !steps_.ended) continue;
        // Made only when there is something to tell: a handle costs a share of the life token.
        const engine::Ref<engine::Component> self(this);
        for (const auto* e : steps_.events) out.push_back({Notice::Kind::Event, self, e->function, e->argument});
        for (int i = 0; i < steps_.loops; ++i) out.push_back({Notice::Kind::ClipLoop, self, s->name(), {}});
        if (steps_.ended) out.push_back({Notice::Kind::ClipEnd, self, s->name(), {}});
    }
    mixAndWrite();
    // Must follow the write: a run that ended still counts in the mix until it is settled, which
    // is how its last values get written.
    for (const auto& s : slots_) s->run().settle();
}

void ClipPlayer::deliver(const Notice& n) {
    switch (n.kind) {
    case Notice::Kind::Event:
        EventTarget::deliver(script_.get(), *gameObject(), n.name, n.argument);
        return;
    case Notice::Kind::ClipEnd: ended_.invoke(*this, "clip end", n.name); return;
    case Notice::Kind::ClipLoop: looped_.invoke(*this, "clip loop", n.name); return;
    default: return;
    }
}

} // namespace animation
