#include "platform/SdlClipboard.h"

#include <SDL.h>

namespace Ostrel::Platform {

bool SetClipboardUtf8(const std::string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    // An empty text empties the clipboard.
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string GetClipboardUtf8()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    std::string result(text);
    SDL_free(text);
    return result;
}

} // namespace Ostrel::Platform
