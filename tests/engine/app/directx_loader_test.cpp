/*
 * The loader's result names, use counts and failure paths are exercised through its public
 * functions, with substitutes standing in for libraries where a test needs to control them. A use
 * count rises when a library or device is taken and must be back at 0 once everything is given
 * back, also after a failed attempt. Substitutes and the refused audio output are state shared by
 * the whole process, so the order of installing, using and resetting them matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "app_test_support.h"
#include "engine/app/DirectXLoader.h"

namespace {

namespace DX = Ostrel::DirectXDrivers;

// The substitute's lambdas capture nothing and count in these globals, so the test that uses them
// sets both to zero first.
int g_created = 0;
int g_released = 0;

class CFakeKeyboard final : public Ostrel::Input::CKeyboardDriver {
public:
    bool Init(const Ostrel::Input::CDriverParams& /*params*/) override { return true; }
    void Shutdown() override {}
    void Acquire() override {}
    void Unacquire() override {}
    bool Poll(uint8_t (&keys)[256]) override
    {
        // One fixed key is marked as pressed, which lets the test see that a poll through the
        // created driver really reaches this class.
        keys[0x1E] = 1;
        return true;
    }
    void OnKeyDown(int32_t /*code*/) override {}
    void OnKeyUp(int32_t /*code*/) override {}
};

TEST(DirectXLoader, ResultNames)
{
    struct SCase {
        uint32_t code;
        const char* name;
    };
    // The last entry, 5, has no name of its own and shows the fallback text.
    const SCase cases[] = {
        {0x00000000u, "S_OK"},           {0x80004001u, "DXERR_UNSUPPORTED"},  {0x80004005u, "DXERR_GENERIC"},
        {0x80040110u, "DXERR_NOAGGREGATION"}, {0x80070002u, "DIERR_NOTFOUND"}, {0x8007000Cu, "DIERR_NOTACQUIRED"},
        {0x8007001Eu, "DIERR_INPUTLOST"}, {0x80070057u, "DXERR_INVALIDPARAM"}, {0x800704DFu, "DIERR_ALREADYINITIALIZED"},
        {0x8878000Au, "DSERR_ALLOCATED"}, {0x88781161u, "DSERR_OBJECTNOTFOUND"}, {5u, "Unknown HRESULT"},
    };
    for (const SCase& test : cases) {
        EXPECT_STREQ(DX::GetResultName(test.code), test.name) << std::hex << test.code;
    }
}

TEST(DirectXLoader, MissingLibrariesFailWithTheirLines)
{
    OstrelTest::CScratchFolder folder;
    // Declared outside the block because the log's text has to outlive the capture that is closed
    // with it.
    std::string text;
    {
        OstrelTest::CLogCapture log(folder);
        EXPECT_FALSE(DX::InitDirectInput());
        // Direct3D 8 and DirectSound are the program's own libraries: they are always there.
        EXPECT_TRUE(DX::InitDirect3D8());
        DX::DoneDirect3D8();
        EXPECT_TRUE(DX::InitDirectSound());
        DX::DoneDirectSound();
        EXPECT_EQ(DX::CreateDirectInputKeyboard(), nullptr);
        uint32_t total = 0;
        uint32_t free = 0;
        EXPECT_FALSE(DX::GetVideoMemory(total, free));
        // On failure both outputs are overwritten with the highest 32-bit value; they do not keep
        // the 0 they came in with.
        EXPECT_EQ(total, 0xFFFFFFFFu);
        EXPECT_EQ(free, 0xFFFFFFFFu);
        text = log.Text();
    }
    for (const char* line : {"LoadLibrary(\"dinput.dll\") : FAILED", "LoadLibrary(\"ddraw.dll\") : FAILED"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("LoadLibrary(\"d3d8.dll\") : FAILED"), std::string::npos);
    EXPECT_EQ(text.find("LoadLibrary(\"dsound.dll\") : FAILED"), std::string::npos);
    // A failed start must not leave a use behind, and the Direct3D 8 start above was paired with
    // its Done call.
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectInput), 0);
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::Direct3D8), 0);
}

TEST(DirectXLoader, TheSoundOutputHoldsOneUseOfDirectSound)
{
    std::string error;
    {
        std::unique_ptr<Ostrel::Platform::CAudioDevice> device = DX::OpenDirectSoundDevice(error);
        ASSERT_NE(device, nullptr) << error;
        EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectSound), 1);
    }
    // Called once the device is gone, since the count stays at 1 while the device is open.
    DX::DoneDirectSound();
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectSound), 0);

    // Without the library, or without an output, nothing stays in use.
    DX::InstallSubstitute(DX::ELibrary::DirectSound, DX::SSubstitute{});
    EXPECT_EQ(DX::OpenDirectSoundDevice(error), nullptr);
    EXPECT_FALSE(error.empty());
    DX::SSubstitute substitute;
    // The library now loads and the refusal comes from the output, so this reaches a later failure
    // than the empty substitute did.
    substitute.load = [] { return true; };
    substitute.openAudio = &Ostrel::Platform::CAudioDevice::OpenOutput;
    DX::InstallSubstitute(DX::ELibrary::DirectSound, substitute);
    Ostrel::Platform::SetAudioOutputRefused(true);
    // Cleared so that the next check cannot pass on the text left by the previous failure.
    error.clear();
    EXPECT_EQ(DX::OpenDirectSoundDevice(error), nullptr);
    EXPECT_FALSE(error.empty());
    // The refusal is a global setting and would otherwise carry over into later tests.
    Ostrel::Platform::SetAudioOutputRefused(false);
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectSound), 0);
}

TEST(DirectXLoader, TwoInputDriversShareOneObject)
{
    g_created = 0;
    g_released = 0;
    DX::SSubstitute substitute;
    substitute.load = [] { return true; };
    substitute.create = [] {
        ++g_created;
        return true;
    };
    substitute.release = [] { ++g_released; };
    substitute.createKeyboard = []() -> std::unique_ptr<Ostrel::Input::CKeyboardDriver> {
        return std::make_unique<CFakeKeyboard>();
    };
    DX::InstallSubstitute(DX::ELibrary::DirectInput, substitute);

    std::unique_ptr<Ostrel::Input::CKeyboardDriver> first = DX::CreateDirectInputKeyboard();
    std::unique_ptr<Ostrel::Input::CKeyboardDriver> second = DX::CreateDirectInputKeyboard();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second keyboard finds the object already made: two uses, one create.
    EXPECT_EQ(g_created, 1);
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectInput), 2);
    uint8_t keys[256] = {};
    EXPECT_TRUE(first->Poll(keys));
    EXPECT_EQ(keys[0x1E], 1);

    // Giving back the first use takes the count from 2 to 1, so the shared object stays.
    // Destroying the second driver takes it to 0 and releases the object, without a Shutdown call
    // of its own.
    first->Shutdown();
    EXPECT_EQ(g_released, 0);
    second.reset();
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectInput), 0);
    // A device without a substitute mouse gives its use back.
    EXPECT_EQ(DX::CreateDirectInputMouse(), nullptr);
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::DirectInput), 0);
    // Compares the two counters rather than fixed numbers: whatever the mouse attempt created must
    // have been released as well.
    EXPECT_EQ(g_released, g_created);
    // An empty substitute replaces the counting one, so later tests do not get the fake keyboard.
    DX::InstallSubstitute(DX::ELibrary::DirectInput, DX::SSubstitute{});
}

} // namespace
