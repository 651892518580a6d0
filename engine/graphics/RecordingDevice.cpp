/*
 * Logs the device calls it receives as text instead of passing them to hardware. Most state
 * setters do nothing but format their arguments through RecordCall, while the creation methods
 * hand out objects whose numbered names appear in later lines. DrawPrimitives has the pending
 * render states applied first, then stores the call together with a copy of its vertices. Create,
 * ResetDevice and Destroy also drive the front through its modes, formats and device objects, so
 * the order of their steps matters. Switching recording off stops the log and the draw copies, but
 * not this work on the front.
 */
#include "engine/graphics/RecordingDevice.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Ostrel::Graphics {

namespace {

// The format attribute sits on a declaration of its own because GCC does not accept one after the
// parameter list of a definition. The 0 says that the arguments come as a va_list and cannot be
// checked here.
std::string FormatCall(const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(1, 0);

// Runs vsnprintf twice, once to measure and once to write. The first pass uses up its list, hence
// the copy; the caller still has to call va_end on the original.
std::string FormatCall(const char* format, va_list arguments)
{
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A negative length is a formatting error. It gives an empty string like an empty result does,
    // and the callers still add that as a line.
    if (length <= 0) {
        return std::string();
    }
    // vsnprintf also writes a terminating zero, which needs the extra character until the resize
    // cuts it off. "gClear(3)" measures 9, is written into 10 and ends at 9.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The vertices a draw of `count` primitives from `first` reads.
void DrawnVertexRange(int primitiveType, int first, int count, int64_t& firstVertex, int64_t& vertexCount) noexcept
{
    // For the list types `first` counts primitives, for strips and fans it counts vertices. A line
    // list with first 2 and count 3 reads the 6 vertices from 4 on; a triangle strip with first 10
    // and count 4 reads the 6 from 10 on. The 64-bit products cannot overflow for int arguments.
    switch (primitiveType) {
    case PrimitiveLineList:
        firstVertex = int64_t{first} * 2;
        vertexCount = int64_t{count} * 2;
        break;
    case PrimitiveLineStrip:
        firstVertex = first;
        vertexCount = int64_t{count} + 1;
        break;
    case PrimitiveTriangleList:
        firstVertex = int64_t{first} * 3;
        vertexCount = int64_t{count} * 3;
        break;
    case PrimitiveTriangleStrip:
    case PrimitiveTriangleFan:
        firstVertex = first;
        vertexCount = int64_t{count} + 2;
        break;
    case PrimitiveQuadList:
        firstVertex = int64_t{first} * kVerticesPerQuad;
        vertexCount = int64_t{count} * kVerticesPerQuad;
        break;
    default:
        // An unknown type is taken as one vertex for each primitive.
        firstVertex = first;
        vertexCount = count;
        break;
    }
}

const char* OnOff(bool on) noexcept
{
    return on ? "1" : "0";
}

} // namespace

CRecordingDevice::CRecordingDevice(CGraphics& front) : IGraphicsDevice(front)
{
    SetNativeColorOrder(true);
    // This target is built directly and not through CreateRenderTarget, so NextName is not
    // involved. The first target created later is "rt1" and cannot clash with it.
    m_defaultTarget = new CRecordingRenderTarget(*this, "rt0");
    m_activeTarget = m_defaultTarget;
}

CRecordingDevice::~CRecordingDevice()
{
    // The device lets go of its targets while recording is still on, so anything they log on
    // release still reaches the record.
    m_activeTarget.reset();
    m_defaultTarget.reset();
    // The front checks for the objects left after this device is gone: nothing may log from here on.
    m_recording = false;
}

// The object numbers run on, so a name is not given out a second time after the record is cleared.
void CRecordingDevice::ClearRecord()
{
    m_calls.clear();
    m_draws.clear();
}

// With recording off the text is not formatted, but the caller's arguments have been evaluated by
// then. Callers with costly arguments therefore test m_recording themselves.
void CRecordingDevice::RecordCall(const char* format, ...)
{
    if (!m_recording) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    m_calls.push_back(FormatCall(format, arguments));
    va_end(arguments);
}

// For callers that have a va_list of their own, which they also have to end.
void CRecordingDevice::RecordCallV(const char* format, va_list arguments)
{
    if (m_recording) {
        m_calls.push_back(FormatCall(format, arguments));
    }
}

std::string CRecordingDevice::NextName(const char* prefix)
{
    // A prefix seen for the first time starts at 0 in the map and is raised before use, which
    // gives "vb1", then "vb2". Each prefix has its own count, and the counts advance with
    // recording off too.
    return prefix + std::to_string(++m_nextObjectNumbers[prefix]);
}

ref_ptr<CVertexBuffer> CRecordingDevice::CreateVertexBuffer(int32_t vertexCount, int32_t stride,
                                                              int32_t vertexFormat, bool dynamic)
{
    // The buffer comes before its log line because the line contains its name.
    ref_ptr<CRecordingVertexBuffer> buffer =
        new CRecordingVertexBuffer(*this, NextName("vb"), vertexCount, stride, vertexFormat, dynamic);
    RecordCall("CreateVertexBuffer(%s, %d, %d, %d, %s)", buffer->GetRecordName().c_str(), vertexCount, stride,
               vertexFormat, dynamic ? "dynamic" : "static");
    return buffer;
}

ref_ptr<CIndexBuffer> CRecordingDevice::CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage)
{
    ref_ptr<CRecordingIndexBuffer> buffer =
        new CRecordingIndexBuffer(*this, NextName("ib"), indexKind, indexCount, usage);
    RecordCall("CreateIndexBuffer(%s, %d, %d, %d)", buffer->GetRecordName().c_str(), indexKind, indexCount, usage);
    return buffer;
}

// The source is not kept or logged, so two different shaders leave the same line. The shader is a
// plain object made with the front, without a record name.
ref_ptr<CDeviceObject> CRecordingDevice::CreatePixelShader(const char* /*source*/)
{
    RecordCall("CreatePixelShader");
    return ref_ptr<CDeviceObject>(new CPixelShader(Front()));
}

ref_ptr<CDeviceObject> CRecordingDevice::CreateVertexShader(const char* /*source*/)
{
    RecordCall("CreateVertexShader");
    return ref_ptr<CDeviceObject>(new CVertexShader(Front()));
}

ref_ptr<CHardwareTexture> CRecordingDevice::CreateHardwareTexture(const STextureDescription& description)
{
    ref_ptr<CRecordingHardwareTexture> texture = new CRecordingHardwareTexture(*this, NextName("tex"));
    RecordCall("CreateHardwareTexture(%s, '%s')", texture->GetRecordName().c_str(), description.name.c_str());
    // The description is set after the creation line is written, so whatever this step logs
    // follows the line that introduces the name.
    texture->SetDescription(description);
    return texture;
}

ref_ptr<CRenderTarget> CRecordingDevice::CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format)
{
    ref_ptr<CRecordingRenderTarget> target = new CRecordingRenderTarget(*this, NextName("rt"));
    RecordCall("CreateRenderTarget(%s, %d, %d)", target->GetRecordName().c_str(), width, height);
    // Called after the creation line for the same reason as the description of a texture.
    target->Create(width, height, format);
    return target;
}

