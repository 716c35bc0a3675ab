#pragma once

namespace desktop {

// SDL2 and SDL2_ttf, which the runner loads only when a window, a picture or a font is first
// asked for (engine::DeferredLibrary): whatever makes the first SDL or SDL_ttf object of a run
// calls require() first. A run without a window or a picture never loads them.
class SdlLibraries {
public:
    // Loads both (SDL2 first, which SDL2_ttf needs); throws std::runtime_error when one cannot be.
    static void require();
};

} // namespace desktop
