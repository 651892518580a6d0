/*
 * Holds the driver entry points that the OpenGL back end looks up at run time through the window,
 * once a context exists. LoadExtensions fills one set per context, and callers test a pointer
 * before taking the path that needs it.
 */
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace Ostrel::Graphics::OpenGL {

// The entry points the back end calls beyond OpenGL 1.1; null when the driver lacks them.
struct SGLExtensions {
    PFNGLACTIVETEXTUREARBPROC activeTexture = nullptr;
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture = nullptr;
    PFNGLSECONDARYCOLORPOINTEREXTPROC secondaryColorPointer = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC compressedTexImage2D = nullptr;
    PFNGLGENFRAMEBUFFERSEXTPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEREXTPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSEXTPROC deleteFramebuffers = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DEXTPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFEREXTPROC blitFramebuffer = nullptr;

    // The status check and the blit are not part of the test, so a true answer says nothing about
    // those two pointers.
    bool HasFramebufferObjects() const noexcept
    {
        return framebufferTexture2D != nullptr && genFramebuffers != nullptr && bindFramebuffer != nullptr &&
               deleteFramebuffers != nullptr;
    }
};

} // namespace Ostrel::Graphics::OpenGL
