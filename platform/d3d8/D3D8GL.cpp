/*
 * Fills the table of OpenGL entry points from the window's context and reports whether that
 * context can serve the substitute. Load looks the functions up by name, gives up at the first
 * required one that is missing, and tests the vertex colour order last. That test calls
 * glGetString, so the context must be current on the calling thread.
 */
#include "platform/d3d8/D3D8GL_local.h"

#include "platform/SdlGlWindow.h"

#include <cstdio>
#include <cstring>

namespace D3D8Substitute {

namespace {

// The cast's type is deduced from the table member passed in, so the member's declaration must
// match the real signature of the named function. A failed lookup leaves the member null.
template <typename Function>
bool LoadFunction(const Ostrel::Platform::CSdlGlWindow& window, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(window.GetProcAddress(name));
    return function != nullptr;
}

// Vertex colours are read as B, G, R, A bytes, which needs OpenGL 3.2 or the BGRA array extension.
bool HasBgraVertexColours()
{
    int major = 0;
    int minor = 0;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // "3.2" and "4.0" pass here; "3.1", a null string or one that does not start with two numbers
    // goes on to the extension test.
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 3 || (major == 3 && minor >= 2))) {
        return true;
    }
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_vertex_array_bgra") != nullptr;
}

} // namespace

bool SGLFunctions::Load(const Ostrel::Platform::CSdlGlWindow& window)
{
    // The result is dropped because a context may do without this function, so code that calls it
    // must test the pointer first.
    LoadFunction(window, ProvokingVertex, "glProvokingVertex");
    // The chain stops at the first failure, so after a false result the later members keep the
    // values they had.
    return LoadFunction(window, ActiveTexture, "glActiveTexture") &&
           LoadFunction(window, ClientActiveTexture, "glClientActiveTexture") &&
           LoadFunction(window, CompressedTexImage2D, "glCompressedTexImage2D") &&
           LoadFunction(window, SecondaryColorPointer, "glSecondaryColorPointer") &&
           LoadFunction(window, GenFramebuffers, "glGenFramebuffers") &&
           LoadFunction(window, DeleteFramebuffers, "glDeleteFramebuffers") &&
           LoadFunction(window, BindFramebuffer, "glBindFramebuffer") &&
           LoadFunction(window, FramebufferTexture2D, "glFramebufferTexture2D") &&
           LoadFunction(window, FramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           LoadFunction(window, CheckFramebufferStatus, "glCheckFramebufferStatus") &&
           LoadFunction(window, GenRenderbuffers, "glGenRenderbuffers") &&
           LoadFunction(window, DeleteRenderbuffers, "glDeleteRenderbuffers") &&
           LoadFunction(window, BindRenderbuffer, "glBindRenderbuffer") &&
           LoadFunction(window, RenderbufferStorage, "glRenderbufferStorage") &&
           LoadFunction(window, BlitFramebuffer, "glBlitFramebuffer") &&
           LoadFunction(window, DrawRangeElements, "glDrawRangeElements") && HasBgraVertexColours();
}

} // namespace D3D8Substitute
