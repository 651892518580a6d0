/*
 * Connects the framework's application callbacks to one CKXEngine, which OnGameInit creates and
 * OnGameShutdown destroys; updates, drawing, mouse, suspend and loading calls are forwarded to it
 * and do nothing while it is null. The language is settled first at start-up, because texts and
 * the language pack depend on it, and the engine's Setup runs after both. The screen size lives in
 * globals that are compared with the renderer's mode before each frame, and a difference is passed
 * to the engine and the mouse. Display mode changes go through CheckDisplayMode, which may refuse
 * a request or shrink it.
 */
#include "game/app/KXGameApplication.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/controls/ControlsBuilder.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/TextTool.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/SceneGeneratedClass.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SoundManager.h"
#include "game/app/AppRegistration.h"
#include "game/app/GameWidgetServices.h"
#include "game/app/KXEngine.h"
#include "game/app/PartLoading.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/SaveFiles.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/MenuRegistration.h"
#include "game/screens/KXGameDialogs.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"

// These values hold until CheckScreenSize finds another game size in the renderer's mode;
// OnScreenSizeChanged then updates the size and both offsets together.
int ScreenWidth = 1024;
int ScreenHeight = 765;
int CanvasOffsetX = 0;
int CanvasOffsetY = 0;
CKXGameApplication* g_Application = nullptr;

namespace {

// Volumes go to the sound categories by these numbers.
constexpr int kFirstVolumeCategory = 1;
// The numbers run opposite to the profile's order: the first volume goes to category 1, the second
// to category 0.
constexpr int kSecondVolumeCategory = 0;

// The OpenGL back end keeps each frame and redraws only what changed in it: a menu that only
// animates costs the software rasteriser a fraction of a frame.
void KeepOpenGLFrames(Ostrel::IFrameRenderer* renderer)
{
    // Without a renderer or graphics the pointer stays null, and another back end fails the cast,
    // so in both cases nothing is changed.
    Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
    if (auto* openGL = graphics != nullptr ? dynamic_cast<Ostrel::Graphics::CGraphics_OGL*>(&graphics->Device())
                                           : nullptr) {
        openGL->SetKeepFrames(true);
    }
}

} // namespace

CKXGameApplication::CKXGameApplication() = default;

CKXGameApplication::~CKXGameApplication()
{
    // The engine holds a plain pointer to this application, so it goes while the other members
    // still exist. After OnGameShutdown it is already null and this does nothing.
    m_engine.reset();
    // Another application may have taken the global meanwhile; only a pointer to this object is
    // cleared.
    if (g_Application == this) {
        g_Application = nullptr;
    }
}

void CKXGameApplication::ApplyGameDefaults()
{
    SetApplicationName("Brindlemoor 2");
    SetMakerName("Tolvenna");
    AddDisplayMode(1024, 768);
    AddDisplayMode(1360, 768);
    AddDisplayMode(1366, 800);
    AddDisplayMode(1280, 800);
    AddDisplayMode(1280, 768);
    // The minimum canvas is also the size CheckDisplayMode falls back to and the one the canvas
    // offsets are measured from.
    SetMinimumCanvas(CANVAS_MIN_WIDTH, CANVAS_MIN_HEIGHT);
    SetMaximumCanvas(CANVAS_MAX_WIDTH, CANVAS_MAX_HEIGHT);
    SetWindowSize(1024, 768);
    SetUpdateRate(10);
    SetUsePerMachineFolder(true);
    SetVerticalSync(true);
    SetKeepAspect(false);
    SetMouseOption(false);
    SetDebug(false);
    SetPackFile(true);
    Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(true);
    // Only errors and warnings until Settings.xml gives `loglevel`.
    if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
        log->SetLevel(0);
    }
}

std::vector<Ostrel::StartupRegistrationList> CKXGameApplication::GetStartupRegistrations() const
{
    // The framework's own lists stay in front; the game's are appended behind them.
    std::vector<Ostrel::StartupRegistrationList> lists = CStdApplication::GetStartupRegistrations();
    lists.push_back(KXObjects::GetObjectTypeRegistrations());
    lists.push_back(KXObjects::GetTelegramTypeRegistrations());
    lists.push_back(KXMenu::GetMenuTypeRegistrations());
    lists.push_back(KXScreens::GetScreensTypeRegistrations());
    lists.push_back(KXApp::GetAppTypeRegistrations());
    // The generated scene classes register before any layout loads.
    lists.push_back(__SceneGeneratedCode::GetGeneratedSceneClassRegistrations());
    return lists;
}

