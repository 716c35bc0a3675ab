#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/Asset.h"
#include "platform/bundle/MotionClip.h"

namespace bundle {

// A state graph (a ".states" entry): the states of an object, each playing a clip, the parameters
// scripts set, and the transitions between states that the parameters and the clips' progress take.
// The text format is in docs/scripting.md ("State graphs"); reading checks it whole (names,
// parameter kinds in conditions), except whether the clips exist, which is for the one who plays
// it (and for bundletool's content check).
class StateGraph final : public Asset {
public:
    static constexpr std::size_t maxStates = 1024;
    static constexpr std::size_t maxParameters = 1024;
    static constexpr std::size_t maxTransitions = 4096;
    // Where a transition from every state starts, and where one to the end leads.
    static constexpr std::size_t anyState = static_cast<std::size_t>(-1);
    static constexpr std::size_t endState = static_cast<std::size_t>(-1);

    enum class ParameterKind { Number, Integer, Flag, Signal };
    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Number;
        double initial = 0; // a flag's is 0 or 1; a signal starts unset
        int line = 0;
    };
    // A flag that is on or a signal that is set (or, with Unset, a flag that is off); a number or an
    // integer compared with a value.
    enum class Test { Set, Unset, Greater, Less, AtLeast, AtMost, Equal, NotEqual };
    struct Condition {
        std::size_t parameter = 0;
        Test test = Test::Set;
        double value = 0;
    };
    // Which transitions may cut into a running one: none; those of the state it leaves; those of
    // the state it enters (with the ones from every state); both (the leaving state's first).
    enum class Interrupt { None, Leaving, Entering, Both };
    struct State {
        std::string name;
        std::string clip; // [bundle/]asset of a clip; empty: the state plays nothing
        double speed = 1;
        std::optional<ClipEnd> end; // the clip's own when none
        int line = 0;
    };
    struct Transition {
        std::size_t from = anyState;
        std::size_t to = endState;
        std::vector<Condition> conditions;
        // The point of the state's clip, in clips played (0.5 halfway through the first pass, 2 at
        // the end of the second), before which the transition is not taken.
        std::optional<double> after;
        double fade = 0; // seconds over which the states cross
        Interrupt interrupt = Interrupt::None;
        int line = 0;
    };

    // Reads the text; throws LineFormatError naming the asset and the line of the fault.
    static std::shared_ptr<StateGraph> parse(std::string name, std::string bundleName, std::string_view text);

    StateGraph(std::string name, std::string bundleName)
        : Asset(std::move(name), AssetKind::StateGraph, std::move(bundleName)) {}
    std::string typeName() const override { return "StateGraph"; }

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<State>& states() const { return states_; }
    // In the order they were written: the first one whose conditions hold is taken.
    const std::vector<Transition>& transitions() const { return transitions_; }
    std::size_t firstState() const { return first_; }
    // The index of a state or parameter by name, or none.
    std::optional<std::size_t> stateIndex(std::string_view name) const;
    std::optional<std::size_t> parameterIndex(std::string_view name) const;

    static const char* kindName(ParameterKind kind);

private:
    friend class GraphReader;
    std::vector<Parameter> parameters_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::size_t first_ = 0;
};

} // namespace bundle
