#include "engine/app/DirectXLoader.h"

#include "engine/app/D3D8BackEnd.h"
#include "engine/foundation/Log.h"

namespace Ostrel::DirectXDrivers {

namespace {

struct SLibraryState {
    SSubstitute substitute;
    bool loaded = false;
    int32_t useCount = 0;
};

// The platform's audio output stands in for DirectSound.
bool LoadDirectSoundSubstitute()
{
    return true;
}

// Direct3D 8 and DirectSound are the program's own libraries from the start; the others wait for
// their layers.
SLibraryState g_libraries[4] = {
    {},
    {},
    {SSubstitute{.load = &LoadDirect3D8Substitute}},
    {SSubstitute{.load = &LoadDirectSoundSubstitute, .openAudio = &Platform::CAudioDevice::OpenOutput}}};

SLibraryState& State(ELibrary library)
{
    return g_libraries[static_cast<int>(library)];
}

// Loads the library when it is not loaded; false (after the line) when it cannot be.
bool Load(SLibraryState& state, const char* loadFailure, const char* entryFailure, bool detailsChannel)
{
    if (state.loaded) {
        return true;
    }
    if (state.substitute.load == nullptr) {
        if (detailsChannel) {
            LogWriteLine("%s", loadFailure);
        } else {
            LogError("%s", loadFailure);
        }
        return false;
    }
    if (!state.substitute.load()) {
        LogError("%s", entryFailure);
        return false;
    }
    state.loaded = true;
    return true;
}

void Unload(SLibraryState& state)
{
    state.loaded = false;
}

// Drops one use; at the last the object is released and the library freed.
void Done(SLibraryState& state, bool hasObject)
{
    if (state.useCount <= 0) {
        return;
    }
    if (--state.useCount > 0) {
        return;
    }
    if (hasObject && state.substitute.release != nullptr) {
        state.substitute.release();
    }
    Unload(state);
}

// A DirectInput device holds one use of DirectInput until its Shutdown; its event slots do nothing.
template <class TDriver>
class CDirectInputUse : public TDriver {
public:
    explicit CDirectInputUse(std::unique_ptr<TDriver> device) noexcept : m_device(std::move(device)) {}
    ~CDirectInputUse() override { ReleaseDevice(); }

    bool Init(const Input::CDriverParams& params) override { return m_device != nullptr && m_device->Init(params); }
    void Shutdown() override { ReleaseDevice(); }
    void Acquire() override
    {
        if (m_device != nullptr) {
            m_device->Acquire();
        }
    }
    void Unacquire() override
    {
        if (m_device != nullptr) {
            m_device->Unacquire();
        }
    }

protected:
    std::unique_ptr<TDriver> m_device;

private:
    void ReleaseDevice()
    {
        if (m_device != nullptr) {
            m_device->Shutdown();
            m_device.reset();
            DoneDirectInput();
        }
    }
};

class CKeyboardUse final : public CDirectInputUse<Input::CKeyboardDriver> {
public:
    using CDirectInputUse::CDirectInputUse;

    bool Poll(uint8_t (&keys)[256]) override { return m_device != nullptr && m_device->Poll(keys); }
    void OnKeyDown(int32_t /*code*/) override {}
    void OnKeyUp(int32_t /*code*/) override {}
};

class CMouseUse final : public CDirectInputUse<Input::CMouseDriver> {
public:
    using CDirectInputUse::CDirectInputUse;