void CKXGameApplication::ReportUsedResources()
{
    CStdApplication::ReportUsedResources();
    if (const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager()) {
        locales->Report();
    }
}

void CKXGameApplication::ReadSettings(Ostrel::CSettingsRecord& record, const Ostrel::CXMLNode& root)
{
    // Both flags are cleared first, so a settings file without the game's element leaves them off
    // even if an earlier read had set them.
    m_keys = false;
    m_fps = false;
    if (const Ostrel::CXMLNode* game = root.FindChild(SETTINGS_ELEMENT)) {
        const Ostrel::CXMLAttrList& attributes = game->GetAttributes();
        const auto readFlag = [&attributes](const char* name, bool& flag) {
            const int index = attributes.FindIndex(name);
            // Missing or not a boolean: off, without a word in the log.
            if (index < 0 || !attributes[static_cast<size_t>(index)].ParseBool(flag)) {
                flag = false;
            }
        };
        readFlag("keys", m_keys);
        readFlag("fps", m_fps);
    }
    // The base reads its own settings from the same root, whether or not the game's element was
    // found.
    CStdApplication::ReadSettings(record, root);
}

void CKXGameApplication::OnSuspend()
{
    // Profiles are saved before the screens hear of the suspend, so what a screen changes in its
    // own handler comes after this save.
    SaveProfiles();
    if (m_engine != nullptr) {
        m_engine->OnSuspend();
    }
}

void CKXGameApplication::LoadProfiles()
{
    m_surveyLog = Ostrel::CLog::CreateSeparate();
    m_surveyLog->SetReopenPerWrite(true);
    CStdApplication::LoadProfiles();
    Ostrel::CStdGameConfigFile* config = GetConfig();
    if (config == nullptr) {
        return;
    }
    // A config that was not loaded has no stored choices, so it starts with the drawn cursor and
    // 32-bit colour. A loaded one keeps its values.
    if (!config->IsLoaded()) {
        config->SetDrawnCursor(true);
        config->SetColour32(true);
    }
    // An empty profile list gets one profile, so later code can find one to work with; existing
    // profiles are left alone. This step is not reached when there is no config.
    if (CPlayerProfiles* profiles = GetProfiles(); profiles != nullptr && profiles->GetCount() == 0) {
        profiles->AddProfile(Ostrel::CString());
    }
}

// The framework keeps the config by its base type; GetConfigFile gets this derived type back with
// a cast.
Ostrel::ref_ptr<Ostrel::CStdGameConfigFile> CKXGameApplication::CreateConfigFile()
{
    return Ostrel::ref_ptr<Ostrel::CStdGameConfigFile>(new CKXConfigFile());
}

// As with the config, GetCurrentProfile relies on the profiles being of this type and returns null
// for others.
std::unique_ptr<Ostrel::CStdGamePlayerProfile> CKXGameApplication::CreatePlayerProfile()
{
    return std::make_unique<CKXPlayerProfile>();
}

Ostrel::CStdGamePlayerProfiles::SaveNameHash CKXGameApplication::GetSaveNameHash() const
{
    return &KXSaveFiles::HashProfileName;
}

// The code becomes part of a file name, so only letters, digits, '_' and '-' are accepted, within
// the length limit. A dot or a slash is refused: "pt-br" has only accepted characters, while
// "../en" fails at its first one. An empty code is refused too.
bool CKXGameApplication::IsValidLanguageCode(const Ostrel::CString& language)
{
    const std::string_view code = language.View();
    if (code.empty() || code.size() > static_cast<size_t>(MAX_LANGUAGE_LENGTH)) {
        return false;
    }
    for (const char character : code) {
        // std::isalnum is undefined for negative values other than EOF, which a plain char above
        // 127 can be.
        const auto byte = static_cast<unsigned char>(character);
        if (!std::isalnum(byte) && character != '_' && character != '-') {
            return false;
        }
    }
    return true;
}

