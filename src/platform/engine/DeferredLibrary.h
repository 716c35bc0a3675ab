#pragma once

namespace engine {

// A shared library the runner is linked against but that the dynamic loader does not load at
// start (the runner's link drops it from what is loaded with the program, see
// apps/gameclient/CMakeLists.txt): the calls into it are bound at their first call, and find it
// once it has been loaded into the program's global scope here. It then stays loaded for the
// life of the process, as a library loaded at start does; a program that has it loaded already
// (linked as usual) only looks it up.
class DeferredLibrary {
public:
    // Loads the library of this loader name (its SONAME) with its own dependencies, before the
    // first call into it; throws std::runtime_error naming it and the loader's reason when it
    // cannot be loaded.
    static void require(const char* soname);
};

} // namespace engine
