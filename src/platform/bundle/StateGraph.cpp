/*
 * Parses the text of a state graph into a StateGraph, line by line, and refuses it at the first
 * fault with a LineFormatError. GraphReader, a friend of the graph, fills its private lists
 * directly: one pass takes the parameters and states, a second the lines that refer to them,
 * turning names into indices into those lists. Those indices stay right because the reader only
 * appends. The lookups by name serve the reader, for duplicates and references, as well as outside
 * callers.
 */
#include "platform/bundle/StateGraph.h"

#include <algorithm>

namespace bundle {

namespace {

using Kind = StateGraph::ParameterKind;
using Test = StateGraph::Test;

// Also decides whether a line declares a parameter at all: read() sends a line to readParameter
// only when this finds a kind, which is why readParameter may dereference the result unchecked.
std::optional<Kind> kindFromWord(std::string_view word) {
    if (word == "number") return Kind::Number;
    if (word == "integer") return Kind::Integer;
    if (word == "flag") return Kind::Flag;
    if (word == "signal") return Kind::Signal;
    return std::nullopt;
}

// No result means the word is no operator, and readConditions then takes the parameter before it
// as tested by name alone.
std::optional<Test> comparison(std::string_view word) {
    if (word == ">") return Test::Greater;
    if (word == "<") return Test::Less;
    if (word == ">=") return Test::AtLeast;
    if (word == "<=") return Test::AtMost;
    if (word == "==") return Test::Equal;
    if (word == "!=") return Test::NotEqual;
    return std::nullopt;
}

std::optional<StateGraph::Interrupt> interruptFromWord(std::string_view word) {
    if (word == "none") return StateGraph::Interrupt::None;
    if (word == "leaving") return StateGraph::Interrupt::Leaving;
    if (word == "entering") return StateGraph::Interrupt::Entering;
    if (word == "both") return StateGraph::Interrupt::Both;
    return std::nullopt;
}

// Must name the same words as the branches in readTransition: a part added there but not here
// would be refused whenever it follows a condition.
bool isTransitionKeyword(const WordLine& line, std::size_t i) {
    return line.is(i, "when") || line.is(i, "after") || line.is(i, "fade") || line.is(i, "interrupt");
}

} // namespace

// Reads a graph: parameters and states first, wherever they stand, then the transitions and the
// first state, which name them.
class GraphReader {
public:
    GraphReader(StateGraph& graph, std::string_view text) : graph_(graph), lines_(splitWordLines(text, graph.name())) {}

    void read() {
        // Points into lines_, which does not change after construction. Keeping the written order
        // matters, since the order of transitions decides which one is taken.
        std::vector<const WordLine*> later;
        for (const WordLine& line : lines_) {
            if (line.is(0, "state")) {
                readState(line);
            } else if (!line.words[0].quoted && kindFromWord(line[0])) {
                readParameter(line);
            } else if (line.is(0, "from") || line.is(0, "first")) {
                later.push_back(&line);
            } else {
                fail(line.number, "\"" + line[0] +
                                      "\" begins no line of a state graph: number, integer, flag, "
                                      "signal, state, first and from lines");
            }
        }
        if (graph_.states_.empty()) fail(0, "a state graph needs a state");
        // Every name is known by now, so a transition may stand above the states it joins. Without
        // a first line the state written first stays the first one; with several, the last counts.
        for (const WordLine* line : later) {
            if (line->is(0, "first")) {
                readFirst(*line);
            } else {
                readTransition(*line);
            }
        }
    }

private:
    [[noreturn]] void fail(int line, const std::string& problem) const {
        throw LineFormatError(graph_.name(), line, problem);
    }

    // Reads word i as a number; a quoted word is refused even when it holds digits. `what` names
    // the value in both messages, so it must read well after "needs" and before "is a number".
    double number(const WordLine& line, std::size_t i, const char* what) const {
        if (i >= line.size()) fail(line.number, std::string("the line needs ") + what);
        const auto value = line.words[i].quoted ? std::nullopt : parseNumber(line[i]);
        if (!value) fail(line.number, std::string(what) + " is a number, not \"" + line[i] + "\"");
        return *value;
    }

    // Unlike number(), this takes a quoted word as well.
    std::string name(const WordLine& line, std::size_t i, const char* what) const {
        if (i >= line.size()) fail(line.number, std::string("the line needs ") + what);
        return line[i];
    }

