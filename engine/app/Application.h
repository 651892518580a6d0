#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "engine/app/AppServices.h"
#include "engine/app/FrameRenderer.h"
#include "engine/app/Input.h"
#include "engine/app/RendererChoice.h"
#include "engine/app/StartupTypes.h"
#include "engine/foundation/Clock.h"
#include "engine/foundation/DisplayMode.h"
#include "engine/foundation/Settings.h"
#include "engine/foundation/String.h"
#include "engine/foundation/XmlNode.h"
#include "engine/graphics/GraphicsServices.h"
#include "platform/SingleInstance.h"

namespace Ostrel {

namespace Sound {
class CSoundDriver;
class CSoundManager;
} // namespace Sound

class CApplicationWindowBridge;

// The base of every application: its names and folders, the log's place, the single-instance
// lock, the services it owns, pause and activation bookkeeping, and the guard that turns any
// exception escaping start-up, the loop or shutdown into the "Fatal Error" box and exit code 1.
class CApplication : public Graphics::IGraphicsApplication, public ISettingsFileTarget {
public:
    // What the renderer choice makes besides the renderer.
    static constexpr uint32_t GRAPHICS_PARTICLE_FILES = 0x1;
    static constexpr uint32_t GRAPHICS_SPRITE_BATCH = 0x2;
    static constexpr uint32_t GRAPHICS_PRIMITIVE_BATCH = 0x4;
    static constexpr uint32_t GRAPHICS_ALL = GRAPHICS_PARTICLE_FILES | GRAPHICS_SPRITE_BATCH | GRAPHICS_PRIMITIVE_BATCH;

    // The services that OnCreate makes by mask.
    static constexpr uint32_t SERVICE_MOUSE = 0x1;
    static constexpr uint32_t SERVICE_KEYBOARD = 0x2;
    static constexpr uint32_t SERVICE_SOUND = 0x8;
    static constexpr uint32_t SERVICE_CONTROLS = 0x20;
    static constexpr uint32_t SERVICE_CONTROLS_BUILDER = 0x40;
    static constexpr uint32_t SERVICE_MOUSE_SYSTEM_CURSOR = 0x80;
    static constexpr uint32_t SERVICE_NETWORK = 0x100;
    static constexpr uint32_t SERVICE_KEYBOARD_BY_MESSAGES = 0x200;
    static constexpr uint32_t SERVICE_MOUSE_BY_MESSAGES = 0x400;
    static constexpr uint32_t SERVICE_KEYBOARD_EXCLUSIVE = 0x800;
    static constexpr uint32_t SERVICE_MOUSE_EXCLUSIVE = 0x1000;
    static constexpr uint32_t SERVICE_ACCELEROMETER = 0x4000;
    static constexpr uint32_t SERVICE_TOUCH_SCREEN = 0x8000;
    static constexpr uint32_t SERVICE_PASSED_THROUGH = 0x10000;

    static constexpr const char* FATAL_ERROR_CAPTION = "Fatal Error";
    static constexpr const char* UNHANDLED_EXCEPTION_TEXT = "UNHANDLED EXCEPTION FOUND";

    CApplication();
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The program file's base name, without folder and extension; "GameApp" when unknown.
    virtual CString GetAppFileName() const;

    // Start-up, the loop and shutdown; Run calls each under the guard.
    virtual void Create() = 0;
    virtual void Execute() = 0;
    virtual void Destroy() = 0;

    // The start-up registration lists that Run runs first in its guarded start: the engine's. An
    // application with classes of its own returns these with its list appended.
    virtual std::vector<StartupRegistrationList> GetStartupRegistrations() const;

    // Called once by the entry point, before the single-instance check.
    virtual void OnFirstRun() {}
    // False makes Run return at once.
    virtual bool CanRun() { return true; }
    // Takes the single-instance lock; true when another instance holds it.
    virtual bool CheckSingleInstance();
    // Another instance runs and this start ends: one line saying so on standard error and in the
    // log file that instance writes.
    void ReportAlreadyRunning();
    // The three guarded stages: start, main loop, finish. Ends the process with exit code 1 after
    // a fatal error; true after a normal run.
    virtual bool Run();

