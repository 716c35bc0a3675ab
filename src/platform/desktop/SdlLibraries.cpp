/*
 * Names both shared libraries through macros and loads them in dependency order.
 */
#include "platform/desktop/SdlLibraries.h"

#include "platform/engine/DeferredLibrary.h"

namespace desktop {

void SdlLibraries::require() {
    engine::DeferredLibrary::require(GC_SDL2_SONAME);
    engine::DeferredLibrary::require(GC_SDL2_TTF_SONAME);
}

} // namespace desktop