    void readParameter(const WordLine& line) {
        if (graph_.parameters_.size() >= StateGraph::maxParameters)
            fail(line.number, "a graph holds at most 1024 parameters");
        StateGraph::Parameter p;
        p.kind = *kindFromWord(line[0]);
        p.name = name(line, 1, "the parameter's name");
        p.line = line.number;
        // Looks only at the parameters read so far, so of two with the same name the later line is
        // the one reported. Parameters and states are checked apart: one of each may share a name.
        if (graph_.parameterIndex(p.name)) fail(line.number, "a parameter named " + p.name + " is there already");
        if (line.size() > 2) {
            if (p.kind == Kind::Signal) fail(line.number, "a signal starts unset: it takes no value");
            if (p.kind == Kind::Flag) {
                if (!line.is(2, "true") && !line.is(2, "false")) fail(line.number, "a flag starts true or false");
                // Flags share the numeric field with the other kinds, as 1 or 0.
                p.initial = line.is(2, "true") ? 1 : 0;
            } else {
                p.initial = number(line, 2, "the parameter's first value");
                if (p.kind == Kind::Integer && p.initial != static_cast<double>(static_cast<long long>(p.initial))) {
                    fail(line.number, "an integer starts at a whole number, not " + line[2]);
                }
            }
        }
        if (line.size() > 3) fail(line.number, "the line reads " + line[0] + " NAME [VALUE]");
        graph_.parameters_.push_back(std::move(p));
    }

    void readState(const WordLine& line) {
        if (graph_.states_.size() >= StateGraph::maxStates) fail(line.number, "a graph holds at most 1024 states");
        StateGraph::State s;
        s.name = name(line, 1, "the state's name");
        s.line = line.number;
        // readTransition takes these words before it looks for a state, so a state with such a
        // name could not be reached by every transition.
        if (s.name == "any" || s.name == "end")
            fail(line.number, "\"" + s.name + "\" is a word of transitions, not a state's name");
        if (graph_.stateIndex(s.name)) fail(line.number, "a state named " + s.name + " is there already");
        std::size_t i = 2;
        // The third word is the clip unless it begins an option. In "state run runClip speed 2"
        // the clip is word 2, the loop starts at word 3 and reads the speed from word 4.
        if (i < line.size() && !line.is(i, "speed") && !line.is(i, "end")) s.clip = line[i++];
        while (i < line.size()) {
            if (line.is(i, "speed")) {
                s.speed = number(line, i + 1, "the speed");
                if (s.speed < 0) fail(line.number, "a state's speed is 0 or more, not " + line[i + 1]);
            } else if (line.is(i, "end")) {
                // A missing word and an unknown one both leave this empty and give the same
                // message. Without the option it stays empty too, which leaves the choice to the
                // clip.
                s.end = i + 1 < line.size() ? MotionClip::endFromName(line[i + 1]) : std::nullopt;
                if (!s.end) fail(line.number, "a state's clip ends by stop, repeat, back-and-forth or hold");
            } else {
                fail(line.number, "the line reads state NAME [CLIP] [speed S] [end stop|repeat|back-and-forth|hold]");
            }
            // Both options are a keyword and one value, so each takes two words.
            i += 2;
        }
        graph_.states_.push_back(std::move(s));
    }

    // Turns a state's name into its index; meant for the second pass, when the list of states is
    // complete.
    std::size_t state(const WordLine& line, std::size_t i) const {
        const std::string n = name(line, i, "a state's name");
        const auto index = graph_.stateIndex(n);
        if (!index) fail(line.number, "there is no state " + n);
        return *index;
    }

    void readFirst(const WordLine& line) {
        graph_.first_ = state(line, 1);
        if (line.size() > 2) fail(line.number, "the line reads first STATE");
    }

    void readTransition(const WordLine& line) {
        if (graph_.transitions_.size() >= StateGraph::maxTransitions)
            fail(line.number, "a graph holds at most 4096 transitions");
        StateGraph::Transition t;
        t.line = line.number;
        // anyState and endState are the same number, so only the field tells them apart: in `from`
        // it means every state, in `to` the end.
        t.from = line.is(1, "any") ? StateGraph::anyState : state(line, 1);
        if (!line.is(2, "to"))
            fail(line.number, "the line reads from STATE to STATE [when ...] [after P] [fade S] [interrupt ...]");
        t.to = line.is(3, "end") ? StateGraph::endState : state(line, 3);
        std::size_t i = 4;
        while (i < line.size()) {
            if (line.is(i, "when")) {
                // Conditions are appended, so a second "when" adds to the first; a repeated after,
                // fade or interrupt replaces the earlier value.
                i = readConditions(line, i + 1, t);
            } else if (line.is(i, "after")) {
                t.after = number(line, i + 1, "the exit point (clips played)");
                if (*t.after < 0) fail(line.number, "an exit point is 0 or more, not " + line[i + 1]);
                i += 2;
            } else if (line.is(i, "fade")) {
                t.fade = number(line, i + 1, "the fade's seconds");
                if (t.fade < 0) fail(line.number, "a fade lasts 0 or more seconds, not " + line[i + 1]);
                i += 2;
            } else if (line.is(i, "interrupt")) {
                const auto rule = i + 1 < line.size() ? interruptFromWord(line[i + 1]) : std::nullopt;
                if (!rule) fail(line.number, "interrupt takes none, leaving, entering or both");
                t.interrupt = *rule;
                i += 2;
            } else {
                fail(line.number, "\"" + line[i] + "\" is no part of a transition: when, after, fade or interrupt");
            }
        }
        // `after` is optional rather than 0 by default so that "after 0" counts as an exit point
        // here. A fade or an interrupt alone is not enough.
        if (t.conditions.empty() && !t.after) {
            fail(line.number, "a transition needs a condition (when ...) or an exit point (after ...)");
        }
        graph_.transitions_.push_back(std::move(t));
    }

