#pragma once

#include "engine/foundation/DisplayMode.h"
#include "engine/graphics/GraphicsTypes.h"
#include "platform/SdlGlWindow.h"
#include "platform/SdlWindowShared.h"

// The window layer's display modes and window formats in the renderer's terms, for the back ends
// whose picture goes to an SDL window.
namespace Ostrel::Graphics {

// The desktop mode through one of the window layer's readers; the other fields of `desktop` stay.
inline bool ReadDesktopVideoMode(bool (*readDesktop)(Platform::SDisplayModeInfo&), CVideoMode& desktop)
{
    Platform::SDisplayModeInfo info;
    if (!readDesktop(info)) {
        return false;
    }
    desktop.width = info.width;
    desktop.height = info.height;
    desktop.bitsPerPixel = info.bitsPerPixel;
    desktop.refreshRate = info.refreshRate;
    return true;
}

// The index-th display mode through one of the window layer's readers, with no flags and no aspect;
// false past the end.
inline bool ReadIndexedVideoMode(bool (*readMode)(int, Platform::SDisplayModeInfo&), int index, CVideoMode& mode)
{
    Platform::SDisplayModeInfo info;
    if (!readMode(index, info)) {
        return false;
    }
    mode = CVideoMode{};
    mode.width = info.width;
    mode.height = info.height;
    mode.bitsPerPixel = info.bitsPerPixel;
    mode.refreshRate = info.refreshRate;
    return true;
}

// The OpenGL window's pixel format for a display mode: 16 or 32 colour bits, a depth of none, 16 or 24.
inline Platform::SGlWindowFormat GlWindowFormatOf(const CDisplayMode& mode)
{
    Platform::SGlWindowFormat format;
    format.colourBits = mode.colourBits == 16 ? 16 : 32;
    format.depthBits = mode.depthBits == 0 ? 0 : mode.depthBits == 16 ? 16 : 24;
    format.stencilBits = mode.stencilBits;
    return format;
}

} // namespace Ostrel::Graphics