    bool Poll(int32_t x, int32_t y, int32_t width, int32_t height, Input::SMousePoll& result) override
    {
        return m_device != nullptr && m_device->Poll(x, y, width, height, result);
    }
    void OnWheel(int32_t /*delta*/) override {}
    void OnButtonUp(int32_t /*button*/) override {}
    void OnButtonDown(int32_t /*button*/) override {}
    void OnMove(int32_t /*x*/, int32_t /*y*/) override {}
};

struct SResultName {
    uint32_t code;
    const char* name;
};

constexpr SResultName kResultNames[] = {
    {0x00000000u, "S_OK"},
    {0x00000001u, "S_FALSE"},
    {0x00000002u, "DI_POLLEDDEVICE"},
    {0x00000003u, "DI_DOWNLOADSKIPPED"},
    {0x00000004u, "DI_EFFECTRESTARTED"},
    {0x00000008u, "DI_TRUNCATED"},
    {0x0000000Bu, "DI_SETTINGSNOTSAVED"},
    {0x0000000Cu, "DI_TRUNCATEDANDRESTARTED"},
    {0x00000013u, "DI_WRITEPROTECT"},
    {0x8000000Au, "E_PENDING"},
    {0x80004001u, "DXERR_UNSUPPORTED"},
    {0x80004002u, "DXERR_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004005u, "DXERR_GENERIC"},
    {0x80040110u, "DXERR_NOAGGREGATION"},
    {0x80040154u, "DIERR_DEVICENOTREG"},
    {0x80040201u, "DIERR_DEVICEFULL"},
    {0x80040202u, "DIERR_MOREDATA"},
    {0x80040203u, "DIERR_NOTDOWNLOADED"},
    {0x80040204u, "DIERR_HASEFFECTS"},
    {0x80040205u, "DIERR_NOTEXCLUSIVEACQUIRED"},
    {0x80040206u, "DIERR_INCOMPLETEEFFECT"},
    {0x80040207u, "DIERR_NOTBUFFERED"},
    {0x80040208u, "DIERR_EFFECTPLAYING"},
    {0x80040209u, "DIERR_UNPLUGGED"},
    {0x8004020Au, "DIERR_REPORTFULL"},
    {0x8004020Bu, "DIERR_MAPFILEFAIL"},
    {0x80070002u, "DIERR_NOTFOUND"},
    {0x80070005u, "E_ACCESSDENIED"},
    {0x80070006u, "E_HANDLE"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x8007000Eu, "DXERR_OUTOFMEMORY"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x80070057u, "DXERR_INVALIDPARAM"},
    {0x80070077u, "DIERR_BADDRIVERVER"},
    {0x800700AAu, "DIERR_ACQUIRED"},
    {0x8007047Eu, "DIERR_OLDDIRECTINPUTVERSION"},
    {0x80070481u, "DIERR_BETADIRECTINPUTVERSION"},
    {0x800704DFu, "DIERR_ALREADYINITIALIZED"},
    {0x8878000Au, "DSERR_ALLOCATED"},
    {0x8878001Eu, "DSERR_CONTROLUNAVAIL"},
    {0x88780032u, "DSERR_INVALIDCALL"},
    {0x88780046u, "DSERR_PRIOLEVELNEEDED"},
    {0x88780064u, "DSERR_BADFORMAT"},
    {0x88780078u, "DSERR_NODRIVER"},
    {0x88780082u, "DSERR_ALREADYINITIALIZED"},
    {0x88780096u, "DSERR_BUFFERLOST"},
    {0x887800A0u, "DSERR_OTHERAPPHASPRIO"},
    {0x887800AAu, "DSERR_UNINITIALIZED"},
    {0x887800B4u, "DSERR_BUFFERTOOSMALL"},
    {0x887800BEu, "DSERR_DS8_REQUIRED"},
    {0x887800C8u, "DSERR_SENDLOOP"},
    {0x887800D2u, "DSERR_BADSENDBUFFERGUID"},
    {0x88781161u, "DSERR_OBJECTNOTFOUND"},
};

} // namespace

void InstallSubstitute(ELibrary library, const SSubstitute& substitute)
{
    SLibraryState& state = State(library);
    if (state.useCount > 0) {
        LogError("WARNING: DirectXDrivers: a library in use keeps its substitute");
        return;
    }
    state.substitute = substitute;
    state.loaded = false;
}

int32_t GetUseCount(ELibrary library)
{
    return State(library).useCount;
}

bool InitDirectInput()
{
    SLibraryState& state = State(ELibrary::DirectInput);
    if (!Load(state, "LoadLibrary(\"dinput.dll\") : FAILED",
              "GetProcAddress(m_hDInputLib, \"DirectInputCreateA\") : FAILED", false)) {
        return false;
    }
    if (state.useCount == 0) {
        const bool created = state.substitute.create == nullptr || state.substitute.create();
        LogWriteLine("DirectInputCreate : %s", GetResultName(created ? 0x00000000u : 0x80004005u));
        if (!created) {
            return false;
        }
    }
    ++state.useCount;
    return true;
}

void DoneDirectInput()
{
    Done(State(ELibrary::DirectInput), true);
}

bool InitDirectDraw()
{
    SLibraryState& state = State(ELibrary::DirectDraw);
    if (!Load(state, "LoadLibrary(\"ddraw.dll\") : FAILED",
              "GetProcAddress(m_hDDrawLib, \"DirectDrawCreateEx\") : FAILED", false)) {
        return false;
    }
    ++state.useCount;
    return true;
}

void DoneDirectDraw()
{
    SLibraryState& state = State(ELibrary::DirectDraw);
    if (state.useCount == 1) {
        LogWriteLine("DirectXDrivers::Done");
    }
    Done(state, false);
}

bool InitDirect3D8()
{
    SLibraryState& state = State(ELibrary::Direct3D8);
    if (!Load(state, "LoadLibrary(\"d3d8.dll\") : FAILED",
              "GetProcAddress(m_hD3D8Lib, \"Direct3DCreate8\") : FAILED", false)) {
        return false;
    }
    ++state.useCount;
    return true;
}

void DoneDirect3D8()
{
    Done(State(ELibrary::Direct3D8), false);
}

bool InitDirectSound()
{
    SLibraryState& state = State(ELibrary::DirectSound);
    if (!Load(state, "LoadLibrary(\"dsound.dll\") : FAILED",
              "GetProcAddress(m_hDSoundLib, \"DirectSoundCreate\") : FAILED", true)) {
        return false;
    }
    if (state.useCount == 0) {
        const bool created = state.substitute.create == nullptr || state.substitute.create();
        LogWriteLine("DirectSoundCreate: %s", GetResultName(created ? 0x00000000u : 0x88780078u));
        if (!created) {
            Unload(state);
            return false;
        }
    }
    ++state.useCount;
    return true;
}

void DoneDirectSound()
{
    SLibraryState& state = State(ELibrary::DirectSound);
    if (state.useCount == 1) {
        LogWriteLine("m_pDS->Release() : %d", 0);
    }
    Done(state, true);
}

std::unique_ptr<Platform::CAudioDevice> OpenDirectSoundDevice(std::string& error)
{
    if (!InitDirectSound()) {
        error = "DirectSound is not available";
        return nullptr;
    }
    const SSubstitute& substitute = State(ELibrary::DirectSound).substitute;
    std::unique_ptr<Platform::CAudioDevice> device =
        substitute.openAudio != nullptr ? substitute.openAudio(error) : nullptr;
    if (device == nullptr) {
        if (error.empty()) {
            error = "DirectSound has no output";
        }
        DoneDirectSound();
    }
    return device;
}

std::unique_ptr<Input::CKeyboardDriver> CreateDirectInputKeyboard()
{
    if (!InitDirectInput()) {
        return nullptr;
    }
    const SSubstitute& substitute = State(ELibrary::DirectInput).substitute;
    std::unique_ptr<Input::CKeyboardDriver> device =
        substitute.createKeyboard != nullptr ? substitute.createKeyboard() : nullptr;
    if (device == nullptr) {
        DoneDirectInput();
        return nullptr;
    }
    return std::make_unique<CKeyboardUse>(std::move(device));
}

std::unique_ptr<Input::CMouseDriver> CreateDirectInputMouse()
{
    if (!InitDirectInput()) {
        return nullptr;
    }
    const SSubstitute& substitute = State(ELibrary::DirectInput).substitute;
    std::unique_ptr<Input::CMouseDriver> device =
        substitute.createMouse != nullptr ? substitute.createMouse() : nullptr;
    if (device == nullptr) {
        DoneDirectInput();
        return nullptr;
    }
    return std::make_unique<CMouseUse>(std::move(device));
}

bool GetVideoMemory(uint32_t& total, uint32_t& free)
{
    total = 0xFFFFFFFFu;
    free = 0xFFFFFFFFu;
    if (!InitDirectDraw()) {
        return false;
    }
    const SSubstitute& substitute = State(ELibrary::DirectDraw).substitute;
    uint32_t reportedTotal = 0;
    uint32_t reportedFree = 0;
    const bool result = substitute.videoMemory != nullptr && substitute.videoMemory(reportedTotal, reportedFree);
    if (result) {
        total = reportedTotal;
        free = reportedFree;
        LogWriteLine("Total Video Memory (local) : %d", static_cast<int>(total));
        LogWriteLine("Free Video Memory (local) : %d", static_cast<int>(free));
    }
    DoneDirectDraw();
    return result;
}

const char* GetResultName(uint32_t code)
{
    for (const SResultName& entry : kResultNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return "Unknown HRESULT";
}

} // namespace Ostrel::DirectXDrivers
