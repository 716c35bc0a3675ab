/*
 * Plays a state graph on a game object. setGraph makes one ClipRun per state and one value per
 * parameter, both indexed as in the graph, and advance then does the work of a frame: it moves the
 * runs, forgets a finished fade, takes at most one due transition, and mixes the runs into one
 * write to the object. Listeners and script functions are not called along the way: notices are
 * queued in out and handed over later through deliver. current_ is the state entered last, while
 * fading_ remembers the transition still under way.
 */
#include "platform/animation/StatePlayer.h"

#include <cmath>
#include <stdexcept>

#include "platform/animation/ClipRunner.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/engine/Engine.h"

namespace animation {

using bundle::StateGraph;
using Kind = StateGraph::ParameterKind;
using Test = StateGraph::Test;

namespace {

std::shared_ptr<const bundle::MotionClip> loadClip(engine::Engine& engine, const StateGraph& graph,
                                                   const StateGraph::State& state) {
    // The reason is filled in before the lookups so that it stands when there is no registry or
    // the bundle is not found; loadAsset gets its address to put its own reason there.
    const auto [bundleName, asset] = bundle::MotionClip::assetReference(state.clip, graph.bundleName());
    const auto* registry = engine.services().find<bundle::BundleRegistry>();
    const auto opened = registry ? registry->find(bundleName) : nullptr;
    std::string why = "the bundle " + bundleName + " is not loaded";
    auto clip = opened ? opened->loadAsset<bundle::MotionClip>(asset, &why) : nullptr;
    if (!clip) {
        throw std::runtime_error("state " + state.name + " of " + graph.name() + " plays " + state.clip + ": " +
                                 (why.empty() ? "no clip of that name" : why));
    }
    return clip;
}

// Flags and signals are kept as 0 or 1, so Set and Unset test against zero and ignore the other
// operand. The bounds differ only at equality: 3 against 3 fails Greater but passes AtLeast.
bool passes(Test test, double value, double against) {
    switch (test) {
    case Test::Set: return value != 0;
    case Test::Unset: return value == 0;
    case Test::Greater: return value > against;
    case Test::Less: return value < against;
    case Test::AtLeast: return value >= against;
    case Test::AtMost: return value <= against;
    case Test::Equal: return value == against;
    case Test::NotEqual: return value != against;
    }
    return false;
}

} // namespace

StatePlayer::~StatePlayer() { leave(); }

// The runner plays the players that are active and enabled: they join it when they become so and
// leave when they stop being so, and it asks nothing of the others.
void StatePlayer::onActivate() {
    if (registered_) return;
    ClipRunner::of(gameObject()->engine()).add(*this);
    registered_ = true;
}

void StatePlayer::onDeactivate() { leave(); }

void StatePlayer::onDestroy() { leave(); }

void StatePlayer::leave() {
    // Deactivation, destruction and the destructor all come here, so registered_ lets only the
    // first of them reach the runner. The runner is looked up with find because it may be absent
    // by then.
    if (!registered_ || !gameObject()) return;
    registered_ = false;
    if (auto* runner = gameObject()->engine().services().find<ClipRunner>()) runner->remove(*this);
}

Mixer& StatePlayer::mixer() {
    // Made on first use, when the game object must already be there, and kept when the graph is
    // replaced.
    if (!mixer_) mixer_ = std::make_unique<Mixer>(*gameObject(), ClipRunner::of(gameObject()->engine()).properties());
    return *mixer_;
}

void StatePlayer::setGraph(std::shared_ptr<const StateGraph> graph) {
    // The runs are built in a local vector first: if a clip fails to load, the exception leaves
    // the player with its old graph, runs and values. A null graph gives no runs, and advance then
    // does nothing.
    std::vector<ClipRun> runs(graph ? graph->states().size() : 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const StateGraph::State& s = graph->states()[i];
        if (!s.clip.empty()) runs[i].bind(mixer().bind(loadClip(gameObject()->engine(), *graph, s)));
    }
    graph_ = std::move(graph);
    runs_ = std::move(runs);
    values_.clear();
    if (graph_) {
        for (const auto& p : graph_->parameters()) values_.push_back(p.initial);
    }
    current_ = none;
    // The transition pointer in fading_ points into the graph just replaced, so it must not
    // outlive it.
    fading_ = {};
    begun_ = ended_ = false;
}

// ---- parameters ----

std::size_t StatePlayer::parameter(const std::string& name, bool numeric) const {
    const auto index = graph_ ? graph_->parameterIndex(name) : std::nullopt;
    if (!index) throw std::invalid_argument("the state graph has no parameter " + name);
    const Kind kind = graph_->parameters()[*index].kind;
    // Number and Integer count as numeric, Flag and Signal do not. The index returned here serves
    // both the graph's parameters and values_. Without a graph, every name is reported as unknown.
    if (numeric != (kind == Kind::Number || kind == Kind::Integer)) {
        throw std::invalid_argument(name + " is a " + StateGraph::kindName(kind) + " parameter");
    }
    return *index;
}

void StatePlayer::setNumber(const std::string& name, double value) {
    const std::size_t i = parameter(name, true);
    if (!std::isfinite(value)) throw std::invalid_argument(name + " takes a finite number");
    // Integers are stored as doubles: 2.0 passes, 2.5 throws because its floor is 2. Infinity
    // equals its own floor, so the finite check above has to catch it.
    if (graph_->parameters()[i].kind == Kind::Integer && value != std::floor(value)) {
        throw std::invalid_argument(name + " is an integer parameter: it takes whole numbers");
    }
    values_[i] = value;
}

double StatePlayer::number(const std::string& name) const { return values_[parameter(name, true)]; }

void StatePlayer::setFlag(const std::string& name, bool on) {
    const std::size_t i = parameter(name, false);
    if (graph_->parameters()[i].kind == Kind::Signal)
        throw std::invalid_argument(name + " is a signal: raise it with Signal");
    values_[i] = on ? 1 : 0;
}

bool StatePlayer::flag(const std::string& name) const { return values_[parameter(name, false)] != 0; }

void StatePlayer::signal(const std::string& name) {
    const std::size_t i = parameter(name, false);
    if (graph_->parameters()[i].kind != Kind::Signal)
        throw std::invalid_argument(name + " is a flag: set it with SetFlag");
    // The signal stays raised until a transition that tests it is taken, clearSignal is called or
    // a graph is set. Raising it twice before then counts once.
    values_[i] = 1;
}

void StatePlayer::clearSignal(const std::string& name) {
    const std::size_t i = parameter(name, false);
    if (graph_->parameters()[i].kind != Kind::Signal)
        throw std::invalid_argument(name + " is a flag: set it with SetFlag");
    values_[i] = 0;
}

// ---- reading ----

std::string StatePlayer::stateName() const {
    return current_ == none ? std::string() : graph_->states()[current_].name;
}

double StatePlayer::stateProgress() const { return current_ == none ? 0 : runs_[current_].progress(); }

double StatePlayer::statePasses() const { return current_ == none ? 0 : runs_[current_].passes(); }

bool StatePlayer::inTransition() const { return fading_.transition != nullptr; }

void StatePlayer::setSpeed(double speed) {
    // Speed 0 holds the clips still, but advance goes on looking for due transitions.
    if (!std::isfinite(speed) || speed < 0) throw std::invalid_argument("a state player's speed is 0 or more");
    speed_ = speed;
}

// ---- the frame ----

void StatePlayer::enter(std::size_t state, double fade, std::vector<Notice>& out) {
    current_ = state;
    const StateGraph::State& s = graph_->states()[state];
    ClipRun& run = runs_[state];
    // A state without a clip has an unbound run: there is nothing to start, yet the state is
    // entered and told all the same.
    if (run.bound()) {
        run.start(s.speed, s.end.value_or(run.bound()->clip->end()));
        run.setPaused(false);
        // The level is zeroed before fadeTo so that the state rises from nothing to 1 over the
        // fade.
        if (fade > 0) run.setLevel(0);
        run.fadeTo(1, fade, false, false);
    }
    out.push_back({Notice::Kind::StateEnter, engine::Ref<engine::Component>(this), s.name, {}});
}

bool StatePlayer::holds(const StateGraph::Transition& t) const {
    // The exit point is counted in passes, with snap as tolerance: for after = 1, a clip less than
    // snap short of a full pass is let through. Conditions must all hold; a transition with
    // neither conditions nor exit point is due at once.
    if (t.after && statePasses() < *t.after - ClipRun::snap) return false;
    for (const auto& c : t.conditions) {
        if (!passes(c.test, values_[c.parameter], c.value)) return false;
    }
    return true;
}

// While a transition fades, its rule says whose transitions may cut in: those from the state it
// leaves, those from the state it enters (with those from every state), or both.
bool StatePlayer::mayCutIn(const StateGraph::Transition& t) const {
    using Rule = StateGraph::Interrupt;
    // The rule is that of the transition now fading, not of the candidate t. With Entering, during
    // a fade from A to B, transitions from B or from every state may cut in, while those from A
    // may not. Call this only while fading_.transition is set.
    const Rule rule = fading_.transition->interrupt;
    const bool leaving = t.from == fading_.from;
    const bool entering = t.from == current_ || t.from == StateGraph::anyState;
    return (leaving && (rule == Rule::Leaving || rule == Rule::Both)) ||
           (entering && (rule == Rule::Entering || rule == Rule::Both));
}

const StateGraph::Transition* StatePlayer::due() const {
    for (const auto& t : graph_->transitions()) {
        // Without this, a transition from every state would restart its own target each frame for
        // as long as its conditions hold.
        if (t.from == StateGraph::anyState && t.to == current_) continue;
        // The conditional covers the whole test: during a fade mayCutIn alone decides, otherwise
        // the transition must start from the current state or from every state.
        if (fading_.transition ? !mayCutIn(t) : t.from != current_ && t.from != StateGraph::anyState) continue;
        if (holds(t)) return &t;
    }
    return nullptr;
}

void StatePlayer::take(const StateGraph::Transition& t, std::vector<Notice>& out) {
    const engine::Ref<engine::Component> self(this);
    // Signals are used up by the transition that tests them; flags and numbers keep their values
    // and can make another transition due next frame.
    for (const auto& c : t.conditions) {
        if (graph_->parameters()[c.parameter].kind == Kind::Signal) values_[c.parameter] = 0;
    }
    out.push_back({Notice::Kind::StateLeave, self, graph_->states()[current_].name, {}});
    if (t.to == StateGraph::endState) {
        // Ending stops the runs without a fade. As advance returns once ended_ is set, nothing
        // more is written to the object until setGraph starts over.
        for (ClipRun& run : runs_) run.stop();
        current_ = none;
        fading_ = {};
        ended_ = true;
        out.push_back({Notice::Kind::GraphEnd, self, graph_->name(), {}});
        return;
    }
    const std::size_t from = current_;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        // All other playing runs are faded or stopped, not just the current one, since a cut-in
        // can find an earlier state still fading out. The target is left to enter, which starts it
        // again.
        if (i == t.to || !runs_[i].playing()) continue;
        if (t.fade > 0) {
            runs_[i].fadeTo(0, t.fade, true, false);
        } else {
            runs_[i].stop();
        }
    }
    fading_ = t.fade > 0 ? Fading{from, &t} : Fading{};
    enter(t.to, t.fade, out);
    // Taken after the frame's pass: the state entered shows its start (and tells its events there)
    // in this frame, and it and the fades move with the next pass.
    steps_.clear();
    runs_[t.to].showStart(steps_);
    for (const auto* e : steps_.events) out.push_back({Notice::Kind::Event, self, e->function, e->argument});
}