// Puts the lower-cased language in front of each ".dat": "Data.dat" with "EN" gives "Data.en.dat".
// The search is case-sensitive, and a name without ".dat" comes back unchanged.
Ostrel::CString CKXGameApplication::MakeLanguagePackName(const Ostrel::CString& packFileName,
                                                         const Ostrel::CString& language)
{
    std::string lower(language.View());
    for (char& character : lower) {
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    }
    const std::string replacement = "." + lower + ".dat";
    std::string name(packFileName.View());
    // The replacement itself ends in ".dat", so the search goes on behind it. For "Data.dat" the
    // match is at 4 and the next search starts at 4 + 7 = 11, the end of the new name; searching
    // again from 4 would find the inserted ".dat" and never finish.
    for (size_t position = name.find(".dat"); position != std::string::npos;
         position = name.find(".dat", position + replacement.size())) {
        name.replace(position, 4, replacement);
    }
    return Ostrel::CString(name.c_str());
}

void CKXGameApplication::MountLanguagePack()
{
    if (!IsValidLanguageCode(m_language)) {
        Ostrel::LogMessage("Language pack skipped: the language code '%s' cannot name a file", m_language.c_str());
        return;
    }
    const Ostrel::CString packName = MakeLanguagePackName(GetPackFileName(), m_language);
    // The pack is optional, so opening the file serves only to see whether it exists. A missing
    // one ends here without a message, and the log line below is left for a pack that exists but
    // fails to mount.
    std::FILE* file = std::fopen(packName.c_str(), "rb");
    if (file == nullptr) {
        return;
    }
    std::fclose(file);
    if (!Ostrel::CFileSystem::GetInstance().MountPak(packName.c_str())) {
        Ostrel::LogMessage("Data pack file: %s - Not Found", packName.c_str());
    }
}

void CKXGameApplication::OnGameInit()
{
    if (Ostrel::CLog* log = Ostrel::CLog::GetInstance()) {
        log->SetReopenPerWrite(true);
    }
    KeepOpenGLFrames(GetRenderer());
    // The engine must be in m_engine before Setup, because the loading callbacks that run during
    // its loading loop find the loading part through this member.
    m_engine = std::make_unique<CKXEngine>(this);
    KXApp::InstallGameWidgetServices();
    CKXLocaleManager& texts = CKXLocaleManager::GetInstance();
    texts.Open();
    Ostrel::CLocaleManager& locales = *texts.GetLocaleManager();
    // A language that is already set wins; otherwise the locale file's active language is taken.
    // Both SetLanguage and the pack's name use the result, so this comes before them.
    if (m_language.IsEmpty()) {
        m_language = locales.GetActiveLanguage();
    }
    texts.SetLanguage(m_language);
    Ostrel::LogMessage("Locale '%s' loaded: language %s", CKXLocaleManager::FILE_NAME, m_language.c_str());
    MountLanguagePack();
    if (Ostrel::Controls::CControlsBuilder* builder = GetControlsBuilder()) {
        builder->SetLocaleManager(&locales);
    }
    CreateSoundBank();
    if (const Ostrel::Sound::CSampleBank* bank = GetSoundBank()) {
        Ostrel::LogMessage("Sound bank '%s' loaded: %d parts", Ostrel::Sound::CSampleBank::FILE_NAME,
                           static_cast<int>(bank->GetParts().size()));
    }
    Ostrel::CMouseState& mouse = GetInput().GetMouse();
    if (mouse.GetWidth() != ScreenWidth || mouse.GetHeight() != ScreenHeight) {
        mouse.SetDisplaySize(ScreenWidth, ScreenHeight);
    }
    // Setup shows the splash and runs a loading loop, so texts, language pack, sound bank and
    // mouse range are prepared before it.
    m_engine->Setup();
    // The profile's options may switch the video mode, so the screen size is compared only
    // afterwards.
    ApplyProfileOptions(GetCurrentProfile());
    CheckScreenSize();
}

void CKXGameApplication::OnGameShutdown()
{
    // The screens go before the texts are closed. From here on the forwarding callbacks see a null
    // engine and do nothing.
    m_engine.reset();
    // The builder must not keep the texts that go now.
    if (Ostrel::Controls::CControlsBuilder* builder = GetControlsBuilder()) {
        builder->SetLocaleManager(nullptr);
    }
    CKXLocaleManager::GetInstance().Close();
    m_surveyLog.reset();
}

void CKXGameApplication::Update(double time, double step)
{
    m_time = static_cast<float>(time);
    m_step = static_cast<float>(step);
    if (m_engine != nullptr) {
        // The framework passes time before step, the engine takes step before time; both are
        // floats here, so a swap would compile unnoticed.
        m_engine->Update(m_step, m_time);
    }
}