    // One frame of the loop.
    virtual void Tick() {}
    // The renderer's callbacks (texture formats, loading frames, sprite files reloaded, the back
    // end's creation and destruction, the full-screen size search) are IGraphicsApplication's.
    int GetOrientation() const override { return m_orientation; }
    // Quarter turns of the screen, kept within 0 to 3.
    void SetOrientation(int orientation) noexcept { m_orientation = orientation & 3; }

    // The GUI controls manager on the renderer and its builder on it, which the controls library
    // makes for an application that links it; null when they cannot be made. Start-up asks for
    // them only when the application offers them.
    virtual bool OffersControls() const { return true; }
    virtual bool OffersControlsBuilder() const { return true; }
    virtual std::unique_ptr<IFrameControls> CreateControlsManager();
    // A builder on the controls' manager, with neither locale manager nor modifier.
    virtual std::unique_ptr<IControlsBuilder> CreateControlsBuilder(IFrameControls& controls);

    // Asked at the end of the service creation; false fails start-up.
    virtual bool CanCompleteCreate() { return true; }
    // First step of shutdown, only when the game is released normally.
    virtual void OnDestroy() {}

    // Activation changes of the window, and pauses (deactivation, window menus, moving or sizing).
    virtual void OnActivate(bool active);
    // The window was minimised, restored, or came to or left the front: the sound driver's fades
    // and the sample bank's tick stand still unless it is in front and not minimised.
    void OnWindowState(bool minimised, bool foreground);
    virtual void Pause(bool entering);
    virtual void OnMouseEnter() {}
    // A live mouse-capture holder of the controls loses the capture, cancelled.
    virtual void OnMouseLeave();
    virtual void RequestToggleFullscreen() {}

    // The window's input: engine key codes (-1 for a key without one), characters, wheel deltas
    // (120 a notch), buttons (0 left, 1 right, 2 middle) and game coordinates. Each does nothing
    // for a device without a driver; key downs, key ups and characters also enter the key queue.
    virtual void OnKeyDown(int32_t code) { m_input.OnKeyDown(code); }
    virtual void OnKeyUp(int32_t code) { m_input.OnKeyUp(code); }
    virtual void OnChar(char16_t character) { m_input.OnChar(character); }
    virtual void OnMouseWheel(int32_t delta) { m_input.OnMouseWheel(delta); }
    virtual void OnMouseButtonDown(int32_t button) { m_input.OnMouseButtonDown(button); }
    virtual void OnMouseButtonUp(int32_t button) { m_input.OnMouseButtonUp(button); }
    virtual void OnMouseMove(int32_t x, int32_t y) { m_input.OnMouseMove(x, y); }
    CInputManager& GetInput() noexcept { return m_input; }

    // The clipboard of the game window: Unicode text in and out.
    void SetClipboardText(const CStringBaseW& text);
    CStringBaseW GetClipboardText() const;
    // The file managers' contents, video memory and device objects in the log.
    virtual void ReportUsedResources();
    uint64_t GetAvailablePhysicalMemory() const noexcept { return m_availablePhysicalMemory; }
    // The system enters suspend mode.
    virtual void OnSuspend() {}

    virtual CString GetProfileFileName() const { return {}; }
    virtual CString GetSettingsFileName() const { return "settings.xml"; }

    // The settings file's side of the application.
    void SetDebug(bool debug) override { m_debug = debug; }
    void SetPackFile(bool packFile) override { m_packFile = packFile; }
    void SetUsePerMachineFolder(bool usePerMachineFolder) override { m_usePerMachineFolder = usePerMachineFolder; }
    // The per-user data folder (maker, then product, each created private to the user) when the
    // per-machine flag is on, else the current folder; the log path follows it.
    void ResolveDataFolder() override;
    bool IsLoggingOn() const override { return m_loggingOn; }
    void ReopenLog() override;
    void ReadSettings(CSettingsRecord& /*record*/, const CXMLNode& /*root*/) override {}

