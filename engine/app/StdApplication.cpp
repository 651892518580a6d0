/*
 * Takes a standard game from start-up to teardown. Create reads the settings, mounts the data,
 * loads the profile store, builds a display mode from all of these, then brings up the renderer,
 * the services and the game's hooks before it starts the loop clock. Execute runs the main loop,
 * and Destroy shuts down, saves the profiles and stops the clock. The configuration object ties
 * the parts together: it feeds the display mode, refers to the profile list and is what the store
 * loads and saves.
 */
#include "engine/app/StdApplication.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "engine/app/GraphicsFrameRenderer.h"
#include "engine/foundation/CpuInfo.h"
#include "engine/foundation/DisplayModeSearch.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Log.h"

namespace Ostrel {

namespace {

constexpr int32_t kDefaultColourBits = 24;
constexpr int32_t kDefaultRefreshRate = 85;
// Keyboard and mouse through the window's messages, sound, the network placeholder, the controls
// and their builder (0x76B); the mouse option adds the system cursor position (0x7EB).
constexpr uint32_t kServicesWithClampedMouse =
    CApplication::SERVICE_MOUSE | CApplication::SERVICE_KEYBOARD | CApplication::SERVICE_SOUND |
    CApplication::SERVICE_CONTROLS | CApplication::SERVICE_CONTROLS_BUILDER | CApplication::SERVICE_NETWORK |
    CApplication::SERVICE_KEYBOARD_BY_MESSAGES | CApplication::SERVICE_MOUSE_BY_MESSAGES;
constexpr uint32_t kServicesWithSystemCursorMouse =
    kServicesWithClampedMouse | CApplication::SERVICE_MOUSE_SYSTEM_CURSOR;
static_assert(kServicesWithClampedMouse == 0x76B && kServicesWithSystemCursorMouse == 0x7EB);

uint32_t CountProcessors()
{
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell; one processor is assumed then.
    return count > 0 ? static_cast<uint32_t>(count) : 1;
}

// The settings file speaks after the profile store, so its display choices stand over the store's.
// The store takes them over: whatever later builds a mode from the store (the game's options,
// Alt+Enter) then starts from the display that is up instead of switching it.
void KeepDisplaySettings(const CSettingsRecord& record, CStdGameConfigFile& config)
{
    // -1 marks a choice the settings file did not make, so the store's own value stays.
    if (record.fullscreen != -1) {
        config.SetFullScreen(record.fullscreen != 0);
    }
    if (record.bpp32 != -1) {
        config.SetColour32(record.bpp32 != 0);
    }
}

} // namespace

std::unique_ptr<CStdGamePlayerProfile> CStdApplication::CPlayerProfiles::CreateProfile()
{
    // Goes back to the application's virtual function, so a game that overrides
    // CreatePlayerProfile gets its own profile type in the list.
    return m_application.CreatePlayerProfile();
}

CStdApplication::CStdApplication() = default;

CStdApplication::~CStdApplication()
{
    // Covers an application that is destroyed without Destroy having released the profiles. After
    // a normal end the pointers are null and this does nothing.
    DeleteProfileObjects();
}

void CStdApplication::Create()
{
    if (CLog* log = CLog::GetInstance()) {
        log->SetReopenPerWrite(true);
    }
    CCpuInfo& cpuInfo = GetCpuInfo();
    cpuInfo.Detect();
    cpuInfo.MeasureClock();
    cpuInfo.SetProcessorCount(CountProcessors());
    GetClock().Start();

    CSettingsRecord record;
    ReadSettingsFile(record);
    MountData();
    // Values of zero or less count as not given and leave the application's own setting in place.
    if (record.updateRate > 0) {
        SetUpdateRate(record.updateRate);
    }
    if (record.frameCap > 0) {
        SetFrameCap(record.frameCap);
    }
    if (record.width > 0 && record.height > 0) {
        SetWindowSize(record.width, record.height);
    }
    // Has to come before the display mode is built, because the mode takes its defaults from the
    // configuration made here. LoadProfiles can be overridden, so the configuration may still be
    // null afterwards.
    LoadProfiles();
    if (m_config != nullptr) {
        KeepDisplaySettings(record, *m_config);
    }
    ReportSystem();

    const CDisplayMode mode = BuildDisplayMode(record);
    if (!GetClock().SetSpeedFactor(record.speedFactor)) {
        LogError("WARNING: The speed factor %g is not a positive number; keeping %g", record.speedFactor,
                 GetClock().GetSpeedFactor());
    }
    const uint32_t graphics = ChooseGraphicsDriver(record.driverIndex, mode, GRAPHICS_ALL, m_minimumVideoMemory);
    if (GetRenderer() == nullptr || graphics != GRAPHICS_ALL) {
        throw CException("Unable to Init Graphics Window");
    }
    uint32_t services = m_mouseOption ? kServicesWithSystemCursorMouse : kServicesWithClampedMouse;
    if (!OffersControls()) {
        LogError("WARNING: The GUI controls are not part of this program; starting without them");
        // The builder goes together with the controls. Both bits are cleared before OnCreate,
        // otherwise the check below would fail the start over services that were knowingly left
        // out.
        services &= ~(SERVICE_CONTROLS | SERVICE_CONTROLS_BUILDER);
    } else if (!OffersControlsBuilder()) {
        LogError("WARNING: The controls builder is not part of this program; starting without it");
        services &= ~SERVICE_CONTROLS_BUILDER;
    }
    // Each requested bit must come back; extra bits are ignored. For a request of binary 101, a
    // result of 111 passes and 100 fails.
    if ((OnCreate(services) & services) != services) {
        throw CException("Ostrel Application Initialization Error!");
    }
    SetSystemCursorShown(!m_softwareCursor);

    OnBeforeInit();
    OnGameInit();
    OnAfterInit();
    StartFrameLoop();
}

// Called after the game's init hooks, so the time they took is not counted as time the first tick
// has to catch up on. The start time is kept in microseconds and in seconds: 2500000 becomes 2.5.
void CStdApplication::StartFrameLoop()
{
    m_lastTickTime = GetClock().GetMicroseconds();
    m_carriedTime = 0;
    m_startTime = GetClock().GetMicroseconds();
    m_running = true;
    m_startTimeSeconds = static_cast<double>(GetClock().GetMicroseconds()) * 1e-6;
}

void CStdApplication::Execute()
{
    MainLoop();
}

void CStdApplication::Destroy()
{
    m_running = false;
    // Shutdown runs while the profiles and the clock still exist, so changes it makes to the
    // profiles are still in time for the save that follows.
    Shutdown(true);
    ReleaseProfiles();
    GetClock().Stop();
}

// A pack that cannot be mounted or a folder name that is refused is only logged, and start-up goes
// on. With a pack file the root folder is left unset.
void CStdApplication::MountData()
{
    CFileSystem& fileSystem = CFileSystem::GetInstance();
    if (IsPackFile()) {
        fileSystem.SetFolderMode(false);
        const CString packFile = GetPackFileName();
        if (!packFile.IsEmpty() && !fileSystem.MountPak(packFile.c_str())) {
            LogError("WARNING: Cannot mount the pack file '%s'", packFile.c_str());
        }
        return;
    }
    fileSystem.SetFolderMode(true);
    const CString folder = GetDataFolderName();
    if (!fileSystem.SetRootFolder(folder.c_str())) {
        LogError("WARNING: The data folder name '%s' is too long", folder.c_str());
    }
}

// Built in layers, where a later one overwrites an earlier one: the application's members and the
// fixed defaults, then the configuration, then the settings file. Full screen is therefore only
// the starting value.
CDisplayMode CStdApplication::BuildDisplayMode(const CSettingsRecord& record)
{
    CDisplayMode mode;
    mode.gameWidth = m_windowWidth;
    mode.gameHeight = m_windowHeight;
    mode.depthBits = m_depthBits;
    mode.verticalSync = m_verticalSync;
    mode.colourBits = kDefaultColourBits;
    mode.refreshRate = kDefaultRefreshRate;
    mode.fullscreen = true;
    GetDefaultDisplaySettings(mode);
    ApplySettingsToDisplayMode(record, mode);
    return mode;
}

// The size goes straight to the application and not into the record. It also joins the supported
// sizes, so the search for a full-screen mode can consider it.
void CStdApplication::ReadSettings(CSettingsRecord& /*record*/, const CXMLNode& root)
{
    int32_t width = 0;
    int32_t height = 0;
    if (ReadWindowSizeSetting(root, width, height)) {
        SetWindowSize(width, height);
        AddDisplayMode(width, height);
    }
}

void CStdApplication::GetDefaultDisplaySettings(CDisplayMode& mode)
{
    if (m_config != nullptr) {
        m_config->ApplyDisplaySettings(mode);
    }
}

void CStdApplication::AdjustFloatVideoModes(CDisplayMode& mode, const Graphics::CGraphics& graphics)
{
    CFloatVideoModeContext context;
    DescribeDesktopOf(graphics, context);
    context.supportedSizes = m_supportedModes;
    context.minimumCanvasWidth = m_minimumCanvasWidth;
    context.minimumCanvasHeight = m_minimumCanvasHeight;
    context.maximumCanvasWidth = m_maximumCanvasWidth;
    context.maximumCanvasHeight = m_maximumCanvasHeight;
    context.keepAspect = IsKeepAspect();
    // The namespace is needed: inside the class the plain name finds this member function and
    // hides the free one.
    Ostrel::AdjustFloatVideoModes(mode, context);
}

CString CStdApplication::GetProfileFileName() const
{
    return GetAppFileName() + ".cfg";
}

CString CStdApplication::GetPackFileName() const
{
    return GetAppFileName() + ".pak";
}

void CStdApplication::OnSuspend()
{
    SaveProfiles();
}

ref_ptr<CStdGameConfigFile> CStdApplication::CreateConfigFile()
{
    return ref_ptr<CStdGameConfigFile>(new CStdGameConfigFile());
}

std::unique_ptr<CStdGamePlayerProfile> CStdApplication::CreatePlayerProfile()
{
    return std::make_unique<CStdGamePlayerProfile>();
}

// The list gets its hash before it is attached, so the name check is in place before any profile
// is loaded. The configuration is given a plain pointer; m_profiles stays the owner.
void CStdApplication::CreateProfileObjects()
{
    m_config = CreateConfigFile();
    if (m_config->HasProfiles()) {
        m_profiles = std::make_unique<CPlayerProfiles>(*this);
        m_profiles->SetSaveNameHash(GetSaveNameHash());
        m_config->AttachProfiles(m_profiles.get());
    }
}

void CStdApplication::DeleteProfileObjects()
{
    if (m_config != nullptr) {
        // Detached first, so the configuration does not hold a pointer to a list that the next
        // line deletes.
        m_config->AttachProfiles(nullptr);
    }
    m_profiles.reset();
    m_config.reset();
}

void CStdApplication::LoadProfileStore()
{
    // An existing configuration means the store was loaded already; a second call must not replace
    // profiles in use.
    if (m_config != nullptr) {
        return;
    }
    CreateProfileObjects();
    m_profilePath = GetPerMachineFolder() + GetProfileFileName();
    m_profileStore = std::make_unique<CProfileStore>(m_profilePath);
    // The store object is kept after a refused load, so the next save writes the fresh defaults to
    // the same path.
    if (!m_profileStore->Load(*m_config)) {
        // A refused file may have filled part of the data: start again from the defaults.
        DeleteProfileObjects();
        CreateProfileObjects();
    }
}

void CStdApplication::SaveProfiles()
{
    // After the profile objects are deleted the configuration is null, so a late call cannot
    // overwrite the file with nothing.
    if (m_config != nullptr && m_profileStore != nullptr) {
        m_profileStore->Save(*m_config);
    }
}

// Saving has to come before the deletion. A second call finds no configuration and writes nothing.
void CStdApplication::ReleaseProfiles()
{
    if (m_saveProfilesOnRelease) {
        SaveProfiles();
    }
    DeleteProfileObjects();
}

bool CStdApplication::CreateSoundBank()
{
    if (m_soundBank != nullptr) {
        return false;
    }
    // Held in a local until loading and registering have both succeeded. If either throws,
    // m_soundBank stays null and the call can be tried again.
    auto bank = std::make_unique<Sound::CSampleBank>();
    bank->Load();
    bank->Register();
    m_soundBank = std::move(bank);
    return true;
}

// The game's hook runs first, while the bank still exists, so its own release code can still reach
// the sounds.
void CStdApplication::OnDestroy()
{
    OnGameShutdown();
    if (m_soundBank != nullptr) {
        m_soundBank->StopAll();
        m_soundBank.reset();
    }
}

void CStdApplication::SetWindowSize(int32_t width, int32_t height) noexcept
{
    m_windowWidth = width;
    m_windowHeight = height;
}

void CStdApplication::SetMinimumCanvas(int32_t width, int32_t height) noexcept
{
    m_minimumCanvasWidth = width;
    m_minimumCanvasHeight = height;
}

void CStdApplication::SetMaximumCanvas(int32_t width, int32_t height) noexcept
{
    m_maximumCanvasWidth = width;
    m_maximumCanvasHeight = height;
}

void CStdApplication::SetUpdateRate(int32_t updateRate) noexcept
{
    // A rate of 0 or below becomes 1, and 2000000 becomes 1000000.
    m_updateRate = std::clamp(updateRate, 1, MAX_UPDATE_RATE);
}

void CStdApplication::SetFrameCap(int32_t frameCap) noexcept
{
    // Only the upper end is bounded; zero and negative values pass through because they mean no
    // cap.
    m_frameCap = std::min(frameCap, MAX_FRAME_CAP);
}

} // namespace Ostrel
