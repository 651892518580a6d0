#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/MessageBox.h"

namespace Ostrel::Platform {

namespace {

std::atomic<MessageBoxHook> g_hook{nullptr};

} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    g_hook.store(hook);
}

void ShowErrorMessageBox(const char* caption, const char* text)
{
    const char* safeCaption = caption != nullptr ? caption : "";
    const char* safeText = text != nullptr ? text : "";
    if (const MessageBoxHook hook = g_hook.load()) {
        hook(safeCaption, safeText);
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, safeCaption, safeText, nullptr) != 0) {
        std::fprintf(stderr, "%s: %s\n", safeCaption, safeText);
    }
}

} // namespace Ostrel::Platform
