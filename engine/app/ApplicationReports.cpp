/*
 * Writes the machine's details and the engine's resource use to the log, and carries UTF-16
 * clipboard text between the platform layer and the engine's wide string. The resource report
 * copes with a missing renderer or particle service: it leaves out their sections and prints a
 * device object count of 0 without a renderer.
 */
#include "engine/app/ManagerReport_local.h"
#include "engine/app/Application.h"
#include "engine/app/DirectXLoader.h"
#include "engine/app/SystemReport.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"
#include "platform/SdlClipboard.h"
#include "platform/SystemInfo.h"

// The application's reports in the log, and its clipboard.
namespace Ostrel {

void CApplication::ReportSystem()
{
    const Platform::SSystemInfo info = Platform::ReadSystemInfo();
    // One reading of the system serves both this stored figure and the report below.
    m_availablePhysicalMemory = info.availablePhysical;
    WriteSystemReport(GetApplicationName(), FormatBuildStamp(__DATE__, __TIME__), std::time(nullptr), info);
}

void CApplication::ReportUsedResources()
{
    CLogSection report("Report used resources", 1);
    const IFrameRenderer* renderer = GetRenderer();
    ReportManagerSection("SampleFileManager", Sound::CSoundManager::GetInstance().GetSampleManager().get());
    if (renderer != nullptr) {
        renderer->ReportFileManagers();
    }
    // ChooseGraphicsDriver fills m_particleFiles only when GRAPHICS_PARTICLE_FILES was asked for
    // and a real back end exists, so null is a normal state here.
    if (m_particleFiles != nullptr) {
        CLogSection section("GlintFileManager", 1);
        m_particleFiles->ReportObjects();
    }
    {
        CLogSection section("Video Memory", 1);
        uint32_t total = 0;
        uint32_t available = 0;
        DirectXDrivers::GetVideoMemory(total, available);
    }
    LogMessage("Device Objects : %d", renderer != nullptr ? renderer->GetDeviceObjectCount() : 0);
}

void CApplication::SetClipboardText(const CStringBaseW& text)
{
    Platform::SetClipboardUtf16(text.View());
}

CStringBaseW CApplication::GetClipboardText() const
{
    const std::u16string text = Platform::GetClipboardUtf16();
    return CStringBaseW(text.data(), static_cast<int>(text.size()));
}

} // namespace Ostrel
