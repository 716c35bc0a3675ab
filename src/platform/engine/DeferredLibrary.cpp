#include "platform/engine/DeferredLibrary.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace engine {

void DeferredLibrary::require(const char* soname) {
    // Global, so that the program's own calls into it resolve; bound at once, so that a library
    // missing a symbol fails here rather than at some later call. The handle is never closed.
    if (dlopen(soname, RTLD_NOW | RTLD_GLOBAL) != nullptr) return;
    const char* reason = dlerror();
    throw std::runtime_error(std::string("cannot load ") + soname + ": " + (reason ? reason : "unknown reason"));
}

} // namespace engine