void CKXGameApplication::OnMouseLeave()
{
    CStdApplication::OnMouseLeave();
    if (m_engine != nullptr) {
        m_engine->OnMouseLeave();
    }
}

void CKXGameApplication::OnMouseEnter()
{
    if (m_engine != nullptr) {
        m_engine->OnMouseEnter();
    }
}

// Null before the engine exists and after shutdown; the loading callbacks below then skip their
// work.
CPartLoading* CKXGameApplication::GetLoadingPart() const noexcept
{
    return m_engine != nullptr ? m_engine->GetLoadingPart() : nullptr;
}

void CKXGameApplication::SetLoadingProgress(float fraction, bool /*outsideLoadingLoop*/)
{
    if (CPartLoading* loading = GetLoadingPart()) {
        loading->DrawProgress(fraction);
    }
}

void CKXGameApplication::UpdateLoading(double time, double step)
{
    if (CPartLoading* loading = GetLoadingPart()) {
        // Step comes first here as well, the reverse of this method's own parameters.
        loading->Update(static_cast<float>(step), static_cast<float>(time));
    }
}

void CKXGameApplication::OnLoadingBegin()
{
    if (CPartLoading* loading = GetLoadingPart()) {
        loading->OnLoadingBegin();
    }
}

void CKXGameApplication::EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders)
{
    if (m_engine != nullptr) {
        m_engine->EnumLoadingTasks(loaders);
    }
}

void CKXGameApplication::SetSystemCursorKind(int kind)
{
    if (kind == m_systemCursorKind) {
        return;
    }
    // The kind is remembered even while the hardware cursor is off, and UpdateCursor applies it
    // when it next runs.
    m_systemCursorKind = kind;
    if (m_hardwareCursor) {
        UpdateCursor();
    }
}

void CKXGameApplication::UpdateCursor()
{
    Ostrel::IFrameRenderer* renderer = GetRenderer();
    Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
    if (graphics == nullptr) {
        // Without graphics there is no cursor kind to set, and m_systemCursorShown keeps its old
        // value.
        SetSystemCursorShown(m_hardwareCursor);
        return;
    }
    // The window's own cursor updates ask the application whether to show the system cursor and
    // keep the renderer's kind, so both go through them rather than straight to the renderer.
    SetSystemCursorShown(m_hardwareCursor);
    graphics->SetCursorKind(m_systemCursorKind);
    m_systemCursorShown = m_hardwareCursor;
}

void CKXGameApplication::MainLoop()
{
    using Clock = std::chrono::steady_clock;
    // The quit flag is tested first, so no further messages are processed once it is set. A true
    // result from ProcessMessages also ends the loop.
    while (!m_quitRequested && !ProcessMessages(!IsRunInBackground())) {
        const Clock::time_point start = Clock::now();
        Tick();
        // Limits the frame rate by sleeping for what the tick left of the minimum frame time: with
        // a minimum of 10000 microseconds, a 4 ms tick sleeps 6 ms. A longer tick gives a negative
        // rest and no sleep, and the overrun is not carried into the next frame.
        const auto left = std::chrono::microseconds(MIN_FRAME_MICROSECONDS) - (Clock::now() - start);
        if (left > Clock::duration::zero()) {
            std::this_thread::sleep_for(left);
        }
    }
}

// Makes two separate tests. While the current mode is fullscreen, the desktop must exceed the
// minimum canvas in both directions, or the request is refused with `mode` untouched. A windowed
// request that does not fit is not refused but cut down to the minimum canvas, so callers must use
// `mode` as it is after the call.
bool CKXGameApplication::CheckDisplayMode(bool currentFullscreen, int32_t desktopWidth, int32_t desktopHeight,
                                          Ostrel::CDisplayMode& mode)
{
    if (currentFullscreen &&
        !(CANVAS_MIN_WIDTH + CANVAS_MIN_HEIGHT > 0 && desktopHeight > CANVAS_MIN_HEIGHT && desktopWidth > CANVAS_MIN_WIDTH)) {
        return false;
    }
    // Equal counts as too large: on a 1280x800 desktop a 1280x768 window fails on its width and
    // gets the minimum canvas.
    if (!mode.fullscreen && (!(desktopWidth > mode.gameWidth) || !(desktopHeight > mode.gameHeight))) {
        mode.gameWidth = CANVAS_MIN_WIDTH;
        mode.gameHeight = CANVAS_MIN_HEIGHT;
    }
    return true;
}

