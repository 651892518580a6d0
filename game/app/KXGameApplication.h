#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/StdApplication.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"
#include "game/app/FrameRateCounter.h"
#include "game/app/KXConfig.h"
#include "game/world/level/KXData.h"

// The window size as last handled and the place of the 1024 x 765 design canvas in it.
extern int ScreenWidth;
extern int ScreenHeight;
extern int CanvasOffsetX;
extern int CanvasOffsetY;

class CKXEngine;
class CKXGameApplication;
class CPartLoading;
// The one game application, set by Create.
extern CKXGameApplication* g_Application;

// The game's application object on the engine's standard application: it names the game's
// files, loads the texts and the language pack, owns the survey log, applies the player
// profile's options and draws the frame-rate text.
class CKXGameApplication : public Ostrel::CStdApplication, public KXData::IDataApplication {
public:
    static constexpr int32_t CANVAS_MIN_WIDTH = 1024;
    static constexpr int32_t CANVAS_MIN_HEIGHT = 765;
    static constexpr int32_t CANVAS_MAX_WIDTH = 1366;
    static constexpr int32_t CANVAS_MAX_HEIGHT = 800;
    // The game's element of Settings.xml, with the boolean attributes `keys` and `fps`.
    static constexpr const char* SETTINGS_ELEMENT = "game";
    // A language code becomes part of a file name: only these characters, 1 to 16 of them.
    static constexpr int MAX_LANGUAGE_LENGTH = 16;

    // The application with the game's names, display modes, canvas, rate and flags, stored in
    // g_Application. T is the game's class or a test's subclass of it.
    template <typename T = CKXGameApplication>
    static std::unique_ptr<T> Create()
    {
        auto application = std::make_unique<T>();
        application->ApplyGameDefaults();
        g_Application = application.get();
        return application;
    }

    CKXGameApplication();
    ~CKXGameApplication() override;

    std::vector<Ostrel::StartupRegistrationList> GetStartupRegistrations() const override;

