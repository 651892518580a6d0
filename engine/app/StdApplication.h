#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/DisplayModeSearch.h"
#include "engine/foundation/ObjectManager.h"
#include "engine/foundation/Profile.h"
#include "engine/foundation/ProfileStore.h"
#include "engine/foundation/RefCounted.h"
#include "engine/sound/SampleBank.h"

namespace Ostrel {

// The standard game application: reads the settings file, mounts the data, loads the
// configuration and the player profiles, builds the display mode, creates everything in order,
// runs the fixed-step frame loop with its loading loop, and tears everything down in reverse.
// The game fills in the hooks.
class CStdApplication : public CApplication {
public:
    // More due update steps than this in one tick are dropped.
    static constexpr int64_t MAX_STEPS_PER_TICK = 100;
    // Bounds that keep the step length and the frame-cap wait meaningful.
    static constexpr int32_t MAX_UPDATE_RATE = 1'000'000;
    static constexpr int32_t MAX_FRAME_CAP = 1'000'000;

    // The profile list, whose profiles the application's CreatePlayerProfile makes.
    class CPlayerProfiles final : public CStdGamePlayerProfiles {
    public:
        explicit CPlayerProfiles(CStdApplication& application) : m_application(application) {}

        std::unique_ptr<CStdGamePlayerProfile> CreateProfile() override;

    private:
        CStdApplication& m_application;
    };

    CStdApplication();
    ~CStdApplication() override;

    void Create() override;
    void Execute() override;
    void Destroy() override;
    void Tick() override;
    void DrawProgress(int total, int done) override;
    void OnSuspend() override;
    void ReadSettings(CSettingsRecord& record, const CXMLNode& root) override;
    CString GetProfileFileName() const override;

    // The frame loop: pump the messages, tick, until the window closes.
    virtual void MainLoop();
    // One rendered frame; false when the scene could not begin.
    bool RenderFrame();
    // Draws a loading frame between the items of every delayed loader.
    void RunDelayedLoading(bool updateControls);

    // Alt+Enter: the next tick switches between full screen and a window.
    void RequestToggleFullscreen() override { m_pendingFullscreenToggle = true; }

    // The renderer asks for the full-screen size of `mode`: the renderer's desktop with the
    // application's supported sizes, canvas bounds and keep-aspect flag.
    void AdjustFloatVideoModes(CDisplayMode& mode, const Graphics::CGraphics& graphics) override;

    // The configuration's display defaults: full screen, and 24 or 16 colour bits.
    virtual void GetDefaultDisplaySettings(CDisplayMode& mode);
    // May adjust the mode (a size the desktop cannot hold, say); false refuses it.
    virtual bool IsDisplayModeValid(CDisplayMode& /*mode*/) { return true; }

    // Profiles: created and loaded at start, saved on suspend and at the end.
    virtual void LoadProfiles() { LoadProfileStore(); }
    virtual void ReleaseProfiles();
    void LoadProfileStore();
    void SaveProfiles();
    virtual ref_ptr<CStdGameConfigFile> CreateConfigFile();
    virtual std::unique_ptr<CStdGamePlayerProfile> CreatePlayerProfile();
    // The hash that names a profile's save file, when the game keeps saves by profile: the
    // profile list then refuses a new name whose save another profile already uses.
    virtual CStdGamePlayerProfiles::SaveNameHash GetSaveNameHash() const { return nullptr; }

    virtual CString GetDataFolderName() const { return "data"; }
    virtual CString GetPackFileName() const;

    // The game's hooks.
    virtual void OnBeforeInit() {}
    virtual void OnGameInit() {}
    virtual void OnAfterInit() {}
    virtual void OnGameShutdown() {}
    virtual void OnBeginTick(double /*time*/, double /*elapsed*/) {}
    virtual void Update(double /*time*/, double /*step*/) {}
    virtual void OnStepEnd(double /*time*/, double /*step*/) {}
    virtual void OnEndTick(double /*time*/, double /*elapsed*/) {}
    virtual void SetupRenderStates2D();
    virtual void Render() {}
    virtual void OnAfterDraw() {}
    virtual void PollInput() { GetInput().PollInput(); }
    virtual void SetLoadingProgress(float /*fraction*/, bool /*outsideLoadingLoop*/) {}
    virtual void UpdateLoading(double /*time*/, double /*step*/) {}
    virtual void OnLoadingBegin() {}
    virtual void EnumLoadingTasks(std::vector<ref_ptr<IDelayedLoader>>& /*loaders*/) {}

