/*
 * Drives the game's graphics through fixed-function OpenGL: it opens the window and its context,
 * loads the entry points, lists the texture formats, and turns engine draws, states and matrices
 * into GL calls. Create must succeed before anything is drawn, and TearDown undoes it while the
 * context still exists. When a kept frame is in use, colour clears and line lists become records
 * instead of GL calls. Whatever cannot be recorded first has the kept frame draw its records, so
 * that the order on screen stays the order of the calls. Render states go through a cache, which
 * has to be told when GL state changes behind its back.
 */
#include "engine/graphics/opengl/GraphicsOGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/VertexLayout.h"
#include "engine/graphics/WindowModes.h"
#include "engine/image/Bitmap.h"
#include "platform/SdlGlWindow.h"
#include "platform/gl/GLMapping.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kLogSectionLevel = 2;

// glGetString gives null when no context is current. The empty string lets callers hand the result
// straight to strstr, strcmp or a %s.
const char* GLText(GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// One engine pixel layout beside the GL values that describe the same bits. The masks stand in the
// order red, green, blue, alpha, and a zero alpha mask means no alpha channel.
struct SFormatRow {
    uint32_t masks[4];
    int32_t bitsPerPixel;
    GLenum uploadFormat;
    GLenum internalFormat;
    GLenum dataType;
};

// In these packed types the first component sits in the highest bits: with 5_6_5, red is 0xF800,
// green 0x07E0 and blue 0x001F. A mask and its data type must agree, or the channels swap on
// upload.
constexpr SFormatRow kLeadingFormats[] = {
    {{0xF800, 0x07E0, 0x001F, 0}, 16, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {{0xF000, 0x0F00, 0x00F0, 0x000F}, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {{0xF800, 0x07C0, 0x003E, 0x0001}, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// The _REV types put the first component in the lowest bits, so here red is 0x001F. The 32-bit row
// without alpha is uploaded as four bytes but stored as GL_RGB, which drops the fourth byte.
constexpr SFormatRow kTrailingFormats[] = {
    {{0x001F, 0x07E0, 0xF800, 0}, 16, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5_REV},
    {{0x001F, 0x03E0, 0x7C00, 0x8000}, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {{0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 32, GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {{0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}, 32, GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8},
    {{0x000000FF, 0x0000FF00, 0x00FF0000, 0}, 32, GL_RGBA, GL_RGB, GL_UNSIGNED_BYTE},
    {{0x000F, 0x00F0, 0x0F00, 0xF000}, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
};

ref_ptr<CTextureFormat> MakeFormat(const SFormatRow& row)
{
    CPixelFormat format;
    format.SetFromMasks(row.masks[0], row.masks[1], row.masks[2], row.masks[3]);
    // The masks cannot tell the pixel size: those of the 32-bit row without alpha cover 24 bits,
    // yet each pixel takes 32. The size therefore comes from the row.
    format.m_BitsPerPixel = row.bitsPerPixel;
    return ref_ptr<CTextureFormat>(new CTextureFormat_OGL(format, row.uploadFormat, row.internalFormat, row.dataType));
}

// The engine's row-major matrix in the column-major order OpenGL reads.
void ToGLMatrix(const CMatrix44& matrix, GLfloat out[16])
{
    // The element in row 0, column 3 lands in out[12], where OpenGL looks for the x translation.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out[column * 4 + row] = matrix.m[row][column];
        }
    }
}

} // namespace

// No window or context exists yet, so no GL call may be made here. The default target stands for
// the window and is the active one from the start.
CGraphics_OGL::CGraphics_OGL(CGraphics& front, IWindowApplication* windowApplication)
    : IGraphicsDevice(front), m_windowApplication(windowApplication), m_windowProcedure(*this),
      m_clock(&GetSystemClock()), m_frontFace(GL_CCW)
{
    SetNativeColorOrder(true);
    m_defaultTarget = new CRenderTarget_OGL(*this);
    m_activeTarget = m_defaultTarget;
}

// Destroy comes first because TearDown still uses the default target to free what it holds in the
// context.
CGraphics_OGL::~CGraphics_OGL()
{
    Destroy();
    m_activeTarget.reset();
    m_defaultTarget.reset();
}

// Without multitexturing there is one texture unit, so there is nothing to select. The GL_TEXTUREn
// values are consecutive, which lets the stage be added to the first.
void CGraphics_OGL::SelectStage(int stage) const
{
    if (m_extensions.activeTexture != nullptr) {
        m_extensions.activeTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(stage));
    }
}

bool CGraphics_OGL::ReadDesktopMode(CVideoMode& desktop)
{
    return ReadDesktopVideoMode(&Platform::CSdlGlWindow::ReadDesktopMode, desktop);
}

bool CGraphics_OGL::ReadDisplayMode(int index, CVideoMode& mode)
{
    return ReadIndexedVideoMode(&Platform::CSdlGlWindow::ReadDisplayMode, index, mode);
}

// Returns false with the window gone again when the context, the acceleration check or one of the
// tests fails. The steps depend on each other: formats need the loaded entry points, the tests
// need the formats, and the application's create hook runs last, on a device that is ready to use.
bool CGraphics_OGL::Create(const char* caption, const CDisplayMode& mode)
{
    CurrentDisplayMode() = mode;
    CurrentDisplayMode().forceFullscreen = false;
    CurrentDisplayMode().forceWindowed = false;
    {
        // The scope spans just the mode queries and ends before the window is made.
        const Platform::CSdlGlWindow::CVideoScope video;
        Front().FindVideoModes();
        Front().AdjustVideoMode(CurrentDisplayMode());
    }
    const CDisplayMode& current = Front().GetDisplayMode();

    CLogSection section("OpenGL Driver Create", kLogSectionLevel);
    const Platform::SGlWindowFormat format = GlWindowFormatOf(current);
    {
        CLogSection pixelFormat("PIXELFORMATDESCRIPTOR", kLogSectionLevel);
        LogWriteLine("cColorBits   = %d", format.colourBits);
        LogWriteLine("cDepthBits   = %d", format.depthBits);
        LogWriteLine("cStencilBits = %d", format.stencilBits);
    }
    std::string error;
    m_window = Platform::CSdlGlWindow::Create(caption, current.displayWidth, current.displayHeight, format, error);
    if (m_window == nullptr) {
        LogWriteLine("SDL_GL_CreateContext(...) : FAILED (%s)", error.c_str());
        return false;
    }
    m_windowProcedure.Attach(m_window.get(), m_windowApplication);
    if (Front().GetApplication() != nullptr) {
        Front().GetApplication()->OnGraphicsWindowReady();
    }
    LogWriteLine("SDL_GL_CreateContext(...) : OK");
    // Set before the checks below, so that TearDown after a failed check releases the device
    // objects as well. The application's destroy hook then runs although its create hook has not.
    SetGraphicsCreated(true);
    LoadExtensions();
    // Mesa's software renderers are not the system's "generic" one that the acceleration check
    // refuses: only that exact renderer is.
    if (current.hardwareAccelerationRequired && std::strcmp(GLText(GL_RENDERER), "GDI Generic") == 0) {
        LogWriteLine("Hardware Acceleration Not Found");
        TearDown();
        return false;
    }
    InitFormatsAndState();
    // The driver check is for the hardware driver alone, while the GL test runs for every driver
    // that gets this far.
    if ((Front().IsHardwareDriver() && !CheckDriver()) || !TestGL()) {
        TearDown();
        return false;
    }
    // Waiting for the vertical retrace is used in fullscreen only; a window swaps at once.
    m_window->SetSwapInterval(current.fullscreen && current.verticalSync ? 1 : 0);
    ApplyDisplay(current);
    m_window->Show();
    Front().ResetViewport();
    // Has to follow SetGraphicsCreated(true), since a kept frame is refused while the graphics do
    // not count as created.
    UpdateKeptFrame();
    {
        CLogSection hook("CApplication::OnGraphicsCreate()", kLogSectionLevel);
        if (Front().GetApplication() != nullptr) {
            Front().GetApplication()->OnGraphicsCreate();
        }
    }
    return true;
}

// A refused display mode is only logged here, and the game goes on in whatever the display shows.
// The depth asked for is the sum of both parts, for example 24 colour bits and 8 alpha bits give
// 32.
void CGraphics_OGL::ApplyDisplay(const CDisplayMode& mode)
{
    if (!m_window->SetDisplay(mode.fullscreen, mode.displayWidth, mode.displayHeight, mode.colourBits + mode.alphaBits,
                              mode.refreshRate)) {
        LogWriteLine("Ostrel::Graphics::CGraphics_OGL::Create()::ChangeDisplaySettings(...) : FAILED");
    }
}

// Needs the window's context to be current, because both the strings and the addresses belong to
// it.
void CGraphics_OGL::LoadExtensions()
{
    const char* extensions = GLText(GL_EXTENSIONS);
    {
        CLogSection section("OpenGL Driver Info", kLogSectionLevel);
        LogWriteLine("GL_VENDOR : %s", GLText(GL_VENDOR));
        LogWriteLine("GL_VERSION : %s", GLText(GL_VERSION));
        LogWriteLine("GL_RENDERER : %s", GLText(GL_RENDERER));
        LogWriteLine("GL_EXTENSIONS : %s", extensions);
        GLint compressedCount = 0;
        glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &compressedCount);
        LogWriteLine("GL_NUM_COMPRESSED_TEXTURE_FORMATS : %i", compressedCount);
    }
    auto load = [this](const char* name) { return m_window->GetProcAddress(name); };
    // Starts from nulls, so that no pointer from an earlier context survives a second Create.
    m_extensions = OpenGL::SGLExtensions{};
    m_extensions.activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(load("glActiveTextureARB"));
    m_extensions.clientActiveTexture =
        reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(load("glClientActiveTextureARB"));
    m_extensions.secondaryColorPointer =
        reinterpret_cast<PFNGLSECONDARYCOLORPOINTEREXTPROC>(load("glSecondaryColorPointerEXT"));
    // The extension list is asked before the lookup because on some platforms a lookup returns an
    // address even for a function the context does not support.
    if (std::strstr(extensions, "GL_ARB_texture_compression") != nullptr) {
        m_extensions.compressedTexImage2D =
            reinterpret_cast<PFNGLCOMPRESSEDTEXIMAGE2DARBPROC>(load("glCompressedTexImage2DARB"));
    }
    if (std::strstr(extensions, "GL_EXT_framebuffer_object") != nullptr) {
        m_extensions.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSEXTPROC>(load("glGenFramebuffersEXT"));
        m_extensions.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFEREXTPROC>(load("glBindFramebufferEXT"));
        m_extensions.deleteFramebuffers =
            reinterpret_cast<PFNGLDELETEFRAMEBUFFERSEXTPROC>(load("glDeleteFramebuffersEXT"));
        m_extensions.framebufferTexture2D =
            reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DEXTPROC>(load("glFramebufferTexture2DEXT"));
        m_extensions.checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC>(load("glCheckFramebufferStatusEXT"));
    }
    if (std::strstr(extensions, "GL_EXT_framebuffer_blit") != nullptr) {
        m_extensions.blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFEREXTPROC>(load("glBlitFramebufferEXT"));
    }
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    m_maxTextureSize = maxTextureSize;
}

// The format list keeps the order of the calls: packed 16-bit formats, then the compressed ones,
// then the rest. It is emptied first, so that a second Create does not list each format twice.
void CGraphics_OGL::InitFormatsAndState()
{
    Front().ClearTextureFormats();
    for (const SFormatRow& row : kLeadingFormats) {
        Front().AddTextureFormat(MakeFormat(row));
    }
    const char* extensions = GLText(GL_EXTENSIONS);
    // The first extension brings the upload call and the second the S3TC formats themselves, so
    // compressed formats are offered only when both are there and the call was found.
    if (std::strstr(extensions, "GL_ARB_texture_compression") != nullptr &&
        std::strstr(extensions, "GL_EXT_texture_compression_s3tc") != nullptr &&
        m_extensions.compressedTexImage2D != nullptr) {
        const GLenum compressed[] = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
                                     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT};
        // The two arrays are paired by index: 0 goes with DXT1, 2 with DXT3 and 4 with DXT5. An
        // entry moved in one must move in the other.
        const int32_t variants[] = {0, 2, 4};
        for (int index = 0; index < 3; ++index) {
            Front().AddTextureFormat(ref_ptr<CTextureFormat>(new CTextureFormat_OGL(
                MakeDXTPixelFormat(variants[index]), GL_RGBA, compressed[index], GL_RGBA)));
        }
    }
    for (const SFormatRow& row : kTrailingFormats) {
        Front().AddTextureFormat(MakeFormat(row));
    }
    Front().LogTextureFormats();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glFrontFace(GL_CCW);
    // m_frontFace mirrors the winding given to glFrontFace and has to be set together with it.
    m_frontFace = GL_CCW;
}

// Each failed condition throws, so that the one handler below logs the reason and turns it into a
// false answer. No exception of type CException leaves the method. It reads the format list, so it
// must run after InitFormatsAndState.
bool CGraphics_OGL::CheckDriver()
{
    CLogSection section("Init OpenGL driver", kLogSectionLevel);
    try {
        if (Front().GetTextureFormatCount() == 0) {
            throw CException("No texture formats found!");
        }
        bool alphaFormat = false;
        for (int index = 0; index < Front().GetTextureFormatCount(); ++index) {
            alphaFormat = alphaFormat || Front().GetTextureFormat(index)->GetPixelFormat().m_ABits > 0;
        }
        if (!alphaFormat) {
            throw CException("There are no available alpha texture formats");
        }
        const char* version = GLText(GL_VERSION);
        if (!Platform::GL::IsDriverVersionSupported(version)) {
            ThrowException("Unsupported driver version (Found : %s, Required : %d.%d)", version, 1, 3);
        }
    } catch (const CException& exception) {
        LogWriteLine("%s", exception.What());
        return false;
    }
    return true;
}

// Makes one small object of each kind the game depends on, a vertex buffer, an index buffer and a
// texture, and reports whether all of them worked. The objects are held by references local to the
// try block and go away with it.
bool CGraphics_OGL::TestGL()
{
    CLogSection section("CGraphics_OGL::TestGL()", kLogSectionLevel);
    bool passed = false;
    // Only errors of the test itself count.
    while (glGetError() != GL_NO_ERROR) {
    }
    try {
        ref_ptr<CVertexBuffer> vertices = CreateVertexBuffer(4, sizeof(SSpriteVertex), kSpriteVertexFormat, true);
        ref_ptr<CIndexBuffer> indices = CreateIndexBuffer(Index16, 6, 0);
        // The index buffer is locked only when the vertex lock succeeded; both are unlocked either
        // way.
        passed = vertices->Lock(0, kQuadBytes, true) != nullptr && indices->Lock();
        vertices->Unlock();
        indices->Unlock();
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(256, 256);
        STextureDescription description;
        description.image = bitmap;
        description.name = "TestGL";
        const ref_ptr<CHardwareTexture> texture = CreateHardwareTexture(description);
        // A failed CreateHardwareTexture returns null, and the cast of null is null again, so that
        // case ends as a failed test. The width is checked because a texture that was not built
        // keeps a width of 0.
        const auto* glTexture = dynamic_cast<const CHardwareTexture_OGL*>(texture.get());
        passed = passed && glTexture != nullptr && glTexture->GetTextureWidth() == 256 && glGetError() == GL_NO_ERROR;
    } catch (const CException& exception) {
        LogWriteLine("%s", exception.What());
        passed = false;
    }
    LogWriteLine("TestOGL() : %s", passed ? "OK" : "FAILED");
    return passed;
}

// Works from the outside in: the application lets go first, then the device objects, then the
// default target, and the window last. GL names can only be deleted while their context exists, so
// the window must not go earlier. Without a window it does nothing, which makes a second call
// harmless.
void CGraphics_OGL::TearDown()
{
    if (m_window == nullptr) {
        return;
    }
    {
        CLogSection section("OpenGL::Graphics::WM_DESTROY()", kLogSectionLevel);
        if (Front().IsGraphicsCreated()) {
            CLogSection hook("CApplication::OnGraphicsDestroy()", kLogSectionLevel);
            if (Front().GetApplication() != nullptr) {
                Front().GetApplication()->OnGraphicsDestroy();
            }
            Front().ReleaseDeviceObjects();
        }
        m_defaultTarget->FreeResources();
        SetGraphicsCreated(false);
    }
    // The window procedure was given a plain pointer to the window, so it must let go before the
    // window is destroyed.
    m_windowProcedure.Detach();
    m_window.reset();
}

// The kept frame goes while the context is still there. It is dropped without drawing its records,
// unlike in DropKeptFrame, since nothing will be shown any more.
void CGraphics_OGL::Destroy()
{
    if (m_window != nullptr) {
        m_keptFrame.reset();
        Front().DisableDirtyRects();
    }
    TearDown();
}

// Switches the display and keeps the context. When the new mode is refused it returns to the
// previous one and answers false; when that is refused too, it throws and the steps below are not
// reached. The mode is taken by value because it is adjusted here.
bool CGraphics_OGL::ChangeVideoMode(CDisplayMode mode)
{
    Front().AdjustVideoMode(mode);
    // A display without a desktop mode (a headless driver) leaves no display size: show the game at
    // its own size.
    if (mode.displayWidth <= 0 || mode.displayHeight <= 0) {
        mode.displayWidth = mode.gameWidth;
        mode.displayHeight = mode.gameHeight;
    }
    const bool clockStarted = m_clock->IsStarted();
    const int64_t started = clockStarted ? m_clock->GetMicroseconds() : 0;
    // This must be a copy: the next line overwrites the current mode, and the fallback below needs
    // the old one.
    const CDisplayMode previous = Front().GetDisplayMode();
    CurrentDisplayMode() = mode;
    bool answer = true;
    // SDL keeps the context across a mode change, so the device objects keep their GL objects and
    // need no release and restore (which could not rebuild a texture whose pixels were discarded).
    if (m_window != nullptr && !m_window->SetDisplay(mode.fullscreen, mode.displayWidth, mode.displayHeight,
                                                     mode.colourBits + mode.alphaBits, mode.refreshRate)) {
        LogWriteLine("OpenGL Change Display Settings - FAILED : Trying to restore previous mode");
        CurrentDisplayMode() = previous;
        answer = false;
        if (!m_window->SetDisplay(previous.fullscreen, previous.displayWidth, previous.displayHeight,
                                  previous.colourBits + previous.alphaBits, previous.refreshRate)) {
            throw CException("Ostrel::Graphics::CGraphics_OGL::WindowProc()::ChangeDisplaySettings(...) : FAILED");
        }
    }
    if (m_window != nullptr) {
        // The mode is read again from the front, because after a fallback it is the previous one
        // and no longer `mode`.
        m_window->SetSwapInterval(Front().GetDisplayMode().fullscreen && Front().GetDisplayMode().verticalSync ? 1 : 0);
    }
    // The calls below change GL state without going through the cache. If it kept its old picture,
    // it could skip a state that it wrongly believes to be applied.
    RenderStateCache().Invalidate();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glFrontFace(GL_CCW);
    m_frontFace = GL_CCW;
    Front().ResetViewport();
    Front().ClearBufferedSprites();
    UpdateKeptFrame();
    // The kept frame is compared with the frame before it, whatever the display's flip chain.
    SetThreeFrameRotation(Front().GetDisplayMode().fullscreen && m_keptFrame == nullptr);
    SetPresentPending(false);
    // The time the display took to change is left out of the game's time, like a pause.
    if (clockStarted && m_clock->IsStarted()) {
        // If the clock read 5,000,000 before the change and 5,300,000 after it, the base moves by
        // 300,000 microseconds and the game goes on from about 5,000,000.
        m_clock->MoveBaseForward(m_clock->GetMicroseconds() - started);
    }
    return answer;
}

void CGraphics_OGL::gClear(int flags)
{
    if (IsRecordingFrame()) {
        // A clear of the colour alone can be recorded, and one with no flags does nothing. As soon
        // as depth or stencil is included, the records are drawn first and the clear goes to GL.
        if ((flags & ~ClearColor) == 0) {
            if ((flags & ClearColor) != 0) {
                m_keptFrame->RecordClear(Front().GetClearColor());
            }
            return;
        }
        m_keptFrame->MakeWhole();
    }
    GLbitfield mask = 0;
    mask |= (flags & ClearColor) != 0 ? GL_COLOR_BUFFER_BIT : 0;
    mask |= (flags & ClearDepth) != 0 ? GL_DEPTH_BUFFER_BIT : 0;
    mask |= (flags & ClearStencil) != 0 ? GL_STENCIL_BUFFER_BIT : 0;
    if (mask == 0) {
        return;
    }
    const float* colour = Front().GetClearColor();
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    // glClear obeys the depth write mask, so with depth writes off a depth clear would change
    // nothing. The mask is opened for the clear and closed again afterwards, which keeps GL in
    // step with the state set before.
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    const bool forceDepthWrite = (mask & GL_DEPTH_BUFFER_BIT) != 0 && depthWrite == GL_FALSE;
    if (forceDepthWrite) {
        glDepthMask(GL_TRUE);
    }
    glClear(mask);
    if (forceDepthWrite) {
        glDepthMask(GL_FALSE);
    }
}

// Draws straight from the buffers' system memory through client arrays. Every range is checked
// before GL gets a pointer, and a draw that fails a check is left out as a whole. Arrays are
// enabled for this draw and disabled after it, so that the next draw starts with none.
void CGraphics_OGL::DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                                   CIndexBuffer* indexBuffer)
{
    // What is drawn outside the records comes after the quads recorded before it.
    if (IsRecordingFrame()) {
        if (RecordLines(primitiveType, vertexBuffer, first, count, indexBuffer)) {
            return;
        }
        m_keptFrame->MakeWhole();
    }
    Front().ApplyRenderStates(true);
    // GL leaves the current colour undefined after a draw with a colour array. White is set again
    // so that vertices without a diffuse colour are not tinted by an earlier draw.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    auto* vertices = dynamic_cast<CVertexBuffer_OGL*>(vertexBuffer);
    if (vertices == nullptr || count <= 0 || first < 0) {
        return;
    }
    const Platform::GL::SDrawRange range = Platform::GL::MapPrimitives(primitiveType, first, count);
    if (range.untextured) {
        glDisable(GL_TEXTURE_2D);
    }
    auto* index = dynamic_cast<CIndexBuffer_OGL*>(indexBuffer);
    // A draw past the end of a buffer would read outside its memory.
    if (index != nullptr ? range.firstVertex + range.vertexCount > index->GetIndexCount()
                         : range.firstVertex + range.vertexCount > vertices->GetVertexCount()) {
        LogWriteLine("WARNING: DrawPrimitives(%d, %d, %d) leaves the buffer", primitiveType, first, count);
        return;
    }
    // The check above covers where the indices lie, this one the vertex numbers they hold. It
    // reads the indices of the range on each draw, so its cost grows with the draw.
    if (index != nullptr && !Platform::GL::AreIndicesWithin(index->GetMemory(), index->GetIndexSize(), range.firstVertex,
                                                      range.vertexCount, vertices->GetVertexCount())) {
        LogWriteLine("WARNING: DrawPrimitives(%d, %d, %d) names a vertex past the buffer", primitiveType, first,
                     count);
        return;
    }
    const GLsizei stride = vertices->GetStride();
    const SVertexLayout layout = DecodeVertexLayout(vertices->GetVertexFormat());
    // If a vertex needed more bytes than the stride, the last one would reach past the end of the
    // memory.
    if (layout.size > stride) {
        LogWriteLine("WARNING: DrawPrimitives(%d, %d, %d) leaves the buffer", primitiveType, first, count);
        return;
    }
    // GL reads through these addresses during the draw call, so the memory has to stay in place
    // until that call returns.
    const uint8_t* memory = vertices->GetMemory();
    bool positions = false;
    bool normals = false;
    bool colours = false;
    bool secondary = false;
    bool texCoords[SVertexLayout::kTexCoordStages] = {};
    if (layout.position >= 0) {
        glVertexPointer(3, GL_FLOAT, stride, memory + layout.position);
        glEnableClientState(GL_VERTEX_ARRAY);
        positions = true;
    }
    if (layout.normal >= 0) {
        glNormalPointer(GL_FLOAT, stride, memory + layout.normal);
        glEnableClientState(GL_NORMAL_ARRAY);
        normals = true;
    }
    if (layout.diffuse >= 0) {
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, memory + layout.diffuse);
        glEnableClientState(GL_COLOR_ARRAY);
        colours = true;
    }
    if (layout.specular >= 0 && m_extensions.secondaryColorPointer != nullptr) {
        m_extensions.secondaryColorPointer(4, GL_UNSIGNED_BYTE, stride, memory + layout.specular);
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY_EXT);
        secondary = true;
    }
    for (int stage = 0; stage < SVertexLayout::kTexCoordStages; ++stage) {
        // Without glClientActiveTextureARB all stages would set the same coordinate array, so only
        // stage 0 is used then.
        if (layout.texCoords[stage] < 0 || (stage > 0 && m_extensions.clientActiveTexture == nullptr)) {
            continue;
        }
        if (m_extensions.clientActiveTexture != nullptr) {
            m_extensions.clientActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(stage));
        }
        // BindStageTexture marks the stages that have no texture; coordinates for them would be
        // read for nothing.
        if (!m_stageTextureOff[stage]) {
            glTexCoordPointer(2, GL_FLOAT, stride, memory + layout.texCoords[stage]);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            texCoords[stage] = true;
        }
    }
    if (index != nullptr) {
        const GLenum indexType = index->GetIndexKind() == Index16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        // The start is a byte address: from index 6 with 2-byte indices it lies 12 bytes into the
        // memory.
        glDrawElements(range.mode, static_cast<GLsizei>(range.vertexCount), indexType,
                       index->GetMemory() + range.firstVertex * index->GetIndexSize());
    } else {
        glDrawArrays(range.mode, static_cast<GLint>(range.firstVertex), static_cast<GLsizei>(range.vertexCount));
    }
    // Counting down makes stage 0 the last one selected when it had coordinates, so later
    // client-array calls meet the first unit.
    for (int stage = 3; stage >= 0; --stage) {
        if (texCoords[stage]) {
            if (m_extensions.clientActiveTexture != nullptr) {
                m_extensions.clientActiveTexture(GL_TEXTURE0_ARB + static_cast<GLenum>(stage));
            }
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    if (secondary) {
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY_EXT);
    }
    if (colours) {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    if (normals) {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (positions) {
        glDisableClientState(GL_VERTEX_ARRAY);
    }
}

// Turns a plain line list into records of the kept frame, one for each line. All checks come
// before the first record is added, so false means that nothing was recorded and the caller still
// has to draw the lines itself.
bool CGraphics_OGL::RecordLines(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                                CIndexBuffer* indexBuffer)
{
    const ref_ptr<CBufferedSpritesContainer> container = Front().GetBufferedSpritesContainer();
    auto* vertices = dynamic_cast<CVertexBuffer_OGL*>(vertexBuffer);
    if (primitiveType != PrimitiveLineList || indexBuffer != nullptr || !container || vertices == nullptr ||
        count <= 0 || first < 0) {
        return false;
    }
    const SVertexLayout layout = DecodeVertexLayout(vertices->GetVertexFormat());
    const int stride = vertices->GetStride();
    if (layout.position < 0 || layout.diffuse < 0 || layout.size > stride) {
        return false;
    }
    const Platform::GL::SDrawRange range = Platform::GL::MapPrimitives(primitiveType, first, count);
    if (range.firstVertex + range.vertexCount > vertices->GetVertexCount()) {
        return false;
    }
    const uint8_t* memory = vertices->GetMemory();
    CSpriteRenderingContextWithHashValue record;
    record.blend = Front().GetTrackingBlendState();
    // The switch marks the record as a line, since it otherwise has the shape of a sprite's quad.
    record.blend.switches |= SQuadBlendState::kLineRecord;
    for (int64_t vertex = range.firstVertex; vertex + 1 < range.firstVertex + range.vertexCount; vertex += 2) {
        for (int end = 0; end < 2; ++end) {
            const uint8_t* from = memory + (vertex + end) * stride;
            SSpriteVertex& corner = record.vertices[end];
            float position[3];
            // Copying the bytes avoids any demand on the alignment of the position inside the
            // vertex.
            std::memcpy(position, from + layout.position, sizeof(position));
            std::memcpy(&corner.color, from + layout.diffuse, sizeof(corner.color));
            corner.x = position[0];
            corner.y = position[1];
            corner.z = position[2];
            corner.u = 0.0f;
            corner.v = 0.0f;
        }
        // A record has four corners, so the line A-B is stored as A, B, B, A, a quad without area.
        record.vertices[2] = record.vertices[1];
        record.vertices[3] = record.vertices[0];
        container->AddRecord(record);
    }
    return true;
}

bool CGraphics_OGL::gBeginScene()
{
    if (m_keptFrame != nullptr) {
        m_keptFrame->BeginFrame();
    }
    return true;
}

void CGraphics_OGL::gEndScene()
{
    // The kept frame ends before the flush, so that what it draws is sent to the driver too.
    if (m_keptFrame != nullptr) {
        m_keptFrame->EndFrame();
    }
    glFlush();
    SetPresentPending(true);
}

void CGraphics_OGL::gFlipBuffers()
{
    // Nothing is swapped until a scene has ended since the flag was last cleared, as
    // ChangeVideoMode does.
    if (Front().IsPresentPending() && m_window != nullptr) {
        m_window->SwapBuffers();
    }
}

// Null, or a target of another back end, selects the window.
void CGraphics_OGL::SetActiveRenderTarget(CRenderTarget* target)
{
    auto* glTarget = dynamic_cast<CRenderTarget_OGL*>(target);
    if (glTarget == nullptr) {
        glTarget = m_defaultTarget.get();
    }
    // Drawing into textures is not recorded: the frames are drawn whole from here on.
    if (glTarget != m_defaultTarget.get()) {
        // Must come before Activate: dropping the kept frame can still draw its records, and those
        // belong in the window and not in the new target.
        SetKeepFrames(false);
    }
    if (glTarget == m_activeTarget.get()) {
        return;
    }
    glTarget->Activate(m_activeTarget.get());
    // Assigned after Activate, because this reference keeps the previous target alive while
    // Activate works with it.
    m_activeTarget = glTarget;
}

// Binds a texture to one of the stages 0 to 3, or turns the stage off for kNoTexture. The stage's
// unit stays selected afterwards. m_stageTextureOff carries the result to DrawPrimitives.
void CGraphics_OGL::BindStageTexture(int stage, uint32_t textureName)
{
    if (stage < 0 || stage > 3) {
        return;
    }
    SelectStage(stage);
    if (textureName == kNoTexture) {
        glDisable(GL_TEXTURE_2D);
        m_stageTextureOff[stage] = true;
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureName);
    // In GL the filter belongs to the texture object, so what the cache applied to the last
    // texture says nothing about this one. The cache forgets it first; otherwise the request that
    // follows could be taken as already met.
    RenderStateCache().ForgetAppliedFilter();
    Front().RequestTextureFilter(stage, FilterPoint, FilterPoint);
    Front().ApplyRenderStates(false);
    m_stageTextureOff[stage] = false;
}

void CGraphics_OGL::SetTexture(int stage, CRenderTarget* target)
{
    const auto* glTarget = dynamic_cast<const CRenderTarget_OGL*>(target);
    if (glTarget != nullptr) {
        // The content of a target comes from drawing that the records do not hold, so frames are
        // no longer kept once one is used as a texture.
        SetKeepFrames(false);
    }
    BindStageTexture(stage, glTarget != nullptr ? glTarget->GetTextureName() : kNoTexture);
}

void CGraphics_OGL::BindTextures(int stage, CTexture* texture)
{
    // The records hold the first stage's texture only.
    if (stage != 0) {
        BeforeDirectChange();
    }
    const auto* hardware =
        texture != nullptr ? dynamic_cast<const CHardwareTexture_OGL*>(texture->GetHardwareTexture()) : nullptr;
    // A hardware texture without an owner is treated like no texture, and the stage is turned off.
    BindStageTexture(stage, hardware != nullptr && hardware->GetOwner() != nullptr ? hardware->GetName() : kNoTexture);
}

void CGraphics_OGL::SetCursorState(bool show, bool /*shownBefore*/, int cursorKind, bool /*inside*/)
{
    if (m_window != nullptr) {
        m_window->SetCursor(cursorKind, show);
    }
}

bool CGraphics_OGL::ProcessMessages(bool wait)
{
    return m_windowProcedure.ProcessMessages(wait);
}

// Does the work that must surround certain messages, then passes each message on to HandleMessage
// once.
void CGraphics_OGL::CWindowProcedure_OGL::Dispatch(const Platform::SWindowMessage& message)
{
    IWindowApplication* application = GetApplication();
    // An inactive application may not be drawing frames of its own, so the last one is shown
    // again. The back buffer is undefined after a swap, which is why the kept frame is copied into
    // it first, though not in the middle of a frame.
    if (message.type == Platform::EWindowMessage::Paint && application != nullptr && !application->IsActive()) {
        if (m_owner.m_keptFrame != nullptr && !m_owner.m_keptFrame->IsInFrame()) {
            m_owner.m_keptFrame->CopyToWindow();
        }
        m_owner.gFlipBuffers();
    }
    const bool fullscreen = m_owner.Front().IsGraphicsCreated() && m_owner.Front().GetDisplayMode().fullscreen;
    if (message.type == Platform::EWindowMessage::Activate && fullscreen && m_owner.m_window != nullptr) {
        // Both values count: first must be non-zero and second zero. The pair 1 and 1 is therefore
        // handled as leaving.
        const bool active = message.first != 0 && message.second == 0;
        if (!active) {
            // On leaving, the message is handled before the window is minimised; on return, the
            // display mode is set again before the message is handled.
            HandleMessage(message);
            m_owner.m_window->Minimise();
            return;
        }
        m_owner.ApplyDisplay(m_owner.Front().GetDisplayMode());
    }
    HandleMessage(message);
}

// Reads the matrix back from GL and undoes the reordering of ToGLMatrix, so values[12] returns to
// row 0, column 3.
void CGraphics_OGL::GetProjectionMatrix(CMatrix44& matrix) const
{
    GLfloat values[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, values);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            matrix.m[row][column] = values[column * 4 + row];
        }
    }
}

