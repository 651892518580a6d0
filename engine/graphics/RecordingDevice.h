#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/Platform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsDevice.h"
#include "engine/graphics/RecordingDeviceObjects.h"

namespace Ostrel::Graphics {

// A device without a hardware device or a window. It writes every call it receives to a call log (one text
// line a call, e.g. "SetBlendFactors(5, 6, 0)"), keeps the memory of its vertex and index buffers,
// and copies the vertex bytes of every draw, so that a frame can be checked call by call and byte by
// byte. The display modes and texture formats of the "system" are set by whoever drives it. With
// recording off it only moves bytes, which is what the benchmarks measure.
class CRecordingDevice : public IGraphicsDevice {
public:
    // One DrawPrimitives call with the bytes of the vertices it drew.
    struct SDraw {
        int primitiveType = 0;
        std::string vertexBuffer;
        int first = 0;
        int count = 0;
        std::vector<uint8_t> vertexBytes;
    };

    explicit CRecordingDevice(CGraphics& front);
    ~CRecordingDevice() override;

    // --- What the "system" offers -------------------------------------------------------------------

    void SetDesktopMode(const CVideoMode& desktop) { m_systemDesktop = desktop; }
    void SetSystemModes(std::vector<CVideoMode> modes) { m_systemModes = std::move(modes); }
    // The texture formats the device reports when it is created.
    void SetDeviceTextureFormats(std::vector<CPixelFormat> formats) { m_deviceFormats = std::move(formats); }
    void SetLetterboxSupport(bool supported) noexcept { m_letterboxSupport = supported; }
    void SetSoftware(bool software) noexcept { m_software = software; }
    // The next gBeginScene finds the device lost and resets it.
    void LoseDevice() noexcept { m_deviceLost = true; }

    // --- The record ---------------------------------------------------------------------------------

    void SetRecording(bool recording) noexcept { m_recording = recording; }
    bool IsRecording() const noexcept { return m_recording; }
    const std::vector<std::string>& GetCalls() const noexcept { return m_calls; }
    const std::vector<SDraw>& GetDraws() const noexcept { return m_draws; }
    void ClearRecord();
    // Adds a line to the call log (the device objects and test doubles write here too).
    void RecordCall(const char* format, ...) OSTREL_PRINTF_FORMAT(2, 3);
    void RecordCallV(const char* format, va_list arguments) OSTREL_PRINTF_FORMAT(2, 0);
    const SWindowPlacement& GetWindowPlacement() const noexcept { return m_windowPlacement; }

    // Every render state requested, applied and pending is unknown again, as after a real reset.
    void InvalidateRenderStates() const { RenderStateCache().Invalidate(); }

    // --- The back end ---------------------------------------------------------------------------------

    bool SupportsLetterbox() const override { return m_letterboxSupport; }
    bool IsSoftware() const override { return m_software; }

    ref_ptr<CVertexBuffer> CreateVertexBuffer(int32_t vertexCount, int32_t stride, int32_t vertexFormat,
                                              bool dynamic) override;
    ref_ptr<CIndexBuffer> CreateIndexBuffer(int32_t indexKind, int32_t indexCount, int32_t usage) override;
    ref_ptr<CDeviceObject> CreatePixelShader(const char* source) override;
    ref_ptr<CDeviceObject> CreateVertexShader(const char* source) override;
    ref_ptr<CHardwareTexture> CreateHardwareTexture(const STextureDescription& description) override;
    ref_ptr<CRenderTarget> CreateRenderTarget(int32_t width, int32_t height, CTextureFormat* format) override;

    // No window: nothing ever asks the program to end.
    bool ProcessMessages(bool /*wait*/) override { return false; }
    bool LoadDriver() override;
    void FreeDriver() override;
    bool Create(const char* caption, const CDisplayMode& mode) override;
    void Destroy() override;
    bool ChangeVideoMode(CDisplayMode mode) override;
    void gClear(int flags) override;
    void DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                        CIndexBuffer* indexBuffer) override;
    bool gBeginScene() override;
    void gEndScene() override;
    void gFlipBuffers() override;
    void SetActiveRenderTarget(CRenderTarget* target) override;
    ref_ptr<CRenderTarget> GetActiveRenderTarget() override { return m_activeTarget; }
    ref_ptr<CRenderTarget> GetDefaultRenderTarget() override { return m_defaultTarget; }
    void SetTexture(int stage, CRenderTarget* target) override;
    void SetTextureAddress(int stage, int uMode, int vMode) override;
    void SetTextureFilter(int stage, int minFilter, int magFilter, int mipFilter, int keepMask) override;
    void SetCullMode(int mode) override;
    void SetBlendFactors(int source, int destination, int keepMask) override;
    void SetColorWriteMask(bool red, bool green, bool blue, bool alpha) override;
    void SetDepthFunc(int compare) override;
    void SetColorMaterial(int source) override;
    void SetAlphaFunc(int compare, float reference) override;
    void SetShadeMode(int mode) override;
    void SetStencilWriteMask(uint32_t mask) override;
    void SetStencilOps(int fail, int depthFail, int pass) override;
    void SetStencilFunc(int compare, int reference, uint32_t mask) override;
    void SetTexCoordGen(int stage, int mode) override;
    void SetTextureMatrix(int stage, const CMatrix34& matrix) override;
    void SetTextureStageOp(int stage, int operation, bool color, int firstKind, const float* firstConstant,
                           int secondKind, const float* secondConstant) override;
    void SetLight(int index, const SLight& light) override;
    void SetMaterial(int face, const SMaterial& material) override;
    void SetFog(const SFog& fog) override;
    void SetPerspective(float width, float height, float nearPlane, float farPlane) override;
    void SetOrtho(float width, float height, float nearPlane, float farPlane) override;
    void SetOrtho2D(float width, float height, float nearPlane, float farPlane) override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetAmbientColor(float red, float green, float blue, float ignored) override;
    void SetLocalViewer(bool on) override;
    void gSwitch(int switchId, bool on) override;
    void BindTextures(int stage, CTexture* texture) override;

protected:
    bool ReadDesktopMode(CVideoMode& desktop) override;
    bool ReadDisplayMode(int index, CVideoMode& mode) override;

private:
    // Release, reset, early restore, sprite files, late restore.
    void ResetDevice();
    std::string NextName(const char* prefix);
    void CopyDrawnVertices(SDraw& draw, int primitiveType, CVertexBuffer* vertexBuffer, int first, int count) const;

    bool m_recording = true;
    std::vector<std::string> m_calls;
    std::vector<SDraw> m_draws;
    std::map<std::string, int> m_nextObjectNumbers;

    CVideoMode m_systemDesktop;
    std::vector<CVideoMode> m_systemModes;
    std::vector<CPixelFormat> m_deviceFormats;
    bool m_letterboxSupport = true;
    bool m_software = false;
    bool m_deviceLost = false;
    SWindowPlacement m_windowPlacement;
    ref_ptr<CRenderTarget> m_defaultTarget;
    ref_ptr<CRenderTarget> m_activeTarget;
};

} // namespace Ostrel::Graphics