    // The window layer's pump calls this first: the activation edges end, the sounds pause when a
    // pause began since the last pump, and the pause edges end.
    void BeginMessagePump();

    // The application name with every ":" replaced by " -".
    CString GetProductFolderName() const;

    void SetApplicationName(const CString& name) { m_applicationName = name; }
    const CString& GetApplicationName() const noexcept { return m_applicationName; }
    void SetMakerName(const CString& name) { m_makerName = name; }
    void SetWindowTitle(const CString& title) { m_windowTitle = title; }
    // The window title, else the application name.
    CString GetWindowTitle() const;
    void SetLogNameSuffix(const CString& suffix) { m_logNameSuffix = suffix; }
    void SetLoggingOn(bool loggingOn) noexcept { m_loggingOn = loggingOn; }
    void SetLogAppend(bool append) noexcept { m_logAppend = append; }
    void SetKeepAspect(bool keepAspect) noexcept { m_keepAspect = keepAspect; }
    void SetRunInBackground(bool runInBackground) noexcept { m_runInBackground = runInBackground; }
    void SetCommandLine(const CString& commandLine) { m_commandLine = commandLine; }

    bool IsDebug() const noexcept { return m_debug; }
    bool IsPackFile() const noexcept { return m_packFile; }
    bool IsKeepAspect() const noexcept { return m_keepAspect; }
    bool IsUsePerMachineFolder() const noexcept { return m_usePerMachineFolder; }
    bool IsActive() const noexcept { return m_active; }
    // Whether the system cursor is asked for over the window.
    bool IsSystemCursorShown() const noexcept { return m_systemCursorShown == 1; }
    bool IsPaused() const noexcept { return m_pauseCount > 0; }
    int GetPauseCount() const noexcept { return m_pauseCount; }
    bool HasActivatedEdge() const noexcept { return m_activatedEdge; }
    bool HasDeactivatedEdge() const noexcept { return m_deactivatedEdge; }
    bool HasPauseEnteredEdge() const noexcept { return m_pauseEnteredEdge; }
    bool HasPauseLeftEdge() const noexcept { return m_pauseLeftEdge; }
    bool IsRunInBackground() const noexcept { return m_runInBackground; }
    // Ends with "/" when resolved; empty means the current folder.
    const CString& GetPerMachineFolder() const noexcept { return m_perMachineFolder; }
    const CString& GetLogPath() const noexcept { return m_logPath; }
    const CString& GetErrorText() const noexcept { return m_errorText; }
    uint32_t GetCreatedServices() const noexcept { return m_createdServices; }

    CSystemClock& GetClock() const noexcept { return *m_clock; }
    IFrameRenderer* GetRenderer() const noexcept { return m_renderer.get(); }
    IFrameControls* GetControls() const noexcept { return m_controls.get(); }
    // Null until the service start-up made it, or when the application offers none.
    Controls::CControlsBuilder* GetControlsBuilder() const
    {
        return m_controlsBuilder != nullptr ? m_controlsBuilder->GetBuilder() : nullptr;
    }
    Sound::CSoundDriver* GetSoundDriver() const noexcept { return m_soundDriver.get(); }

protected:
    // Runs the operation; an escaping exception is logged ("EXCEPTION FOUND: %s", or "UNHANDLED
    // EXCEPTION FOUND") and kept as the error text. True when one was caught.
    bool Guard(const std::function<void()>& operation);
    // Shows "Fatal Error" with the error text and ends the process at once with exit code 1;
    // nothing without an error text.
    void FatalError();
    // Releases the services in order; `callGameRelease` runs OnDestroy first.
    void Shutdown(bool callGameRelease);

    // Reads the settings file named by GetSettingsFileName into the record and the application.
    void ReadSettingsFile(CSettingsRecord& record);