void CGraphics_OGL::SetProjectionMatrix(const CMatrix44& matrix)
{
    float noted[17] = {0.0f};
    std::copy(&matrix.m[0][0], &matrix.m[0][0] + 16, noted + 1);
    // Noted before GL gets the new matrix, so that quads recorded so far are drawn under the old
    // projection.
    NoteDirectState(DirectProjection, noted, 17);
    GLfloat values[16];
    ToGLMatrix(matrix, values);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(values);
    // The model-view stack is left selected, so matrix calls that do not choose a stack keep
    // acting on it.
    glMatrixMode(GL_MODELVIEW);
}

// GL has one matrix for view and world together, so a change of either reloads the product. The
// world matrix is on the right and acts on a vertex first.
void CGraphics_OGL::LoadModelView()
{
    GLfloat values[16];
    ToGLMatrix(CMatrix44::FromMatrix34(Front().GetViewMatrix().Multiply(Front().GetWorldMatrix())), values);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(values);
}

void CGraphics_OGL::SetViewMatrix(const CMatrix34& matrix)
{
    // The order matters: the note may draw recorded quads and needs the old view, the base class
    // then takes the new one, and LoadModelView reads it back through the front.
    NoteDirectState(DirectView, &matrix.m[0][0], 12);
    IGraphicsDevice::SetViewMatrix(matrix);
    LoadModelView();
}