// Prefers the desktop mode the graphics recorded, then the display size of the renderer's current
// mode. Without a renderer both stay 0, which makes CheckDisplayMode reduce any windowed request
// with a size of zero or more.
void CKXGameApplication::GetDesktopSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    const Ostrel::IFrameRenderer* renderer = GetRenderer();
    if (renderer == nullptr) {
        return;
    }
    if (const Ostrel::Graphics::CGraphics* graphics = renderer->GetGraphics()) {
        width = graphics->GetDesktopMode().width;
        height = graphics->GetDesktopMode().height;
        return;
    }
    const Ostrel::CDisplayMode current = renderer->GetDisplayMode();
    width = current.displayWidth;
    height = current.displayHeight;
}

bool CKXGameApplication::IsDisplayModeValid(Ostrel::CDisplayMode& mode)
{
    const Ostrel::IFrameRenderer* renderer = GetRenderer();
    const bool fullscreen = renderer != nullptr && renderer->GetDisplayMode().fullscreen;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    GetDesktopSize(desktopWidth, desktopHeight);
    return CheckDisplayMode(fullscreen, desktopWidth, desktopHeight, mode);
}

bool CKXGameApplication::IsCanvasSupported()
{
    // A windowed request changes nothing of the first test's answer.
    Ostrel::CDisplayMode probe;
    // Fullscreen skips the second test, so the probe's own size plays no part and only the
    // desktop's size decides.
    probe.fullscreen = true;
    return IsDisplayModeValid(probe);
}

void CKXGameApplication::OnScreenSizeChanged(int32_t width, int32_t height)
{
    if (width != ScreenWidth || height != ScreenHeight) {
        // The globals and offsets are set before the engine hears of the resize, so its screens
        // already read the new values.
        ScreenWidth = width;
        ScreenHeight = height;
        // Centres the minimum canvas on the screen: a width 336 above the minimum gives an offset
        // of 168. An odd difference loses its half, and a screen below the minimum gives a
        // negative offset.
        CanvasOffsetX = (ScreenWidth - CANVAS_MIN_WIDTH) / 2;
        CanvasOffsetY = (ScreenHeight - CANVAS_MIN_HEIGHT) / 2;
        if (m_engine != nullptr) {
            m_engine->OnResize(width, height);
        }
    }
    // Checked outside the size test, so a mouse range that differs is corrected even when the
    // screen size has not changed.
    Ostrel::CMouseState& mouse = GetInput().GetMouse();
    if (mouse.GetWidth() != ScreenWidth || mouse.GetHeight() != ScreenHeight) {
        mouse.SetDisplaySize(ScreenWidth, ScreenHeight);
    }
}

// The renderer's game size is the reference here; this runs at the end of start-up and before each
// frame, so a mode change is noticed without a separate event.
void CKXGameApplication::CheckScreenSize()
{
    const Ostrel::IFrameRenderer* renderer = GetRenderer();
    if (renderer == nullptr) {
        return;
    }
    const Ostrel::CDisplayMode mode = renderer->GetDisplayMode();
    if (mode.gameWidth != ScreenWidth || mode.gameHeight != ScreenHeight) {
        OnScreenSizeChanged(mode.gameWidth, mode.gameHeight);
    }
}

void CKXGameApplication::ApplyProfileOptions(Ostrel::CStdGamePlayerProfile* profile)
{
    if (profile == nullptr) {
        return;
    }
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    // A volume is set and refreshed only when it differs from the sound manager's, so applying
    // unchanged options leaves the sound alone.
    if (profile->GetFirstVolume() != sound.GetCategoryVolume(kFirstVolumeCategory)) {
        sound.SetCategoryVolume(kFirstVolumeCategory, profile->GetFirstVolume());
        sound.RefreshVolume(kFirstVolumeCategory);
    }
    if (profile->GetSecondVolume() != sound.GetCategoryVolume(kSecondVolumeCategory)) {
        sound.SetCategoryVolume(kSecondVolumeCategory, profile->GetSecondVolume());
        sound.RefreshVolume(kSecondVolumeCategory);
    }
    Ostrel::IFrameRenderer* renderer = GetRenderer();
    if (renderer == nullptr) {
        return;
    }
    const Ostrel::CDisplayMode current = renderer->GetDisplayMode();
    // Starts from the current mode, so fields that the default settings leave alone keep their
    // present values.
    Ostrel::CDisplayMode mode = current;
    GetDefaultDisplaySettings(mode);
    // Only fullscreen and colour depth count as a change; a different size alone does not switch
    // the mode.
    if (mode.fullscreen == current.fullscreen && mode.colourBits == current.colourBits) {
        return;
    }
    // The order matters: the validity test may shrink `mode`, and the renderer must get the
    // adjusted one. If either step fails, the config keeps its old values.
    if (!IsDisplayModeValid(mode) || !renderer->ChangeVideoMode(mode)) {
        return;
    }
    if (Ostrel::CStdGameConfigFile* config = GetConfig()) {
        config->SetFullScreen(mode.fullscreen);
        // More than 16 bits is stored as 32-bit colour: 32 gives true, 16 gives false.
        config->SetColour32(mode.colourBits > 16);
    }
}

