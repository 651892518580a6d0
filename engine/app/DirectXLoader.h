#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/InputDrivers.h"
#include "platform/SdlAudioDevice.h"

// The run-time loading of the platform's input, display, 3-D and sound libraries. Here each library
// is the program's own substitute, installed by the layer that provides it; a library without a
// substitute fails to load with the log line a missing library gives, and its users fall back.
namespace Ostrel::DirectXDrivers {

enum class ELibrary { DirectInput, DirectDraw, Direct3D8, DirectSound };

// A substitute library. `load` stands for loading the library and finding its entry points,
// `create` for creating its object (DirectInput and DirectSound only), `release` for releasing it.
struct SSubstitute {
    bool (*load)() = nullptr;
    bool (*create)() = nullptr;
    void (*release)() = nullptr;
    // The DirectInput devices; null when the substitute has none.
    std::unique_ptr<Input::CKeyboardDriver> (*createKeyboard)() = nullptr;
    std::unique_ptr<Input::CMouseDriver> (*createMouse)() = nullptr;
    // The DirectDraw video-memory query: total and free local video memory.
    bool (*videoMemory)(uint32_t& total, uint32_t& free) = nullptr;
    // DirectSound's output on the default device.
    std::unique_ptr<Platform::CAudioDevice> (*openAudio)(std::string& error) = nullptr;
};

// Installs (or, with an empty substitute, removes) a library's substitute. Only while the library
// has no users.
void InstallSubstitute(ELibrary library, const SSubstitute& substitute);
int32_t GetUseCount(ELibrary library);

bool InitDirectInput();
// Drops one use; the last releases the object and the library.
void DoneDirectInput();
bool InitDirectDraw();
void DoneDirectDraw();
bool InitDirect3D8();
void DoneDirect3D8();
bool InitDirectSound();
void DoneDirectSound();

// The DirectInput keyboard and mouse, holding one use of DirectInput that their Shutdown drops;
// null when DirectInput or its device is missing.
std::unique_ptr<Input::CKeyboardDriver> CreateDirectInputKeyboard();
std::unique_ptr<Input::CMouseDriver> CreateDirectInputMouse();

// DirectSound's output on the default device, holding one use of DirectSound that DoneDirectSound
// gives back when the output is closed; null, with the reason, when DirectSound or the output is
// missing.
std::unique_ptr<Platform::CAudioDevice> OpenDirectSoundDevice(std::string& error);

// Total and free local video memory; false with both 0xFFFFFFFF when it cannot be read.
bool GetVideoMemory(uint32_t& total, uint32_t& free);

// The symbolic name of a DirectX or COM result; "Unknown HRESULT" for any other code.
const char* GetResultName(uint32_t code);

} // namespace Ostrel::DirectXDrivers
