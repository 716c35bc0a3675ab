#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Animated.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/ClipRun.h"
#include "platform/animation/EventTarget.h"
#include "platform/animation/Mixer.h"
#include "platform/bundle/StateGraph.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/ui/ListenerList.h"

namespace animation {

// Plays a state graph on its object: one state at a time plays its clip, and each frame the first
// transition (in the graph's order) from the current state or from every state whose conditions
// hold, and whose exit point the state's clip has passed, is taken. A transition fades the states
// over its time; while it fades, only the transitions its interrupt rule lets in may cut into it.
// A transition from every state is not taken to the state it would start from. Signals a
// transition tests are cleared when it is taken. A transition to the end stops the clips and the
// graph: nothing is taken after it.
//
// The first state is entered in the player's first frame. Entering, leaving and the end are told
// to the listeners after the frame's pass, in the order they happened; events of the states'
// clips call the functions of the player's script.
class StatePlayer : public engine::ScriptComponent, public Animated {
public:
    ~StatePlayer() override;
    std::string typeName() const override { return "StatePlayer"; }

    // Binds the graph (its states' clips loaded from the bundles now loaded); starts again from
    // its first state. Throws std::runtime_error for a clip that does not load.
    void setGraph(std::shared_ptr<const bundle::StateGraph> graph);
    const std::shared_ptr<const bundle::StateGraph>& graph() const { return graph_; }

    // Parameters by name; each throws std::invalid_argument for a name the graph has not, or of
    // another kind. An integer takes whole numbers only.
    void setNumber(const std::string& name, double value);
    double number(const std::string& name) const;
    void setFlag(const std::string& name, bool on);
    bool flag(const std::string& name) const; // a flag, or whether a signal is set
    void signal(const std::string& name);
    void clearSignal(const std::string& name);

    // The state it is in (the one a transition goes to, from the moment it is taken); empty before
    // the first frame and after the end.
    std::string stateName() const;
    // Of the state's clip: its place from 0 to 1, and the passes played (ClipRun::passes).
    double stateProgress() const;
    double statePasses() const;
    bool inTransition() const;
    bool ended() const { return ended_; }

    double speed() const { return speed_; }
    void setSpeed(double speed);
    bool unscaledTime() const { return unscaled_; }
    void setUnscaledTime(bool on) { unscaled_ = on; }
    const std::shared_ptr<EventTarget>& script() const { return script_; }
    void setScript(std::shared_ptr<EventTarget> script) { script_ = std::move(script); }

    ui::ListenerList<ClipAction>& entered() { return entered_; }
    ui::ListenerList<ClipAction>& left() { return left_; }
    ui::ListenerList<ClipAction>& finished() { return finished_; }

    // ---- Animated ----
    engine::ScriptComponent& component() override { return *this; }
    bool unscaled() const override { return unscaled_; }
    void advance(double seconds, std::vector<Notice>& out) override;
    void deliver(const Notice& notice) override;

    void onActivate() override;
    void onDeactivate() override;
    void onDestroy() override;

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    struct Fading {
        std::size_t from = none;
        const bundle::StateGraph::Transition* transition = nullptr;
    };

    Mixer& mixer();
    std::size_t parameter(const std::string& name, bool numeric) const;
    void enter(std::size_t state, double fade, std::vector<Notice>& out);
    void take(const bundle::StateGraph::Transition& t, std::vector<Notice>& out);
    const bundle::StateGraph::Transition* due() const;
    bool mayCutIn(const bundle::StateGraph::Transition& t) const;
    bool holds(const bundle::StateGraph::Transition& t) const;
    void leave();

    std::shared_ptr<const bundle::StateGraph> graph_;
    std::unique_ptr<Mixer> mixer_;
    std::vector<ClipRun> runs_; // one per state (unbound for a state without a clip)
    std::vector<double> values_;
    std::size_t current_ = none;
    Fading fading_;
    std::shared_ptr<EventTarget> script_;
    ui::ListenerList<ClipAction> entered_;
    ui::ListenerList<ClipAction> left_;
    ui::ListenerList<ClipAction> finished_;
    RunSteps steps_;
    double speed_ = 1;
    bool begun_ = false;
    bool ended_ = false;
    bool unscaled_ = false;
    bool registered_ = false;
};

} // namespace animation