void CGraphics_OGL::SetWorldMatrix(const CMatrix34& matrix)
{
    NoteDirectState(DirectWorld, &matrix.m[0][0], 12);
    IGraphicsDevice::SetWorldMatrix(matrix);
    LoadModelView();
}

ref_ptr<CVertexBuffer> CGraphics_OGL::CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                                         bool dynamic)
{
    return ref_ptr<CVertexBuffer>(new CVertexBuffer_OGL(*this, vertexCount, stride, vertexFormat, dynamic));
}

ref_ptr<CIndexBuffer> CGraphics_OGL::CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage)
{
    return ref_ptr<CIndexBuffer>(new CIndexBuffer_OGL(*this, indexKind, indexCount, usage));
}

// The source is ignored and nothing is compiled; the caller still gets an object to hold.
ref_ptr<CDeviceObject> CGraphics_OGL::CreatePixelShader(const char* /*source*/)
{
    return ref_ptr<CDeviceObject>(new CPixelShader(Front()));
}

ref_ptr<CDeviceObject> CGraphics_OGL::CreateVertexShader(const char* /*source*/)
{
    return ref_ptr<CDeviceObject>(new CVertexShader(Front()));
}

// Returns null when the description is refused, and the half-made texture is released with its
// local reference.
ref_ptr<CHardwareTexture> CGraphics_OGL::CreateHardwareTexture(const STextureDescription& description)
{
    ref_ptr<CHardwareTexture_OGL> texture = new CHardwareTexture_OGL(*this);
    if (!texture->SetDescription(description)) {
        LogWriteLine("OpenGL::CreateHardwareTexture() : FAILED");
        return nullptr;
    }
    return texture;
}