    // The application's sample bank from "xml/sounds.xml", hooked into the sound driver's tick;
    // false when it exists already. The reader's exceptions leave no bank.
    bool CreateSoundBank();
    Sound::CSampleBank* GetSoundBank() const noexcept { return m_soundBank.get(); }
    // Stops and deletes the sound bank after the game's release.
    void OnDestroy() override;

    void AddDisplayMode(int32_t width, int32_t height) { AddVideoModeSize(m_supportedModes, width, height); }
    const std::vector<CVideoModeSize>& GetSupportedModes() const noexcept { return m_supportedModes; }
    void SetWindowSize(int32_t width, int32_t height) noexcept;
    int32_t GetWindowWidth() const noexcept { return m_windowWidth; }
    int32_t GetWindowHeight() const noexcept { return m_windowHeight; }
    void SetMinimumCanvas(int32_t width, int32_t height) noexcept;
    void SetMaximumCanvas(int32_t width, int32_t height) noexcept;
    void SetDepthBits(int32_t depthBits) noexcept { m_depthBits = depthBits; }
    void SetVerticalSync(bool verticalSync) noexcept { m_verticalSync = verticalSync; }
    // Kept within 1 .. MAX_UPDATE_RATE: a rate of 0 would divide by zero.
    void SetUpdateRate(int32_t updateRate) noexcept;
    int32_t GetUpdateRate() const noexcept { return m_updateRate; }
    // 0 or less: no cap. Kept at most MAX_FRAME_CAP, where the wait is already 0.
    void SetFrameCap(int32_t frameCap) noexcept;
    int32_t GetFrameCap() const noexcept { return m_frameCap; }
    void SetSoftwareCursor(bool softwareCursor) noexcept { m_softwareCursor = softwareCursor; }
    void SetMouseOption(bool mouseOption) noexcept { m_mouseOption = mouseOption; }
    void SetSaveProfilesOnRelease(bool save) noexcept { m_saveProfilesOnRelease = save; }
    void SetMinimumVideoMemory(uint32_t bytes) noexcept { m_minimumVideoMemory = bytes; }

    bool IsRunning() const noexcept { return m_running; }
    bool IsLoading() const noexcept { return m_loading; }
    bool IsLastStep() const noexcept { return m_lastStep; }
    int64_t GetLastTickTime() const noexcept { return m_lastTickTime; }
    double GetStartTimeSeconds() const noexcept { return m_startTimeSeconds; }
    CStdGameConfigFile* GetConfig() const noexcept { return m_config.get(); }
    CPlayerProfiles* GetProfiles() const noexcept { return m_profiles.get(); }
    const CString& GetProfilePath() const noexcept { return m_profilePath; }

protected:
    // The end of start-up: the loop's clock readings begin now and the tick starts running.
    void StartFrameLoop();

private:
    void MountData();
    CDisplayMode BuildDisplayMode(const CSettingsRecord& record);
    void CreateProfileObjects();
    void DeleteProfileObjects();

    void ToggleFullscreen();
    // The application's PollInput, then the controls'.
    void PollAllInput();
    // Fills the loading list: the renderer's loaders, the samples', then the game's.
    std::vector<ref_ptr<IDelayedLoader>> CollectDelayedLoaders();
    void DrawLoadingFrame(int index, int total, double time, double step, bool updateControls);

    bool m_softwareCursor = false;
    bool m_loading = false;
    int64_t m_lastTickTime = 0;
    int64_t m_carriedTime = 0;
    int64_t m_startTime = 0;
    double m_startTimeSeconds = 0.0;
    bool m_lastStep = false;
    int32_t m_windowWidth = 800;
    int32_t m_windowHeight = 600;
    int32_t m_depthBits = 0;
    std::vector<CVideoModeSize> m_supportedModes;
    int32_t m_minimumCanvasWidth = 0;
    int32_t m_minimumCanvasHeight = 0;
    int32_t m_maximumCanvasWidth = 0;
    int32_t m_maximumCanvasHeight = 0;
    bool m_verticalSync = true;
    int32_t m_updateRate = 30;
    int32_t m_frameCap = 0;
    bool m_saveProfilesOnRelease = true;
    bool m_mouseOption = false;
    bool m_pendingFullscreenToggle = false;
    uint32_t m_minimumVideoMemory = 16 * 1024 * 1024;
    std::unique_ptr<CPlayerProfiles> m_profiles;
    ref_ptr<CStdGameConfigFile> m_config;
    CString m_profilePath;
    std::unique_ptr<CProfileStore> m_profileStore;
    std::unique_ptr<Sound::CSampleBank> m_soundBank;
    bool m_renderPending = false;
    bool m_running = false;
};

} // namespace Ostrel