    // Chooses and creates the renderer (the setting's driver, or the automatic choice) and the
    // graphics services asked for; returns those made.
    uint32_t ChooseGraphicsDriver(int driverIndex, const CDisplayMode& mode, uint32_t services,
                                  uint32_t minimumVideoMemory);
    // Creates the input, sound and controls services of the mask; returns those made.
    uint32_t OnCreate(uint32_t services);
    // The system report in the log.
    void ReportSystem();
    // The audio driver through the DirectX loader, else the silent driver; null when neither starts.
    virtual std::unique_ptr<Sound::CSoundDriver> StartSoundDriver(Sound::CSoundManager& soundManager);

    // A clock of the test's own, in place of the engine clock.
    void SetClock(CSystemClock& clock) noexcept { m_clock = &clock; }
    void SetRenderer(std::unique_ptr<IFrameRenderer> renderer);
    // The test hook for the renderer driver table: rows of the test's own in place of the
    // program's, for the settings' driver names and the renderer choice. They must outlive the
    // application.
    void UseGraphicsDriverTable(std::span<const CGraphicsDriverEntry> rows) noexcept { m_graphicsDrivers = rows; }
    void SetControls(std::unique_ptr<IFrameControls> controls) { m_controls = std::move(controls); }
    void SetSoundDriver(std::unique_ptr<Sound::CSoundDriver> driver);

    // Shows or hides the system cursor over the window, only when that changes.
    void SetSystemCursorShown(bool shown);

    // The renderer's pump; the answer is latched, so a quit seen while loading or waiting for the
    // frame cap still ends the loop afterwards.
    bool ProcessMessages(bool wait);

private:
    void RecordError(const char* text);
    void ShutdownAfterFailure();
    void ReleaseSound();
    // The DirectInput driver when asked for and available, else the window-message driver.
    void CreateKeyboardDriver(uint32_t services, Input::CDriverParams& params);
    void CreateMouseDriver(uint32_t services, Input::CDriverParams& params);
    // The audio driver, else the silent one, and the sample manager; false when either fails.
    bool CreateSound();

    CSystemClock* m_clock;
    std::span<const CGraphicsDriverEntry> m_graphicsDrivers = GetGraphicsDriverTable();
    int m_orientation = 0;
    CString m_applicationName = "Ostrel Game Engine";
    CString m_logNameSuffix;
    CString m_makerName = "Tolvenna";
    CString m_windowTitle;
    bool m_loggingOn = true;
    bool m_logAppend = false;
    bool m_usePerMachineFolder = false;
    bool m_active = false;
    bool m_debug = false;
    bool m_packFile = false;
    bool m_activatedEdge = false;
    bool m_deactivatedEdge = false;
    bool m_keepAspect = true;
    int m_pauseCount = 1;
    bool m_pauseEnteredEdge = false;
    bool m_pauseLeftEdge = false;
    // -1 until the renderer was first told.
    int m_systemCursorShown = -1;
    CString m_perMachineFolder;
    bool m_runInBackground = false;
    bool m_pauseStarted = false;
    int64_t m_pauseStart = 0;
    uint32_t m_createdServices = 0;
    Platform::CSingleInstanceLock m_singleInstanceLock;
    CString m_errorText;
    CString m_logPath;
    bool m_quitRequested = false;
    CString m_commandLine;
    // All bits set until the system report reads it.
    uint64_t m_availablePhysicalMemory = UINT64_MAX;

    // The renderer reaches both while it lives: they go after it.
    CInputManager m_input;
    std::unique_ptr<CApplicationWindowBridge> m_windowBridge;

    // Stands for the network service of the service mask, which carries no behaviour.
    struct SNetworkPlaceholder {
        uint8_t unused = 0;
    };
    std::unique_ptr<SNetworkPlaceholder> m_networkPlaceholder;
    std::unique_ptr<IControlsBuilder> m_controlsBuilder;
    std::unique_ptr<IFrameControls> m_controls;
    std::unique_ptr<IParticleFiles> m_particleFiles;
    std::unique_ptr<Sound::CSoundDriver> m_soundDriver;
    std::unique_ptr<IFrameRenderer> m_renderer;
};

} // namespace Ostrel