ref_ptr<CRenderTarget> CGraphics_OGL::CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format)
{
    ref_ptr<CRenderTarget_OGL> target = new CRenderTarget_OGL(*this);
    if (!target->Create(width, height, format)) {
        return nullptr;
    }
    return target;
}

// The wish is stored even without a window; Create then acts on it through UpdateKeptFrame.
void CGraphics_OGL::SetKeepFrames(bool keep)
{
    m_keepFrames = keep;
    if (m_window != nullptr) {
        UpdateKeptFrame();
    }
}

void CGraphics_OGL::SetKeptFrameTrustsWindow(bool trust)
{
    m_keptFrameTrustsWindow = trust;
    if (m_window != nullptr) {
        UpdateKeptFrame();
    }
}

// Brings the kept frame in line with the settings, the display size and what the driver supports.
// It can be called at any time after one of them changes, and does nothing harmful when none did.
void CGraphics_OGL::UpdateKeptFrame()
{
    const CDisplayMode& mode = Front().GetDisplayMode();
    // The kept frame is the window's: a game drawn scaled or into a part of it keeps its frames too.
    const bool wanted = m_keepFrames && m_window != nullptr && Front().IsGraphicsCreated() && mode.displayWidth > 0 &&
                        mode.displayHeight > 0 && CKeptFrame_OGL::IsSupported(*this);
    if (!wanted) {
        DropKeptFrame();
        return;
    }
    if (m_keptFrame == nullptr) {
        m_keptFrame = std::make_unique<CKeptFrame_OGL>(*this);
    }
    // Also called for a kept frame that already exists, so that a new size or trust setting
    // reaches it. If it fails, the frame is let go and drawing goes straight to GL.
    if (!m_keptFrame->Create(mode.displayWidth, mode.displayHeight, m_keptFrameTrustsWindow)) {
        m_keptFrame.reset();
    }
}

