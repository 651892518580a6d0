#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

namespace Ostrel::Platform {
class CSdlGlWindow;
}

namespace D3D8Substitute {

// The OpenGL entry points past 1.1 that the substitute needs, looked up on the device's context.
struct SGLFunctions {
    PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
    void (*ClientActiveTexture)(GLenum texture) = nullptr;
    PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
    PFNGLSECONDARYCOLORPOINTERPROC SecondaryColorPointer = nullptr;
    PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
    PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
    PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
    PFNGLPROVOKINGVERTEXPROC ProvokingVertex = nullptr;
    PFNGLDRAWRANGEELEMENTSPROC DrawRangeElements = nullptr;

    // False when the context lacks one of the required functions (all but ProvokingVertex), or
    // cannot take colours in Direct3D's byte order.
    bool Load(const Ostrel::Platform::CSdlGlWindow& window);
};

} // namespace D3D8Substitute
