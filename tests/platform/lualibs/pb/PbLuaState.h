#pragma once
#include <lua.hpp>

#include <string>

namespace pbtest {

// A plain LuaJIT state with the standard libraries and the five pb openers run in the host's
// order, with the test data folder on package.path.
class PbLuaState {
public:
    PbLuaState();
    ~PbLuaState();
    PbLuaState(const PbLuaState&) = delete;
    PbLuaState& operator=(const PbLuaState&) = delete;

    lua_State* get() const { return L_; }
    // Runs a chunk in protected mode; returns "" on success, else the error message. The stack is
    // left as it was.
    std::string run(const std::string& code) const;
    // Runs a chunk that returns one string, and returns it (throws on error).
    std::string eval(const std::string& code) const;
    // Sets a global string (binary safe).
    void setString(const char* name, const std::string& value) const;
    // Loads a .proto file of the data folder under its own name; returns "" or the error.
    std::string loadProto(const std::string& fileName) const;

    static std::string dataDir();

private:
    lua_State* L_;
};

} // namespace pbtest