bool CRecordingDevice::LoadDriver()
{
    RecordCall("LoadDriver");
    return true;
}

void CRecordingDevice::FreeDriver()
{
    RecordCall("FreeDriver");
}

bool CRecordingDevice::Create(const char* caption, const CDisplayMode& mode)
{
    // A null caption is logged as empty, since passing null for %s is undefined.
    RecordCall("Create(%s)", caption != nullptr ? caption : "");
    CurrentDisplayMode() = mode;
    Front().FindVideoModes();
    // The adjustment works on the stored mode, so it has to come before the window rectangle is
    // computed from that mode.
    Front().AdjustVideoMode(CurrentDisplayMode());
    m_windowPlacement = Front().ComputeWindowRect(CurrentDisplayMode());
    // The old formats go first, so that creating the device again does not list them twice.
    Front().ClearTextureFormats();
    for (const CPixelFormat& format : m_deviceFormats) {
        Front().AddTextureFormat(ref_ptr<CTextureFormat>(new CTextureFormat(format)));
    }
    Front().LogTextureFormats();
    if (Front().GetApplication() != nullptr) {
        // The application is called before the graphics is marked as created, with the display
        // mode and the texture formats already in place.
        Front().GetApplication()->OnGraphicsCreate();
    }
    SetGraphicsCreated(true);
    return true;
}