void CGraphics_OGL::DropKeptFrame()
{
    if (m_keptFrame == nullptr) {
        return;
    }
    // A frame under way keeps what it recorded: drawn, and shown in the window's back buffer, which
    // the rest of the frame is drawn into.
    if (m_keptFrame->IsInFrame()) {
        m_keptFrame->MakeWhole();
        m_keptFrame->CopyToWindow();
    }
    m_keptFrame.reset();
    // The same rule as in ChangeVideoMode: the rotation is used in fullscreen when there is no
    // kept frame.
    SetThreeFrameRotation(Front().GetDisplayMode().fullscreen);
}

// While the kept frame replays its records, its own draws arrive at these methods too. They must
// reach GL then, or they would be recorded again.
bool CGraphics_OGL::IsRecordingFrame() const noexcept
{
    return m_keptFrame != nullptr && !m_keptFrame->IsReplaying() && Front().IsTracking();
}

// Called before a change that the records cannot express. Changes made while the front applies its
// render states are exempt, so that applying them does not end the recording.
void CGraphics_OGL::BeforeDirectChange()
{
    if (IsRecordingFrame() && !Front().IsApplyingRenderStates()) {
        m_keptFrame->MakeWhole();
    }
}

// Remembers the last values of each kind and has the records drawn only when they differ, so
// setting the same matrix again costs no more than a comparison. A kind not seen before has an
// empty list and counts as changed. The values are stored even when nothing is being recorded.
void CGraphics_OGL::NoteDirectState(int kind, const float* values, size_t count)
{
    if (static_cast<size_t>(kind) >= m_directStates.size()) {
        m_directStates.resize(static_cast<size_t>(kind) + 1);
    }
    std::vector<float>& last = m_directStates[static_cast<size_t>(kind)];
    if (last.size() == count && std::equal(values, values + count, last.begin())) {
        return;
    }
    last.assign(values, values + count);
    BeforeDirectChange();
}

void CGraphics_OGL::OnTextureChanging(const CHardwareTexture* texture)
{
    // A texture that neither this frame's records nor the kept one's draw (one just made, as every
    // loading step makes them) changes no pixel the kept frame holds.
    if (IsRecordingFrame() && (texture == nullptr || m_keptFrame->Draws(*texture))) {
        m_keptFrame->MakeWhole();
    }
}

} // namespace Ostrel::Graphics
