// A click on a game button on the game's own services: the click sound comes from the common set's
// "common" part of the demo data's sample bank, played by the real sound driver over a device
// without output, and the button's command reaches its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundDriverDSound.h"
#include "engine/sound/SoundManager.h"
#include "game/app/GameWidgetServices.h"
#include "game/menu/FontRegistry.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/WidgetServices.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/SoundID.h"
#include "platform/SdlAudioDevice.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/FileSystemRoot.h"

namespace {

using Ostrel::ref_ptr;
using namespace Ostrel::Controls;

// A dialog that notes the commands it gets before handling them as the game's dialog does.
class CCommandDialog final : public CMenuDialog {
public:
    bool OnCommand(int32_t id, CBaseControl* sender) override
    {
        commands.push_back(id);
        return CMenuDialog::OnCommand(id, sender);
    }
    std::vector<int32_t> commands;
};

// The application as the common set sees it: its loading loop decodes the sounds the set chose,
// as the program's loop does (the sprite and place files, the renderer's share, stay unloaded).
class CSoundLoadingApplication final : public KXData::IDataApplication {
public:
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return bank; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override
    {
        const ref_ptr<Ostrel::Sound::CSampleManager> samples =
            Ostrel::Sound::CSoundManager::GetInstance().GetSampleManager();
        ASSERT_NE(samples, nullptr);
        const ref_ptr<Ostrel::IDelayedLoader> loader = samples->CreateDelayedLoader();
        loader->Prepare();
        for (int index = 0; index < loader->GetCount(); ++index) {
            loader->LoadItem(index);
        }
        loader->Finish();
    }

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::Sound::CSampleBank* bank = nullptr;
};

class GameWidgetSoundsTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
        m_root = std::make_unique<OstrelTest::CFileSystemRoot>(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
        ASSERT_TRUE(m_root->IsSet());
        CKXLocaleManager::GetInstance().Open();
        Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound::CParams params;
        params.deviceFactory = [](std::string&) {
            return std::make_unique<Ostrel::Platform::CAudioDevice>(Ostrel::Platform::CAudioMixer::Create(44100));
        };
        ASSERT_TRUE(m_driver.Init(&params, 44100, 0));
        m_sound.SetDriver(&m_driver);
        m_sound.Init();
        m_bank.Load();
        m_application.bank = &m_bank;
        m_common = new KXData::CKXCommonData(&m_application);
        m_common->Load();
        KXData::g_CommonData = m_common.get();
        KXApp::InstallGameWidgetServices();
    }
    void TearDown() override
    {
        KXMenu::SetWidgetServices(nullptr);
        KXData::g_CommonData = nullptr;
        m_common.reset();
        // The common set's fonts draw through this test's graphics, which die with it: a later
        // game in this process must build its own.
        KXMenu::ClearFontCache();
        m_bank.StopAll();
        m_sound.ReleaseSampleManager();
        m_driver.Shutdown();
        m_sound.SetDriver(nullptr);
        CKXLocaleManager::GetInstance().Close();
    }

    std::unique_ptr<OstrelTest::CFileSystemRoot> m_root;
    CSoundLoadingApplication m_application;
    Ostrel::Sound::CSoundManager& m_sound = Ostrel::Sound::CSoundManager::GetInstance();
    Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound m_driver{&m_sound};
    Ostrel::Sound::CSampleBank m_bank;
    ref_ptr<KXData::CKXCommonData> m_common;
};

TEST_F(GameWidgetSoundsTest, AClickedButtonPlaysTheCommonClickAndItsCommandReachesTheDialog)
{
    ref_ptr<CCommandDialog> dialog(new CCommandDialog());
    dialog->Create(&manager, Root(), 100, 100, 300, 200, "", StyleVisible | StyleChild, 5);
    ref_ptr<CMenuButton> button(new CMenuButton());
    button->Create(&manager, dialog.get(), 20, 20, 80, 30, "", StyleVisible | StyleChild | StyleTabStop, 42);
    ASSERT_NE(m_common->GetSampleBank(), nullptr);
    ASSERT_FALSE(m_common->IsSoundPlaying(KXData::BUTTON_CLICK));

    // Pointer over the button, press, release: the frames a player's click makes.
    input.MoveTo(140, 135);
    Frame();
    input.SetButton(0, true);
    Frame();
    EXPECT_TRUE(m_common->IsSoundPlaying(KXData::BUTTON_CLICK)) << "the press clicks";
    EXPECT_TRUE(dialog->commands.empty()) << "no command before the release";
    input.SetButton(0, false);
    Frame();
    EXPECT_EQ(dialog->commands, (std::vector<int32_t>{42}));

    dialog->Destroy();
}

} // namespace