void CRecordingDevice::Destroy()
{
    RecordCall("Destroy");
    // The application hears of this only if the graphics was created, and before the device
    // objects are released. Clearing the flag at the end keeps a second Destroy from telling it
    // again.
    if (Front().IsGraphicsCreated() && Front().GetApplication() != nullptr) {
        Front().GetApplication()->OnGraphicsDestroy();
    }
    Front().DisableDirtyRects();
    Front().ReleaseDeviceObjects();
    SetGraphicsCreated(false);
}

// Device objects are released before the reset and restored after it. Those marked for early
// restoring, such as the line batch's vertex buffer, are back before the sprite files are
// reloaded; the rest follow.
void CRecordingDevice::ResetDevice()
{
    Front().ReleaseDeviceObjects();
    RecordCall("ResetDevice");
    // The cached states no longer hold after a reset. Without this, a state that matches its
    // cached value could be left out of the next draw.
    InvalidateRenderStates();
    SetThreeFrameRotation(Front().GetDisplayMode().fullscreen);
    // A scene that ended before the reset must not be presented by the next gFlipBuffers.
    SetPresentPending(false);
    Front().RestoreDeviceObjects(true);
    Front().ReloadSprFiles();
    Front().RestoreDeviceObjects(false);
}

// The line shows the mode as requested, because the adjustment happens afterwards and on the
// by-value copy. The result is stored before ResetDevice, which reads the fullscreen flag from the
// current mode.
bool CRecordingDevice::ChangeVideoMode(CDisplayMode mode)
{
    RecordCall("ChangeVideoMode(%dx%d, %s)", mode.gameWidth, mode.gameHeight,
               mode.fullscreen ? "fullscreen" : "window");
    Front().AdjustVideoMode(mode);
    CurrentDisplayMode() = mode;
    ResetDevice();
    return true;
}

void CRecordingDevice::gClear(int flags)
{
    RecordCall("gClear(%d)", flags);
}

// Copies the bytes because the buffer can be overwritten after the draw, as the line batch does on
// each flush. A null buffer, or one that is not a recording buffer, leaves the bytes empty.
void CRecordingDevice::CopyDrawnVertices(SDraw& draw, int primitiveType, CVertexBuffer* vertexBuffer, int first,
                                           int count) const
{
    const auto* buffer = dynamic_cast<const CRecordingVertexBuffer*>(vertexBuffer);
    if (buffer == nullptr) {
        return;
    }
    int64_t firstVertex = 0;
    int64_t vertexCount = 0;
    DrawnVertexRange(primitiveType, first, count, firstVertex, vertexCount);
    const int64_t stride = buffer->GetStride();
    const auto size = static_cast<int64_t>(buffer->GetMemory().size());
    // Both limits are held inside the buffer, and the end is not allowed before the beginning.
    // With a stride of 16 and 64 bytes, a line list with first 1 and count 3 asks for bytes 32 to
    // 128 and gets 32 to 64.
    const int64_t begin = std::clamp<int64_t>(firstVertex * stride, 0, size);
    const int64_t end = std::clamp<int64_t>((firstVertex + vertexCount) * stride, begin, size);
    draw.vertexBytes.assign(buffer->GetMemory().begin() + begin, buffer->GetMemory().begin() + end);
}

void CRecordingDevice::DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                                        CIndexBuffer* indexBuffer)
{
    // The states come first, so their lines stand before the draw they affect. This happens with
    // recording off as well.
    Front().ApplyRenderStates(true);
    if (!m_recording) {
        return;
    }
    SDraw draw;
    draw.primitiveType = primitiveType;
    draw.vertexBuffer = RecordNameOf(vertexBuffer);
    draw.first = first;
    draw.count = count;
    CopyDrawnVertices(draw, primitiveType, vertexBuffer, first, count);
    RecordCall("DrawPrimitives(%d, %s, %d, %d, %s)", primitiveType, draw.vertexBuffer.c_str(), first, count,
               RecordNameOf(indexBuffer).c_str());
    // The draw is moved away last, since the log line above still reads its buffer name.
    m_draws.push_back(std::move(draw));
}