Ostrel::ref_ptr<Ostrel::Graphics::CFont> CKXGameApplication::GetSmallFont() const
{
    return FindFont("small_font");
}

// Null when there is no config or it is of another type.
CKXConfigFile* CKXGameApplication::GetConfigFile() const
{
    return dynamic_cast<CKXConfigFile*>(GetConfig());
}

CKXPlayerProfile* CKXGameApplication::GetCurrentProfile() const
{
    const CPlayerProfiles* profiles = GetProfiles();
    return profiles != nullptr ? dynamic_cast<CKXPlayerProfile*>(profiles->GetCurrentProfile()) : nullptr;
}

Ostrel::CString CKXGameApplication::GetLanguage()
{
    // Looks the language up on first need and keeps it. Without a locale manager the result stays
    // empty, and the next call tries again.
    if (m_language.IsEmpty()) {
        if (const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager()) {
            m_language = locales->GetActiveLanguage();
        }
    }
    return m_language;
}

Ostrel::Graphics::CGraphics& CKXGameApplication::GetDataGraphics()
{
    Ostrel::IFrameRenderer* renderer = GetRenderer();
    Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
    if (graphics == nullptr) {
        // The caller gets a reference, so a missing back end cannot be reported as null and is
        // thrown instead.
        throw Ostrel::CException("The resource sets need a renderer with a graphics back end");
    }
    return *graphics;
}

void CKXGameApplication::Render()
{
    // Runs before any drawing, so the engine draws this frame with the new size and offsets.
    CheckScreenSize();
    Ostrel::IFrameRenderer* renderer = GetRenderer();
    Ostrel::Graphics::CGraphics* graphics = renderer != nullptr ? renderer->GetGraphics() : nullptr;
    if (graphics == nullptr) {
        return;
    }
    // Each frame starts from the same blend function, with blending off and cull mode 0, whatever
    // the previous frame left set.
    graphics->SetBlendFunc(Ostrel::Graphics::BlendSrcAlpha, Ostrel::Graphics::BlendInvSrcAlpha);
    graphics->RequestSwitch(Ostrel::Graphics::SwitchAlphaBlend, false);
    graphics->SetCullMode(0);
    if (m_engine != nullptr) {
        m_engine->Render();
    }
    // Drawn after the engine, so the number lies on top of the screens.
    if (m_fps) {
        DrawFrameRate();
    }
}

void CKXGameApplication::DrawFrameRate()
{
    const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font = GetSmallFont();
    if (font == nullptr) {
        return;
    }
    // Not checked for null here: Render calls this only after it has found the graphics.
    Ostrel::Graphics::CGraphics& graphics = *GetRenderer()->GetGraphics();
    // Render switched blending off at the start of the frame, so it is requested again for the
    // text.
    graphics.RequestSwitch(Ostrel::Graphics::SwitchAlphaBlend, true);
    Ostrel::Graphics::CTextTool tool(graphics);
    tool.SetFont(font.get());
    tool.SetColor(0xFFFFFFFFu);
    char digits[16];
    // Pads to three places, so 60 becomes " 60" and the number keeps its width up to 999. The
    // counter advances only here, so frames without the font are not counted.
    std::snprintf(digits, sizeof(digits), "%3i", m_frameRate.CountFrame(GetClock().GetSeconds()));
    // Zero-filled, because the loop stops before the terminator and does not copy it. The digits
    // are plain ASCII, so widening each character is enough.
    char16_t text[16] = {};
    for (size_t index = 0; digits[index] != '\0'; ++index) {
        text[index] = static_cast<char16_t>(digits[index]);
    }
    tool.DrawText(0.0f, 0.0f, text, -1, 0.0f, 0.0f, 0, 0);
}
