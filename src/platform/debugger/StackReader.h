#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct lua_State;

namespace debugger {

class Breakpoints;

// What a client may look at while the scripts are stopped: the stack of the stopped thread with
// file:line, each frame's locals, upvalues and globals, the fields of tables found there, and
// expressions evaluated in a frame (reading its locals and upvalues, then its globals). Values
// shown are made without calling the scripts' metamethods, except tostring for bound objects.
// Everything it hands out (frame ids, variable references) holds until reset().
class StackReader {
public:
    explicit StackReader(const Breakpoints& files);
    ~StackReader();
    StackReader(const StackReader&) = delete;
    StackReader& operator=(const StackReader&) = delete;

    // Looks at `L`'s stack from `level` up (the frame that stopped; 0 in a line hook). nullptr:
    // nothing is stopped, only globals can be evaluated.
    void reset(lua_State* L, int level);
    // The state closes: its references go with it, unreleased.
    void forget();

    // DAP's "stackFrames" of the stopped thread.
    nlohmann::json stackFrames(int startFrame, int levels) const;
    // DAP's "scopes" of a frame, or nothing for an unknown frame.
    std::optional<nlohmann::json> scopes(int frameId);
    // DAP's "variables" of a reference, or nothing for an unknown one.
    std::optional<nlohmann::json> variables(int reference);
    // DAP's "evaluate" body: the value of `expression` (or of the statement) in the frame (0: the
    // globals); an error text when it does not compile or raises.
    nlohmann::json evaluate(lua_State* L, const std::string& expression, int frameId, std::string& error);
    // Whether a breakpoint's condition holds at the stop's frame 0 of `L`; an error counts as true
    // (the stop then tells why), its text in `error`.
    bool holds(lua_State* L, const std::string& condition, std::string& error);

private:
    enum class Kind { Locals, Upvalues, Globals, Value };
    struct Reference {
        Kind kind;
        int level;    // the frame's stack level, for Locals and Upvalues
        int valueRef; // registry slot, for Value and Globals
    };

    int addReference(Kind kind, int level, int valueRef);
    // The frame id's stack level, or -1.
    int levelOf(int frameId) const;
    // The value at `index` of S as a DAP variable; a table is given a reference to its fields.
    nlohmann::json variable(lua_State* S, const std::string& name, int index);
    nlohmann::json localsOf(int level);
    nlohmann::json upvaluesOf(int level);
    nlohmann::json fieldsOf(int tableIndex);
    // Pushes the environment an expression of the frame at `level` sees (-1: the globals).
    void pushEnvironment(lua_State* L, int level);
    void releaseReferences();

    const Breakpoints& files_;
    lua_State* L_ = nullptr;
    lua_State* refs_ = nullptr; // a thread of the state whose registry holds the references
    int level_ = 0;
    std::vector<Reference> references_;
};

} // namespace debugger