bool CRecordingDevice::gBeginScene()
{
    if (m_deviceLost) {
        // Cleared before the reset, so one loss causes one reset. The reset's lines come before
        // the "gBeginScene" line.
        m_deviceLost = false;
        ResetDevice();
    }
    RecordCall("gBeginScene");
    return true;
}

void CRecordingDevice::gEndScene()
{
    RecordCall("gEndScene");
    SetPresentPending(true);
}

void CRecordingDevice::gFlipBuffers()
{
    // Only a flip after an ended scene counts as a present; a second flip in a row logs nothing.
    if (Front().IsPresentPending()) {
        RecordCall("Present");
    }
    SetPresentPending(false);
}

void CRecordingDevice::SetActiveRenderTarget(CRenderTarget* target)
{
    RecordCall("SetActiveRenderTarget(%s)", RecordNameOf(target).c_str());
    // The reference keeps the target alive until another one is set. Null is stored as it is and
    // does not select the default target.
    m_activeTarget = target;
}

void CRecordingDevice::SetTexture(int stage, CRenderTarget* target)
{
    RecordCall("SetTexture(%d, %s)", stage, RecordNameOf(target).c_str());
}

// The line reads "SetTextures", unlike the method's name, and a null texture is looked up as a
// null hardware texture. The request for point filtering goes to the front whether or not
// recording is on.
void CRecordingDevice::BindTextures(int stage, CTexture* texture)
{
    if (m_recording) {
        RecordCall("SetTextures(%d, %s)", stage,
                   RecordNameOf(texture != nullptr ? texture->GetHardwareTexture() : nullptr).c_str());
    }
    Front().RequestTextureFilter(stage, FilterPoint, FilterPoint);
}

void CRecordingDevice::SetTextureAddress(int stage, int uMode, int vMode)
{
    RecordCall("SetTextureAddress(%d, %d, %d)", stage, uMode, vMode);
}

void CRecordingDevice::SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask)
{
    RecordCall("SetTextureFilter(%d, %d, %d, %d, %d)", stage, minFilter, magFilter, mipFilter, keepMask);
}

void CRecordingDevice::SetCullMode(int mode)
{
    RecordCall("SetCullMode(%d)", mode);
}

void CRecordingDevice::SetBlendFactors(int source, int destination, int keepMask)
{
    RecordCall("SetBlendFactors(%d, %d, %d)", source, destination, keepMask);
}

void CRecordingDevice::SetColorWriteMask(bool red, bool green, bool blue, bool alpha)
{
    RecordCall("SetColorWriteMask(%s, %s, %s, %s)", OnOff(red), OnOff(green), OnOff(blue), OnOff(alpha));
}

void CRecordingDevice::SetDepthFunc(int compare)
{
    RecordCall("SetDepthFunc(%d)", compare);
}

void CRecordingDevice::SetColorMaterial(int source)
{
    RecordCall("SetColorMaterial(%d)", source);
}

void CRecordingDevice::SetAlphaFunc(int compare, float reference)
{
    // %g prints six significant digits, here and in the other float lines, so 0.1234567 is logged
    // as 0.123457 and smaller differences do not show.
    RecordCall("SetAlphaFunc(%d, %g)", compare, static_cast<double>(reference));
}

void CRecordingDevice::SetShadeMode(int mode)
{
    RecordCall("SetShadeMode(%d)", mode);
}

void CRecordingDevice::SetStencilWriteMask(uint32_t mask)
{
    // Masks are padded to eight hex digits, so 0xFF is logged as 0x000000ff.
    RecordCall("SetStencilWriteMask(0x%08x)", mask);
}

void CRecordingDevice::SetStencilOps(int fail, int depthFail, int pass)
{
    RecordCall("SetStencilOps(%d, %d, %d)", fail, depthFail, pass);
}

void CRecordingDevice::SetStencilFunc(int compare, int reference, uint32_t mask)
{
    RecordCall("SetStencilFunc(%d, %d, 0x%08x)", compare, reference, mask);
}

void CRecordingDevice::SetTexCoordGen(int stage, int mode)
{
    RecordCall("SetTexCoordGen(%d, %d)", stage, mode);
}