void StatePlayer::advance(double seconds, std::vector<Notice>& out) {
    if (!graph_ || ended_) return;
    if (!begun_) {
        begun_ = true;
        // Entered before the pass, so the first state already moves by this frame's step, unlike a
        // state entered through take.
        enter(graph_->firstState(), 0, out);
    }
    const double step = seconds * speed_;
    for (ClipRun& run : runs_) {
        // steps_ is one buffer reused by all runs; it is cleared for each so that no event is told
        // twice.
        steps_.clear();
        run.advance(step, steps_);
        for (const auto* e : steps_.events)
            out.push_back({Notice::Kind::Event, engine::Ref<engine::Component>(this), e->function, e->argument});
    }
    // A fade is over when the state left has stopped and the state entered has reached its level.
    // This comes before due, so that the interrupt rule no longer limits the transitions of this
    // frame.
    if (fading_.transition && !runs_[fading_.from].playing() && !runs_[current_].fading()) fading_ = {};
    if (const auto* t = due()) take(*t, out);
    if (ended_) return;
    Mixer& m = mixer();
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        runs_[i].mixInto(m, 1, false, i == current_ ? 1 : 0);
    }
    m.write();
    for (ClipRun& run : runs_) run.settle();
}

void StatePlayer::deliver(const Notice& n) {
    switch (n.kind) {
    case Notice::Kind::Event:
        EventTarget::deliver(script_.get(), *gameObject(), n.name, n.argument);
        return;
    case Notice::Kind::StateEnter: entered_.invoke(*this, "state enter", n.name); return;
    case Notice::Kind::StateLeave: left_.invoke(*this, "state leave", n.name); return;
    case Notice::Kind::GraphEnd: finished_.invoke(*this, "state graph end", n.name); return;
    default: return;
    }
}

} // namespace animation
