#include "engine/app/AppLogSection_local.h"
#include "engine/app/Application.h"
#include "engine/app/DirectXLoader.h"
#include "engine/app/GraphicsFrameRenderer.h"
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
    m_availablePhysicalMemory = info.availablePhysical;
    WriteSystemReport(GetApplicationName(), FormatBuildStamp(__DATE__, __TIME__), std::time(nullptr), info);
}

namespace {

// A manager section when the manager exists and can report.
void ReportManager(const char* section, CReferenced* manager)
{
    if (const auto* report = dynamic_cast<const IObjectReport*>(manager)) {
        CAppLogSection managerSection(section, 1);
        report->ReportObjects();
    }
}

} // namespace

void CApplication::ReportUsedResources()
{
    CAppLogSection report("Report used resources", 1);
    const auto* renderer = dynamic_cast<const CGraphicsFrameRenderer*>(GetRenderer());
    ReportManager("SampleFileManager", Sound::CSoundManager::GetInstance().GetSampleManager().get());
    if (renderer != nullptr) {
        const Graphics::CGraphics& graphics = renderer->GetGraphics();
        ReportManager("PlaceFileManager", graphics.GetPlaceFileManager().get());
        ReportManager("SprFileManager", graphics.GetSprFileManager().get());
        ReportManager("MapFileManager", graphics.GetMapFileManager().get());
    }
    if (m_particleFiles != nullptr) {
        CAppLogSection section("GlintFileManager", 1);
        m_particleFiles->ReportObjects();
    }
    {
        CAppLogSection section("Video Memory", 1);
        uint32_t total = 0;
        uint32_t available = 0;
        DirectXDrivers::GetVideoMemory(total, available);
    }
    LogMessage("Device Objects : %d", renderer != nullptr ? renderer->GetGraphics().GetDeviceObjectCount() : 0);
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