void CRecordingDevice::SetTextureMatrix(int stage, const CMatrix34& matrix)
{
    // The slashes separate the three rows of four values.
    RecordCall("SetTextureMatrix(%d, %g %g %g %g / %g %g %g %g / %g %g %g %g)", stage,
               static_cast<double>(matrix.m[0][0]), static_cast<double>(matrix.m[0][1]),
               static_cast<double>(matrix.m[0][2]), static_cast<double>(matrix.m[0][3]),
               static_cast<double>(matrix.m[1][0]), static_cast<double>(matrix.m[1][1]),
               static_cast<double>(matrix.m[1][2]), static_cast<double>(matrix.m[1][3]),
               static_cast<double>(matrix.m[2][0]), static_cast<double>(matrix.m[2][1]),
               static_cast<double>(matrix.m[2][2]), static_cast<double>(matrix.m[2][3]));
}

// The constants are left out of the line, so calls that differ only in them look the same in the
// log.
void CRecordingDevice::SetTextureStageOp(int stage, int operation, bool color, int firstKind,
                                           const float* /*firstConstant*/, int secondKind,
                                           const float* /*secondConstant*/)
{
    RecordCall("SetTextureStageOp(%d, %d, %s, %d, %d)", stage, operation, color ? "color" : "alpha", firstKind,
               secondKind);
}

void CRecordingDevice::SetLight(int index, const SLight& light)
{
    // Only the index and the kind of light are logged; its other values cannot be checked from the
    // record.
    RecordCall("SetLight(%d, %s)", index, light.directional ? "directional" : "positional");
}

void CRecordingDevice::SetMaterial(int face, const SMaterial& material)
{
    // Of the material, only the power reaches the log.
    RecordCall("SetMaterial(%d, %g)", face, static_cast<double>(material.power));
}

void CRecordingDevice::SetFog(const SFog& fog)
{
    RecordCall("SetFog(%d, %g, %g, %g)", fog.mode, static_cast<double>(fog.density), static_cast<double>(fog.start),
               static_cast<double>(fog.end));
}

// The projection setters log their arguments as received; no matrix is built and no range is
// checked.
void CRecordingDevice::SetPerspective(float width, float height, float nearPlane, float farPlane)
{
    RecordCall("SetPerspective(%g, %g, %g, %g)", static_cast<double>(width), static_cast<double>(height),
               static_cast<double>(nearPlane), static_cast<double>(farPlane));
}

void CRecordingDevice::SetOrtho(float width, float height, float nearPlane, float farPlane)
{
    RecordCall("SetOrtho(%g, %g, %g, %g)", static_cast<double>(width), static_cast<double>(height),
               static_cast<double>(nearPlane), static_cast<double>(farPlane));
}

void CRecordingDevice::SetOrtho2D(float width, float height, float nearPlane, float farPlane)
{
    RecordCall("SetOrtho2D(%g, %g, %g, %g)", static_cast<double>(width), static_cast<double>(height),
               static_cast<double>(nearPlane), static_cast<double>(farPlane));
}

void CRecordingDevice::SetViewport(int x, int y, int width, int height)
{
    RecordCall("SetViewport(%d, %d, %d, %d)", x, y, width, height);
}

void CRecordingDevice::SetAmbientColor(float red, float green, float blue, float /*ignored*/)
{
    RecordCall("SetAmbientColor(%g, %g, %g)", static_cast<double>(red), static_cast<double>(green),
               static_cast<double>(blue));
}

void CRecordingDevice::SetLocalViewer(bool on)
{
    RecordCall("SetLocalViewer(%s)", OnOff(on));
}

void CRecordingDevice::gSwitch(int switchId, bool on)
{
    RecordCall("gSwitch(%d, %s)", switchId, OnOff(on));
}

// A desktop without a positive width and height counts as unavailable, and `desktop` is then left
// as it was.
bool CRecordingDevice::ReadDesktopMode(CVideoMode& desktop)
{
    if (m_systemDesktop.width <= 0 || m_systemDesktop.height <= 0) {
        return false;
    }
    desktop = m_systemDesktop;
    return true;
}

bool CRecordingDevice::ReadDisplayMode(int index, CVideoMode& mode)
{
    // With three modes set, indexes 0 to 2 succeed, while 3 returns false and leaves `mode`
    // untouched.
    if (index < 0 || static_cast<size_t>(index) >= m_systemModes.size()) {
        return false;
    }
    mode = m_systemModes[static_cast<size_t>(index)];
    return true;
}

} // namespace Ostrel::Graphics
