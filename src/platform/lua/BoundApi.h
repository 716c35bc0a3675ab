#pragma once
// What the binding runtime keeps of each bound member for the editor annotations: its kind, and
// the namers of its parameter, result or property types (BoundTypes.h works them out).
#include <map>
#include <string>
#include <vector>

namespace lua {

class Runtime;

// What a type's name is worked out against: the runtime's bound classes and callback kinds, and the
// aliases the names bring with them (a key name's list of words), collected for the annotations.
struct TypeContext {
    const Runtime& runtime;
    std::map<std::string, std::string> aliases;              // name -> what it stands for
    std::map<std::string, std::vector<std::string>> values;  // value classes (Vector3) -> their fields
};
using TypeNamer = std::string (*)(TypeContext&);

// One form of a bound function: the types of its Lua parameters (the object of a method and an
// injected engine left out) and of its results.
struct BoundForm {
    std::vector<TypeNamer> params;
    std::vector<TypeNamer> results;
};

// A member as it was bound: a function with its forms, or a property with its type.
struct BoundMember {
    enum class Kind { Method, Static, Constructor, Meta, ClassCall, Property, StaticProperty };
    std::string name;
    Kind kind = Kind::Method;
    std::vector<BoundForm> forms;
    TypeNamer type = nullptr;  // properties
    bool writable = false;     // properties with a setter
};

} // namespace lua
