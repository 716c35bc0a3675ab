/*
 * Carries clipboard text to and from SDL, copying SDL's string before freeing it and reading null
 * as empty.
 */
#include "platform/desktop/SdlClipboard.h"

#include <SDL.h>

namespace desktop {

std::string SdlClipboard::text() const {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlClipboard::setText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

} // namespace desktop
