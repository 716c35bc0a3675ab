#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/ValueTweener.h"

namespace tween {

// Plays every tween of one engine. One runner per engine, made on first use and owned by the
// engine (an attached service), so it goes with the engine and no tween outlives its frame loop.
//
// Where in the frame: once per frame at the engine's after-update point, that is after the
// per-frame handlers and the resumption of per-frame tasks, before the after-update handlers, the
// end-of-frame tasks and the destruction of objects at the end of the frame. So what handlers and
// tasks do in a frame shows in the tweens of that same frame, and after-update handlers see the
// values the tweens set.
//
// Time: each playing tween moves by the frame's game time (engine time scale applied), or by its
// real time for unscaled tweens. A tween made (or played) during a frame before the runner's pass
// counts from that moment, so it starts at its beginning in that pass; one made between frames
// also gets the next frame's whole time. A tween made during the runner's pass, in a tween's
// callback, is first moved in the next frame.
//
// Errors: an exception thrown by a tween's getter, setter or callback is reported to the engine
// (logged as an error) and that tween is killed.
class TweenRunner : public std::enable_shared_from_this<TweenRunner> {
    friend class Tween;

public:
    // Adds the engine's runner (once, while the engine is set up).
    static TweenRunner& install(engine::Engine& engine);
    // The runner of `engine`; throws engine::ServiceMissing before install.
    static TweenRunner& of(engine::Engine& engine);
    // The runner of the engine that owns `object` (a scene object or a component); throws
    // std::invalid_argument for an object that lives in no engine.
    static TweenRunner& of(const engine::Object& object);

    explicit TweenRunner(engine::Engine& engine);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // A tween of the value that `getter` reads and `setter` writes, to `end` over `duration` seconds.
    // The getter and setter are kept as they are given (lambdas, function pointers or
    // std::functions; an empty one is never called).
    template <Tweenable T, class Get = typename ValueTweener<T>::Getter, class Set = typename ValueTweener<T>::Setter>
        requires std::is_invocable_v<Get&> && std::is_invocable_v<Set&, const T&>
    std::shared_ptr<ValueTweener<T>> to(Get getter, Set setter, T end, double duration) {
        return make<AccessorTweener<T, Get, Set>>(std::move(getter), std::move(setter), std::move(end), duration);
    }
    // An empty sequence, to be filled before its first frame.
    std::shared_ptr<Sequence> sequence() { return make<Sequence>(); }
    // A tween of another kind (its constructor takes a Tween::Birth first), registered here.
    template <class Kind, class... Args>
    std::shared_ptr<Kind> make(Args&&... args) {
        auto tween = std::make_shared<Kind>(Tween::Birth(defaults_, weak_from_this()), std::forward<Args>(args)...);
        tween->runnerIndex_ = tweens_.size();
        tweens_.push_back(tween);
        lanes_.emplace_back();
        return tween;
    }

    // Settings of tweens made from now on.
    TweenDefaults& defaults() { return defaults_; }

    // Kill (complete first when asked), pause or play every tween that is not nested, or those
    // tied to `target`; each gives how many it reached.
    std::size_t killAll(bool complete = false);
    std::size_t killTweensOf(const engine::Object* target, bool complete = false);
    std::size_t pauseAll();
    std::size_t playAll();
    std::size_t pauseTweensOf(const engine::Object* target);
    std::size_t playTweensOf(const engine::Object* target);
    // Tweens not nested and not killed; of those, the ones playing.
    std::size_t activeCount() const;
    std::size_t playingCount() const;

    engine::Engine& engine() const { return engine_; }
    // The engine's clock: game time, or real time.
    double now(bool unscaled) const;

private:
    // The frame data of a value tween inside a loop, beside the list in the list's order, so that
    // such a tween's frame reads one small record and then only its values: what Tween::steadyFrame
    // reads, copied, and the tween's position while it is here. A tween leaves its lane before any
    // control or setting reaches it (and when its loop ends or its target goes).
    struct Lane {
        Tween* tween = nullptr;  // none: the tween at this place takes its frames itself
        void (*show)(Tween& tween, double eased) = nullptr;
        const void* reads = nullptr;  // what show reads of the tween
        double at = 0;
        double end = 0;
        double base = 0;
        double inverseLength = 0;
        double speed = 0;
        engine::Object* const* life = nullptr;  // the target's life token, for a tween tied to one
        Ease ease = Ease::Linear;
        bool backward = false;
        bool unscaled = false;
    };
    // What the pass's short way takes: a value tween playing inside a loop (a paused one that goTo
    // moved there waits in the list), picked out by one test of its state bits.
    static constexpr std::uint32_t kSteadyLook = Tween::kKilled | Tween::kPlaying | Tween::kNested | Tween::kLost |
                                                 Tween::kComposite | Tween::kResumePending | Tween::kSteady;
    static constexpr std::uint32_t kSteadyPlaying = Tween::kPlaying | Tween::kSteady;
    void enterLane(Tween& tween);
    void leaveLane(Tween& tween);
    double laneAt(const Tween& tween) const;
    void update();
    void compact();
    std::vector<std::shared_ptr<Tween>> topLevel(const engine::Object* target, bool anyTarget) const;

    engine::Engine& engine_;
    std::size_t hook_;
    std::vector<std::shared_ptr<Tween>> tweens_;
    std::vector<Lane> lanes_;  // one per tween of tweens_, at the same place
    TweenDefaults defaults_;
    bool updating_ = false;
    // Set when a tween was killed or went into a sequence: the list has entries to drop.
    bool compactionWanted_ = false;
};

} // namespace tween