    void ReportUsedResources() override;
    // The screens get the mouse's leaving and coming back.
    void OnMouseLeave() override;
    void OnMouseEnter() override;
    // The game's element first (see SETTINGS_ELEMENT), then the engine's settings.
    void ReadSettings(Ostrel::CSettingsRecord& record, const Ostrel::CXMLNode& root) override;
    Ostrel::CString GetProfileFileName() const override { return "profiles.cfg"; }
    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }
    Ostrel::CString GetDataFolderName() const override { return "data"; }
    Ostrel::CString GetPackFileName() const override { return "data.dat"; }
    // Saves the profiles, then every active part hears of it. SDL reports no system suspend, so nothing calls this yet.
    void OnSuspend() override;
    // Creates the survey log, then loads the store; a fresh store gets the software cursor, 32-bit
    // colour and one profile with an empty name.
    void LoadProfiles() override;
    Ostrel::ref_ptr<Ostrel::CStdGameConfigFile> CreateConfigFile() override;
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreatePlayerProfile() override;
    // The level's save-file hash: one save per profile name.
    Ostrel::CStdGamePlayerProfiles::SaveNameHash GetSaveNameHash() const override;
    void OnGameInit() override;
    void OnGameShutdown() override;
    void Update(double time, double step) override;
    // Full screen needs a desktop larger than the canvas minimum; a window the desktop cannot hold
    // shrinks to the canvas minimum.
    bool IsDisplayModeValid(Ostrel::CDisplayMode& mode) override;
    void Render() override;
    // The loading screen's hooks; nothing without the engine's loading part.
    void SetLoadingProgress(float fraction, bool outsideLoadingLoop) override;
    void UpdateLoading(double time, double step) override;
    void OnLoadingBegin() override;
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override;
    // Frames are at least this long: a screen with little to draw would otherwise keep a core busy
    // drawing the same picture hundreds of times a second.
    static constexpr int64_t MIN_FRAME_MICROSECONDS = 1'000'000 / 60;

    // The frame loop, which also ends once the screens asked to quit; it sleeps away what is left
    // of a frame shorter than MIN_FRAME_MICROSECONDS.
    void MainLoop() override;

    // The screen engine; null before OnGameInit and after OnGameShutdown.
    CKXEngine* GetEngine() const noexcept { return m_engine.get(); }
    CPartLoading* GetLoadingPart() const noexcept;
    // The main loop ends at its next message pump.
    void RequestQuit() noexcept { m_quitRequested = true; }
    bool IsQuitRequested() const noexcept { return m_quitRequested; }
    // The system cursor instead of a drawn one.
    bool IsHardwareCursor() const noexcept { return m_hardwareCursor; }
    void SetHardwareCursor(bool hardware) noexcept { m_hardwareCursor = hardware; }
    // The kind of system cursor to show; a change shows at once while the system cursor is on.
    void SetSystemCursorKind(int kind);
    int GetSystemCursorKind() const noexcept { return m_systemCursorKind; }
    // The renderer shows the system cursor, of the kind asked for, exactly when the flag is set.
    void UpdateCursor();

    // The same rules as IsDisplayModeValid for the given desktop size and current full-screen state.
    static bool CheckDisplayMode(bool currentFullscreen, int32_t desktopWidth, int32_t desktopHeight,
                                 Ostrel::CDisplayMode& mode);
    // Letters, digits, '_' and '-', 1 to MAX_LANGUAGE_LENGTH characters.
    static bool IsValidLanguageCode(const Ostrel::CString& language);
    // "data.dat" with the lower-case language: "data.en.dat" for EN.
    static Ostrel::CString MakeLanguagePackName(const Ostrel::CString& packFileName, const Ostrel::CString& language);

    void OnScreenSizeChanged(int32_t width, int32_t height);
    void CheckScreenSize();
    // The profile's volumes to the sound categories, and the store's display choice to the
    // renderer; the store keeps the new display flags only once the renderer has changed mode.
    void ApplyProfileOptions(Ostrel::CStdGamePlayerProfile* profile);
    // The first test of IsDisplayModeValid alone.
    bool IsCanvasSupported();

    // "small_font", counted, or null.
    Ostrel::ref_ptr<Ostrel::Graphics::CFont> GetSmallFont() const;
    CKXConfigFile* GetConfigFile() const;
    CKXPlayerProfile* GetCurrentProfile() const;
    const Ostrel::CString& GetStoredLanguage() const noexcept { return m_language; }
    void SetLanguage(const Ostrel::CString& language) { m_language = language; }

    bool IsKeysOn() const noexcept { return m_keys; }
    bool IsFpsOn() const noexcept { return m_fps; }
    float GetTime() const noexcept { return m_time; }
    float GetStep() const noexcept { return m_step; }
    Ostrel::CLog* GetSurveyLog() const noexcept { return m_surveyLog.get(); }
    CFrameRateCounter& GetFrameRateCounter() noexcept { return m_frameRate; }

    // What the resource sets need.
    Ostrel::Graphics::CGraphics& GetDataGraphics() override;
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return GetSoundBank(); }
    // The language; when still empty, the locale's active language is copied into it first.
    Ostrel::CString GetLanguage() override;
    void RunDataLoading() override { RunDelayedLoading(true); }

protected:
    // The factory's settings: names, display modes, canvas, rate, flags and the log filter.
    void ApplyGameDefaults();

private:
    // The game's language pack beside the program, when there is one.
    void MountLanguagePack();
    void GetDesktopSize(int32_t& width, int32_t& height) const;
    void DrawFrameRate();

    std::unique_ptr<CKXEngine> m_engine;
    bool m_quitRequested = false;
    bool m_hardwareCursor = false;
    int m_systemCursorKind = 1;
    bool m_systemCursorShown = false;
    bool m_keys = false;
    bool m_fps = false;
    float m_time = 0.0f;
    float m_step = 0.0f;
    Ostrel::CString m_language;
    std::unique_ptr<Ostrel::CLog, Ostrel::CLog::SDeleter> m_surveyLog;
    CFrameRateCounter m_frameRate;
};
