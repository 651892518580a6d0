#include "engine/app/Application.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/ApplicationWindowBridge.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SoundDriver.h"
#include "engine/sound/SoundDriverDSound.h"
#include "engine/sound/SoundManager.h"
#include "platform/AppFolders.h"

namespace Ostrel {

namespace {

constexpr const char* kUnknownAppFileName = "GameApp";
constexpr const char* kSingleInstanceSuffix = "_GlobalMutex";

} // namespace

CApplication::CApplication() : m_clock(&GetSystemClock()) {}

CApplication::~CApplication() = default;

CString CApplication::GetAppFileName() const
{
    const std::string path = Platform::GetProgramPath();
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    if (name.empty()) {
        return kUnknownAppFileName;
    }
    return CString(name.c_str());
}

bool CApplication::CheckSingleInstance()
{
    const CString name = m_applicationName + kSingleInstanceSuffix;
    std::string error;
    switch (m_singleInstanceLock.Acquire(name.c_str(), error)) {
    case Platform::CSingleInstanceLock::EResult::Acquired:
        return false;
    case Platform::CSingleInstanceLock::EResult::HeldElsewhere:
        return true;
    case Platform::CSingleInstanceLock::EResult::Failed:
        break;
    }
    // The log is not open yet; a start without the check is better than no start.
    std::fprintf(stderr, "WARNING: the single-instance check failed (%s); starting anyway\n", error.c_str());
    return false;
}

void CApplication::ReportAlreadyRunning()
{
    const CString text = m_applicationName + " is already running for this user; this second start ends.";
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    ResolveDataFolder();
    if (!m_loggingOn || m_logPath.IsEmpty()) {
        return;
    }
    // The running instance keeps writing this file: one appended line, the file closed at once.
    if (CLog* log = CLog::GetInstance()) {
        if (log->Open(m_logPath.c_str(), true, true)) {
            CLog::PrintLine("%s", text.c_str());
        }
        log->Close();
    }
}

CString CApplication::GetProductFolderName() const
{
    CString name = m_applicationName;
    name.Replace(":", " -");
    return name;
}

CString CApplication::GetWindowTitle() const
{
    return m_windowTitle.IsEmpty() ? m_applicationName : m_windowTitle;
}

void CApplication::ResolveDataFolder()
{
    m_perMachineFolder = CString();
    if (m_usePerMachineFolder) {
        const std::string base = Platform::GetUserDataFolder();
        if (!base.empty()) {
            // Creation errors are not fatal: the log and the profiles then fail on their own.
            std::string folder = base;
            if (!m_makerName.IsEmpty()) {
                folder += std::string("/") + m_makerName.c_str();
                Platform::CreatePrivateFolder(folder);
            }
            const CString product = GetProductFolderName();
            if (!product.IsEmpty()) {
                folder += std::string("/") + product.c_str();
                Platform::CreatePrivateFolder(folder);
            }
            m_perMachineFolder = CString((folder + "/").c_str());
        }
    }
    m_logPath = m_perMachineFolder + GetAppFileName() + m_logNameSuffix + ".log";
}

void CApplication::ReopenLog()
{
    if (CLog* log = CLog::GetInstance()) {
        log->Close();
        log->Open(m_logPath.c_str(), true, m_logAppend);
    }
}

void CApplication::ReadSettingsFile(CSettingsRecord& record)
{
    std::vector<const char*> driverShortNames;
    for (const CGraphicsDriverEntry& driver : m_graphicsDrivers) {
        driverShortNames.push_back(driver.shortName);
    }
    const CString fileName = GetSettingsFileName();
    Ostrel::ReadSettingsFile(fileName.c_str(), driverShortNames, *this, record);
}

void CApplication::OnActivate(bool active)
{
    m_activatedEdge = !m_active && active;
    m_deactivatedEdge = m_active && !active;
    m_active = active;
    if (m_activatedEdge) {
        m_input.GetMouse().Poll();
    }
}

void CApplication::OnWindowState(bool minimised, bool foreground)
{
    if (auto* driver = dynamic_cast<Sound::SoundDriver_DSound::CSoundDriver_DSound*>(m_soundDriver.get())) {
        driver->SetWindowState(true, minimised, foreground);
    }
}

void CApplication::Pause(bool entering)
{
    const int previous = m_pauseCount;
    m_pauseCount += entering ? 1 : -1;
    m_pauseEnteredEdge = previous <= 0 && m_pauseCount > 0;
    m_pauseLeftEdge = previous > 0 && m_pauseCount <= 0;
    LogWriteLine("Pause application: %i", m_pauseCount);
    if (!m_pauseEnteredEdge && !m_pauseLeftEdge) {
        return;
    }
    if (m_pauseLeftEdge && m_soundDriver != nullptr) {
        m_soundDriver->ResumeAll();
    }
    if (m_renderer != nullptr && m_renderer->GetDisplayMode().fullscreen) {
        // In a window the next message pump pauses the sounds.
        if (m_pauseEnteredEdge && m_soundDriver != nullptr) {
            m_soundDriver->PauseAll();
        }
        m_pauseEnteredEdge = false;
    }
    if (entering) {
        m_pauseStart = m_clock->GetMicroseconds();
        m_pauseStarted = true;
    } else {
        if (m_pauseStarted && m_clock->IsStarted()) {
            m_clock->MoveBaseForward(m_clock->GetMicroseconds() - m_pauseStart);
        }
        m_pauseStarted = false;
        m_pauseStart = 0;
    }
}

void CApplication::BeginMessagePump()
{
    m_activatedEdge = false;
    m_deactivatedEdge = false;
    if (m_pauseEnteredEdge && m_soundDriver != nullptr) {
        m_soundDriver->PauseAll();
    }
    m_pauseEnteredEdge = false;
    m_pauseLeftEdge = false;
}

bool CApplication::ProcessMessages(bool wait)
{
    if (m_renderer == nullptr) {
        // Without a window nothing could ever ask the loop to end.
        m_quitRequested = true;
        return true;
    }
    if (m_renderer->ProcessMessages(wait)) {
        m_quitRequested = true;
    }
    return m_quitRequested;
}

void CApplication::SetRenderer(std::unique_ptr<IFrameRenderer> renderer)
{
    m_renderer = std::move(renderer);
    m_systemCursorShown = -1;
}

void CApplication::SetSoundDriver(std::unique_ptr<Sound::CSoundDriver> driver)
{
    m_soundDriver = std::move(driver);
}

void CApplication::SetSystemCursorShown(bool shown)
{
    const int state = shown ? 1 : 0;
    if (m_renderer == nullptr || m_systemCursorShown == state) {
        return;
    }
    m_renderer->ShowSystemCursor(shown);
    m_systemCursorShown = state;
}

void CApplication::OnMouseLeave()
{
    if (m_controls != nullptr) {
        m_controls->CancelCapture();
    }
}

void CApplication::Shutdown(bool callGameRelease)
{
    CLogSection section("Destroying Standard Application", 1);
    if (callGameRelease) {
        OnDestroy();
    }
    m_singleInstanceLock.Release();
    m_controlsBuilder.reset();
    if (m_controls != nullptr) {
        m_controls->DestroyRootDesktop();
        m_controls.reset();
    }
    m_networkPlaceholder.reset();
    if (m_particleFiles != nullptr) {
        m_particleFiles->ReleaseResources();
        m_particleFiles.reset();
    }
    if (m_renderer != nullptr) {
        m_renderer->ReleaseBatchBuffers();
    }
    ReleaseSound();
    m_input.ShutdownDrivers();
    if (m_renderer != nullptr) {
        m_renderer->Shutdown();
        m_renderer.reset();
    }
}

void CApplication::ReleaseSound()
{
    // The driver's service thread reads the samples: it is stopped and joined before the sample
    // registry goes, and the driver itself goes last.
    if (m_soundDriver != nullptr) {
        m_soundDriver->Shutdown();
    }
    Sound::CSoundManager& soundManager = Sound::CSoundManager::GetInstance();
    soundManager.ReleaseSampleManager();
    if (m_soundDriver != nullptr) {
        if (soundManager.GetDriver() == m_soundDriver.get()) {
            soundManager.SetDriver(nullptr);
        }
        m_soundDriver.reset();
    }
}

} // namespace Ostrel
