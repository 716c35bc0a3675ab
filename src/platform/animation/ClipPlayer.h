#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animated.h"
#include "platform/animation/ClipSlot.h"
#include "platform/animation/EventTarget.h"
#include "platform/animation/Mixer.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/ui/ListenerList.h"

namespace animation {

// A listener that takes a clip's name (a clip came to its end, or went round).
using ClipAction = engine::Delegate<void(std::string), struct ClipActionTag>;

// Plays clips on its object and the objects below it: each clip it holds has a name (the clip's
// own unless given another) and settings of its own (ClipSlot).
//
// Starting a clip (play, fade) stops the other clips of its group, or all of them when asked;
// a fade brings the clip in over a time while those it stops fade out. Queued clips wait: one
// queued "after" starts once every clip playing has come to its end (repeating clips end at the
// end of the pass they are in; a clip that holds has ended when it holds), one queued "together"
// starts with the entry before it. A clip that ends (stop, or hold: when it gets there) tells the
// end listeners, one that goes round (repeat, back-and-forth) the loop listeners; events of the
// clips call the functions of the player's script.
//
// Times are the player's: the clock's seconds (game time, or real time with unscaledTime) times
// its speed; fades go by them too.
class ClipPlayer : public engine::ScriptComponent, public Animated {
public:
    // What starting a clip stops: the clips of its group, or all the others.
    enum class Stops { Group, All };
    enum class Queued { After, Together };

    ~ClipPlayer() override;
    std::string typeName() const override { return "ClipPlayer"; }

    // Holds a clip under `name` (the clip's name without ".clip" when empty), replacing a clip of
    // that name; binds it to the objects now.
    ClipSlot& addClip(std::shared_ptr<const bundle::MotionClip> clip, std::string name = {});
    bool removeClip(const std::string& name);
    ClipSlot* slot(const std::string& name) const;
    const std::vector<std::shared_ptr<ClipSlot>>& slots() const { return slots_; }

    // Each throws std::invalid_argument for a name the player does not hold.
    // Plays from the start; a clip that plays goes on where it is.
    void play(const std::string& name, Stops stops = Stops::Group);
    void fade(const std::string& name, double seconds, Stops stops = Stops::Group);
    void queue(const std::string& name, Queued when = Queued::After);
    void clearQueue();
    std::size_t queueLength() const { return queue_.size(); }
    void stop(const std::string& name);
    void stopAll();
    void pause(const std::string& name);
    void pauseAll();
    void resume(const std::string& name);
    void resumeAll();
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    // Writes the clips' values at their times now (after a jump of their times, while paused).
    void writeNow();

    double speed() const { return speed_; }
    void setSpeed(double speed);
    bool unscaledTime() const { return unscaled_; }
    void setUnscaledTime(bool on) { unscaled_ = on; }
    // The clip played when the player starts (none when empty).
    const std::string& playAtStart() const { return playAtStart_; }
    void setPlayAtStart(std::string name) { playAtStart_ = std::move(name); }

    ui::ListenerList<ClipAction>& ended() { return ended_; }
    ui::ListenerList<ClipAction>& looped() { return looped_; }
    const std::shared_ptr<EventTarget>& script() const { return script_; }
    void setScript(std::shared_ptr<EventTarget> script) { script_ = std::move(script); }

    // ---- Animated ----
    engine::ScriptComponent& component() override { return *this; }
    bool unscaled() const override { return unscaled_; }
    void advance(double seconds, std::vector<Notice>& out) override;
    void deliver(const Notice& notice) override;

    void onActivate() override;
    void onDeactivate() override;
    void start() override;
    void onDestroy() override;

private:
    struct QueueEntry {
        std::shared_ptr<ClipSlot> slot;
        Queued when;
    };

    Mixer& mixer();
    ClipSlot& named(const std::string& name) const;
    void begin(ClipSlot& slot);
    void stopOthers(const ClipSlot& slot, Stops stops, double fadeSeconds);
    void serveQueue();
    void mixAndWrite();
    void leave();

    std::unique_ptr<Mixer> mixer_;
    std::vector<std::shared_ptr<ClipSlot>> slots_;
    std::deque<QueueEntry> queue_;
    std::shared_ptr<EventTarget> script_;
    ui::ListenerList<ClipAction> ended_;
    ui::ListenerList<ClipAction> looped_;
    RunSteps steps_;
    std::string playAtStart_;
    double speed_ = 1;
    std::uint32_t starts_ = 0;
    bool unscaled_ = false;
    bool registered_ = false;
};

} // namespace animation
