/*
 * Starts the renderer, input, sound and controls from bit masks of requested services, and returns
 * masks of what was granted. ChooseGraphicsDriver installs the renderer, which the mouse set-up in
 * OnCreate consults for the display size and for cursor mapping. OnCreate handles one service
 * after another, and the order counts: the controls builder is made from the controls manager
 * created just before it. Keyboard and mouse fall back from DirectInput to callback drivers, while
 * sound and controls that fail to start just leave their bit clear.
 */
#include <string>

#include "engine/app/AppLogSection_local.h"
#include "engine/app/Application.h"
#include "engine/app/ApplicationWindowBridge.h"
#include "engine/app/ControlsService.h"
#include "engine/app/DirectXLoader.h"
#include "engine/app/GraphicsFrameRenderer.h"
#include "engine/app/InputCallbackDrivers.h"
#include "engine/app/RendererChoice.h"
#include "engine/app/StandInRenderer.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/app/ParticleFilesService.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/sound/SoundDriverStartup.h"
#include "engine/sound/SoundManager.h"
#include "platform/SdlInput.h"

namespace Ostrel {

namespace {

// Table entries may lack a factory; a single entry with one is enough, and an empty table gives
// false.
bool HasAnyBackEnd(const std::vector<CGraphicsDriverEntry>& table)
{
    for (const CGraphicsDriverEntry& entry : table) {
        if (entry.factory != nullptr) {
            return true;
        }
    }
    return false;
}

} // namespace

uint32_t CApplication::ChooseGraphicsDriver(int driverIndex, const CDisplayMode& mode, uint32_t services,
                                            uint32_t minimumVideoMemory)
{
    const std::vector<CGraphicsDriverEntry> table = MakeGraphicsDriverTable();
    if (!HasAnyBackEnd(table)) {
        LogError("WARNING: Renderer choice: no renderer back end is built yet; a plain window stands in");
        std::string error;
        std::unique_ptr<CStandInRenderer> renderer = CStandInRenderer::Create(*this, mode, error);
        if (renderer == nullptr) {
            // The exception below carries only a general text, so the detailed reason has to be
            // logged first.
            LogError("WARNING: Renderer choice: cannot open a window: %s", error.c_str());
            throw CException("Unable to init Graphics driver");
        }
        SetRenderer(std::move(renderer));
        // The stand-in window has no sprite batch, primitive batch or particle files.
        services = 0;
    } else {
        // The bridge is kept in a member because the back end is given a bare pointer to it; a
        // second call reuses the same object.
        if (m_windowBridge == nullptr) {
            m_windowBridge = std::make_unique<CApplicationWindowBridge>(*this);
        }
        SGraphicsChoiceRequest request;
        request.requestedIndex = driverIndex;
        request.mode = mode;
        request.minimumVideoMemory = minimumVideoMemory;
        request.keepAspect = IsKeepAspect();
        // The request holds only a character pointer, so this local string must live until
        // ChooseGraphicsBackEnd has returned.
        const CString caption = GetWindowTitle();
        request.caption = caption.c_str();
        SGraphicsChoice choice = ChooseGraphicsBackEnd(table, request, this, m_windowBridge.get());
        auto renderer = std::make_unique<CGraphicsFrameRenderer>(std::move(choice));
        // The batches are set up through this reference before SetRenderer, so an exception in
        // between leaves the application without a half-prepared renderer. The reference outlasts
        // the later move, which passes on ownership but does not relocate the object.
        Graphics::CGraphics& graphics = renderer->GetGraphics();
        if ((services & GRAPHICS_SPRITE_BATCH) != 0) {
            graphics.CreateQuadVertexBuffer();
            graphics.CreateSpriteQueue();
        }
        if ((services & GRAPHICS_PRIMITIVE_BATCH) != 0) {
            graphics.GetLineBatch().Init();
        }
        // Place files load their particle files through the particle manager when there is one.
        const ref_ptr<Graphics::PlaceFile::CPlaceFileManager> placeFiles = Graphics::PlaceFile::GetPlaceFileManager(graphics);
        if ((services & GRAPHICS_PARTICLE_FILES) != 0) {
            auto particleFiles = std::make_unique<CParticleFilesService>(graphics);
            // The place files get the manager while the local pointer still owns the service;
            // after the move on the next line that pointer is null.
            placeFiles->SetParticleFiles(particleFiles->GetSystem().GetManager());
            m_particleFiles = std::move(particleFiles);
        }
        SetRenderer(std::move(renderer));
    }
    // The size is read back from the installed renderer rather than taken from the requested mode,
    // so the mouse follows what the renderer reports.
    const CDisplayMode shown = GetRenderer()->GetDisplayMode();
    m_input.GetMouse().SetDisplaySize(shown.displayWidth, shown.displayHeight);
    return services & GRAPHICS_ALL;
}

std::unique_ptr<IFrameControls> CApplication::CreateControlsManager()
{
    auto controls = std::make_unique<CControlsService>(*this);
    // A service that fails Init is destroyed on return, and the null result makes OnCreate leave
    // SERVICE_CONTROLS clear.
    if (!controls->Init()) {
        return nullptr;
    }
    return controls;
}

// Collects the mask of started services, stores it in m_createdServices and returns it. Option
// bits for keyboard and mouse are copied from the request, so they tell what was asked for and not
// which driver was picked: SERVICE_KEYBOARD with SERVICE_KEYBOARD_EXCLUSIVE returns both bits even
// after a fall back to the callback driver.
uint32_t CApplication::OnCreate(uint32_t services)
{
    uint32_t created = 0;
    {
        CAppLogSection creating("Application Initialization", 1);
        Input::CDriverParams params;
        if ((services & SERVICE_KEYBOARD) != 0) {
            CAppLogSection section("Initializing Keyboard", 2);
            CreateKeyboardDriver(services, params);
            created |= services & (SERVICE_KEYBOARD | SERVICE_KEYBOARD_BY_MESSAGES | SERVICE_KEYBOARD_EXCLUSIVE);
        }
        if ((services & SERVICE_MOUSE) != 0) {
            CAppLogSection section("Initializing Mouse", 2);
            CreateMouseDriver(services, params);
            created |= services & (SERVICE_MOUSE | SERVICE_MOUSE_SYSTEM_CURSOR | SERVICE_MOUSE_BY_MESSAGES |
                                   SERVICE_MOUSE_EXCLUSIVE);
        }
        if ((services & SERVICE_TOUCH_SCREEN) != 0) {
            CAppLogSection section("Initializing Touch Screen", 2);
            auto driver = std::make_unique<Drivers::Callback::CTouchScreen>();
            driver->Init();
            m_input.GetTouchScreen().SetDriver(std::move(driver));
            created |= SERVICE_TOUCH_SCREEN;
        }
        if ((services & SERVICE_ACCELEROMETER) != 0) {
            CAppLogSection section("Initializing Accelerometer", 2);
            auto driver = std::make_unique<Drivers::CAccelerometerDriver_NoAccelerometer>();
            driver->Init();
            m_input.GetAccelerometer().SetDriver(std::move(driver));
            created |= SERVICE_ACCELEROMETER;
        }
        if ((services & SERVICE_SOUND) != 0) {
            CAppLogSection section("Initializing Sound", 2);
            // Failed sound does not stop the start by itself; the bit stays clear and the
            // remaining services are still created.
            if (CreateSound()) {
                created |= SERVICE_SOUND;
            }
        }
        if ((services & SERVICE_NETWORK) != 0) {
            CAppLogSection section("Initializing Internet", 2);
            m_networkPlaceholder = std::make_unique<SNetworkPlaceholder>();
            created |= SERVICE_NETWORK;
        }
        if ((services & SERVICE_CONTROLS) != 0) {
            CAppLogSection section("Initializing Controls", 2);
            m_controls = CreateControlsManager();
            if (m_controls != nullptr) {
                created |= SERVICE_CONTROLS;
            }
        }
        if ((services & SERVICE_CONTROLS_BUILDER) != 0) {
            CAppLogSection section("Initializing Controls Builder", 2);
            // The builder works on an existing controls manager. If controls were not requested or
            // failed to start, and none exists from before, no builder is made and its bit stays
            // clear.
            if (m_controls != nullptr) {
                m_controlsBuilder = CreateControlsBuilder(*m_controls);
            }
            if (m_controlsBuilder != nullptr) {
                created |= SERVICE_CONTROLS_BUILDER;
            }
        }
        // These bits need no work here and are echoed back, so that the caller finds them among
        // the created services.
        created |= services & SERVICE_PASSED_THROUGH;
    }
    // The check comes before the mask is stored, so a refused start leaves m_createdServices as it
    // was.
    if (!CanCompleteCreate()) {
        throw CException("Application::OnCreate() : FAILED");
    }
    m_createdServices = created;
    return created;
}

// Tries DirectInput first unless input by messages was requested. When no driver can be made or
// its Init fails, control drops to the callback driver, so the keyboard ends up with a driver on
// either path.
void CApplication::CreateKeyboardDriver(uint32_t services, Input::CDriverParams& params)
{
    if ((services & SERVICE_KEYBOARD_BY_MESSAGES) == 0) {
        params.exclusive = (services & SERVICE_KEYBOARD_EXCLUSIVE) != 0;
        std::unique_ptr<Input::CKeyboardDriver> driver = DirectXDrivers::CreateDirectInputKeyboard();
        if (driver != nullptr && driver->Init(params)) {
            m_input.GetKeyboard().SetDriver(std::move(driver));
            return;
        }
    }
    auto driver = std::make_unique<Drivers::Callback::CKeyboard>();
    driver->Init(params);
    m_input.GetKeyboard().SetDriver(std::move(driver));
}

void CApplication::CreateMouseDriver(uint32_t services, Input::CDriverParams& params)
{
    CMouseState& mouse = m_input.GetMouse();
    if (IFrameRenderer* renderer = GetRenderer()) {
        const CDisplayMode mode = renderer->GetDisplayMode();
        mouse.SetDisplaySize(mode.displayWidth, mode.displayHeight);
    }
    // Clamping is turned off when the system cursor is requested.
    mouse.SetClamp((services & SERVICE_MOUSE_SYSTEM_CURSOR) == 0);
    if ((services & SERVICE_MOUSE_BY_MESSAGES) == 0) {
        params.exclusive = (services & SERVICE_MOUSE_EXCLUSIVE) != 0;
        std::unique_ptr<Input::CMouseDriver> driver = DirectXDrivers::CreateDirectInputMouse();
        if (driver != nullptr && driver->Init(params)) {
            mouse.SetDriver(std::move(driver));
            return;
        }
    }
    // Gives the callback driver the cursor in game coordinates. The renderer is looked up at each
    // call instead of being captured, so a renderer installed later is used as well. Without a
    // CGraphicsFrameRenderer the client position passes through unchanged: (100, 50) stays (100,
    // 50). On false, x and y are left untouched.
    params.cursorPosition = [this](int32_t& x, int32_t& y) {
        int32_t clientX = 0;
        int32_t clientY = 0;
        if (!Platform::GetCursorClientPosition(clientX, clientY)) {
            return false;
        }
        if (auto* renderer = dynamic_cast<CGraphicsFrameRenderer*>(GetRenderer())) {
            renderer->GetGraphics().ClientToGame(clientX, clientY, x, y);
        } else {
            x = clientX;
            y = clientY;
        }
        return true;
    };
    auto driver = std::make_unique<Drivers::Callback::CMouseDriverCallback>(mouse);
    driver->Init(params);
    mouse.SetDriver(std::move(driver));
}

std::unique_ptr<Sound::CSoundDriver> CApplication::StartSoundDriver(Sound::CSoundManager& soundManager)
{
    // The audio output is DirectSound's object, reached through the DirectX loader as the
    // renderer reaches Direct3D 8; the driver gives its use back when it closes the output.
    Sound::SoundDriver_DSound::CSoundDriver_DSound::CParams params;
    params.deviceFactory = &DirectXDrivers::OpenDirectSoundDevice;
    params.deviceClosed = &DirectXDrivers::DoneDirectSound;
    return Sound::StartSoundDriver(soundManager, params);
}

// Returns true only when both the driver and the sound manager have started; on false OnCreate
// leaves SERVICE_SOUND clear.
bool CApplication::CreateSound()
{
    LogWriteLine("Initializing Sound ...");
    Sound::CSoundManager& soundManager = Sound::CSoundManager::GetInstance();
    std::unique_ptr<Sound::CSoundDriver> driver = StartSoundDriver(soundManager);
    if (driver == nullptr) {
        return false;
    }
    // The manager is given a bare pointer and the application takes ownership. This line must come
    // before the move, after which driver is null.
    soundManager.SetDriver(driver.get());
    SetSoundDriver(std::move(driver));
    if (soundManager.Init()) {
        return true;
    }
    // By now both the manager and the application have been handed the driver, so returning false
    // alone would leave them holding it.
    ReleaseSound();
    return false;
}

} // namespace Ostrel
