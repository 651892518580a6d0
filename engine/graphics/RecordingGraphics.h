#pragma once

#include <cstdarg>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/foundation/Platform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RecordingDevice.h"

namespace Ostrel::Graphics {

// A front with a recording device, for tests and benchmarks: the device's record and its "system"
// are reached on the graphics itself. A test double of the device (derived from CRecordingDevice)
// is given by its type.
class CRecordingGraphics : public CGraphics {
public:
    using SDraw = CRecordingDevice::SDraw;
    using CGraphics::SetThreeFrameRotation;

    explicit CRecordingGraphics(IGraphicsApplication* application = nullptr)
        : CRecordingGraphics(std::in_place_type<CRecordingDevice>, application)
    {
    }
    template <typename TDevice>
        requires std::is_base_of_v<CRecordingDevice, TDevice>
    explicit CRecordingGraphics(std::in_place_type_t<TDevice> /*device*/, IGraphicsApplication* application = nullptr)
        : CGraphics(application, [](CGraphics& front) -> std::unique_ptr<IGraphicsDevice> {
              return std::make_unique<TDevice>(front);
          })
    {
    }

    CRecordingDevice& Recorder() const noexcept { return static_cast<CRecordingDevice&>(Device()); }

    // --- What the "system" offers -------------------------------------------------------------------

    void SetDesktopMode(const CVideoMode& desktop) const { Recorder().SetDesktopMode(desktop); }
    void SetSystemModes(std::vector<CVideoMode> modes) const { Recorder().SetSystemModes(std::move(modes)); }
    void SetDeviceTextureFormats(std::vector<CPixelFormat> formats) const
    {
        Recorder().SetDeviceTextureFormats(std::move(formats));
    }
    void SetLetterboxSupport(bool supported) const noexcept { Recorder().SetLetterboxSupport(supported); }
    void SetSoftware(bool software) const noexcept { Recorder().SetSoftware(software); }
    void SetColorOrderNative(bool native) noexcept { SetNativeColorOrder(native); }
    void LoseDevice() const noexcept { Recorder().LoseDevice(); }

    // --- The record ---------------------------------------------------------------------------------

    void SetRecording(bool recording) const noexcept { Recorder().SetRecording(recording); }
    bool IsRecording() const noexcept { return Recorder().IsRecording(); }
    const std::vector<std::string>& GetCalls() const noexcept { return Recorder().GetCalls(); }
    const std::vector<SDraw>& GetDraws() const noexcept { return Recorder().GetDraws(); }
    void ClearRecord() const { Recorder().ClearRecord(); }
    void RecordCall(const char* format, ...) const OSTREL_PRINTF_FORMAT(2, 3)
    {
        va_list arguments;
        va_start(arguments, format);
        Recorder().RecordCallV(format, arguments);
        va_end(arguments);
    }
    const SWindowPlacement& GetWindowPlacement() const noexcept { return Recorder().GetWindowPlacement(); }

    // Every render state requested, applied and pending is unknown again, as after a real reset.
    void InvalidateRenderStates() { RenderStateCache().Invalidate(); }
    // Exposes the display mode for tests that set the game and display sizes without Create.
    CDisplayMode& EditDisplayMode() noexcept { return CurrentDisplayMode(); }
};

} // namespace Ostrel::Graphics