    // Conditions joined by "and", up to the next part of the transition; returns where that begins.
    std::size_t readConditions(const WordLine& line, std::size_t i, StateGraph::Transition& t) const {
        // In "from a to b when speed > 0.5 and not hurt fade 0.2", i starts at 5 (speed), moves by
        // 3 to "and", tests the flag hurt at 10 and returns 11, where fade begins.
        for (;;) {
            const bool negated = line.is(i, "not");
            if (negated) ++i;
            const std::string n = name(line, i, "a parameter after when");
            const auto index = graph_.parameterIndex(n);
            if (!index) fail(line.number, "there is no parameter " + n);
            const StateGraph::Parameter& p = graph_.parameters_[*index];
            StateGraph::Condition c{*index, negated ? Test::Unset : Test::Set, 0};
            // The bounds test comes first, as the parameter may be the line's last word. A quoted
            // ">" is not an operator.
            const auto op = i + 1 < line.size() && !line.words[i + 1].quoted ? comparison(line[i + 1]) : std::nullopt;
            if (op) {
                if (negated || p.kind == Kind::Flag || p.kind == Kind::Signal) {
                    fail(line.number, "the " + std::string(StateGraph::kindName(p.kind)) + " " + n +
                                          " is tested by its name alone" + (p.kind == Kind::Flag ? " or by not" : ""));
                }
                c.test = *op;
                c.value = number(line, i + 2, "the value compared with");
                i += 3;
            } else {
                // A number or an integer has no on or off state, so its name alone says nothing to
                // test.
                if (p.kind == Kind::Number || p.kind == Kind::Integer) {
                    fail(line.number, "the " + std::string(StateGraph::kindName(p.kind)) + " " + n +
                                          " is compared with a value: " + n + " > 0.5");
                }
                // This leaves Unset to flags alone.
                if (negated && p.kind == Kind::Signal)
                    fail(line.number, "a signal is tested by its name alone, not by not");
                ++i;
            }
            t.conditions.push_back(c);
            if (!line.is(i, "and")) break;
            ++i;
        }
        // Stops a forgotten "and" here, with a message that says so, before readTransition reports
        // the word as an unknown part.
        if (i < line.size() && !isTransitionKeyword(line, i)) {
            fail(line.number, "\"" + line[i] + "\" follows a condition: join conditions with and");
        }
        return i;
    }

    // A reference, so the graph must outlive the reader; parse() uses the reader within a single
    // statement.
    StateGraph& graph_;
    std::vector<WordLine> lines_;
};

// If reading throws, the half-filled graph is released with the pointer and the caller never gets
// it. Messages take the name from the graph, as the argument has been moved.
std::shared_ptr<StateGraph> StateGraph::parse(std::string name, std::string bundleName, std::string_view text) {
    auto graph = std::make_shared<StateGraph>(std::move(name), std::move(bundleName));
    GraphReader(*graph, text).read();
    return graph;
}

// Linear search. The reader refuses duplicate names, so in a parsed graph the first match is the
// only one.
std::optional<std::size_t> StateGraph::stateIndex(std::string_view name) const {
    const auto it = std::find_if(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
    if (it == states_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - states_.begin());
}

std::optional<std::size_t> StateGraph::parameterIndex(std::string_view name) const {
    const auto it =
        std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& p) { return p.name == name; });
    if (it == parameters_.end()) return std::nullopt;
    return static_cast<std::size_t>(it - parameters_.begin());
}

// Gives the same words kindFromWord reads; a new kind needs both changed.
const char* StateGraph::kindName(ParameterKind kind) {
    switch (kind) {
    case Kind::Number: return "number";
    case Kind::Integer: return "integer";
    case Kind::Flag: return "flag";
    case Kind::Signal: return "signal";
    }
    // Reached only by a value outside the enum.
    return "number";
}

} // namespace bundle
