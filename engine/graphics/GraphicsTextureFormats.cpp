/*
 * Chooses the index of a texture format for a requested pixel format, letting the application
 * alter the request first, and logs the outcome.
 */
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

int CGraphics::AdjustTextureFormat(const CPixelFormat& request, int windowBitsPerPixel, int alphaBits,
                                   CHardwareTexture* texture)
{
    if (m_textureFormats.GetCount() == 0) {
        throw CException(kNoTextureFormatMessage);
    }
    CLogSection section("Adjust Texture Format", 2);
    LogWriteLine("WindowBPP: %d", windowBitsPerPixel);
    LogWriteLine("Alpha: %d", alphaBits);
    // The hook edits a copy, so the caller's request stays intact and the comparison reveals a
    // change.
    CPixelFormat adjusted = request;
    if (m_application != nullptr) {
        m_application->OnTextureFormat(adjusted, texture);
        if (!(adjusted == request)) {
            LogWriteLine("User Changes: %s", GetPixelFormatName(adjusted).c_str());
        }
    }
    // The search uses the request as the hook left it.
    const int index = m_textureFormats.Find(adjusted, windowBitsPerPixel, alphaBits);
    LogWriteLine("Result: %s", m_textureFormats.Get(index)->GetName().c_str());
    return index;
}

} // namespace Ostrel::Graphics
