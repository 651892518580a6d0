// The level's sounds on the demo data set's sound bank ("game" part) over a recording sound driver:
// object sounds once per id with the music ducked under them, the music's next track after its
// pause, positional sounds by key, ambient records playing by the loudest one, and sounds the bank
// lacks, which stay silent with one log line instead of failing the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SoundManager.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "tests/engine/sound/sound_test_doubles.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::ref_ptr;
using namespace KXData;
using OstrelTest::kDemoData;
using OstrelTest::Thrown;

class CSoundApplication final : public IDataApplication {
public:
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return bank; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::Sound::CSampleBank* bank = nullptr;
};

// The game screen's sounds and nothing else.
class CGameSoundSet final : public CKXData {
public:
    explicit CGameSoundSet(IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override { SetSampleBank("game"); }
};

class LevelSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_folder / "data/xml");
        fs::create_symlink(kDemoData / "xml/sounds.xml", m_folder / "data/xml/sounds.xml");
        for (const char* folder : {"sounds", "music"}) {
            fs::create_directory_symlink(kDemoData / folder, m_folder / "data" / folder);
        }
        m_root = std::make_unique<OstrelTest::CFileSystemRoot>(m_folder / "data");
        app.graphics.SetRecording(false);
        m_driver.Init(nullptr, 44100, 0);
        m_sound.SetDriver(&m_driver);
        m_sound.Init();
        m_bank.Load();
        app.bank = &m_bank;
        m_data = new CGameSoundSet(&app);
        m_data->Load();
        ASSERT_NE(m_data->GetSampleBank(), nullptr);
        m_level = std::make_unique<CKXLevel>(nullptr, m_data.get());
    }
    void TearDown() override
    {
        m_level.reset();
        m_data = nullptr;
        m_bank.StopAll();
        m_sound.ReleaseSampleManager();
        m_sound.SetDriver(nullptr);
    }

    // The first buffer of the effect, as the recording driver made it.
    OstrelSoundTest::CRecordingBuffer& Buffer(const char* id)
    {
        Ostrel::Sound::CSampleBank::CSampleBankFX* effect = m_data->GetSampleBank()->GetDescription().FindEntry(id);
        return *static_cast<OstrelSoundTest::CRecordingBuffer*>(effect->sample->GetImpl()->GetBuffer(0));
    }
    bool Playing(ESoundID id) { return m_data->IsSoundPlaying(id); }
    // A map point (dx, dy) from the centre of the play area.
    CGameObjectTarget FromListener(int32_t dx, int32_t dy) const
    {
        const Ostrel::Geometry::CPoint listener = m_level->GetSoundListener();
        return CGameObjectTarget(static_cast<float>(listener.x + dx), static_cast<float>(listener.y + dy));
    }

    OstrelTest::CScratchFolder m_folder;
    std::unique_ptr<OstrelTest::CFileSystemRoot> m_root;
    CSoundApplication app;
    Ostrel::Sound::CSoundManager& m_sound = Ostrel::Sound::CSoundManager::GetInstance();
    OstrelSoundTest::CRecordingDriver m_driver{&m_sound};
    Ostrel::Sound::CSampleBank m_bank;
    ref_ptr<CKXData> m_data;
    std::unique_ptr<CKXLevel> m_level;
};

TEST_F(LevelSoundsTest, TwoOwnersHearOneSoundOnceAndStoppingOneKeepsIt)
{
    const ref_ptr<Ostrel::CReferenced> first(new Ostrel::CReferenced);
    const ref_ptr<Ostrel::CReferenced> second(new Ostrel::CReferenced);
    m_level->PlayObjectSound(MONEY_ADD, first.get());
    EXPECT_TRUE(Playing(MONEY_ADD));
    // The second owner's request does not start it again: silenced here, it stays silent.
    m_data->StopSound(MONEY_ADD);
    m_level->PlayObjectSound(MONEY_ADD, second.get());
    EXPECT_FALSE(Playing(MONEY_ADD));
    m_level->PlayObjectSound(MONEY_ADD, first.get());
    EXPECT_EQ(m_level->GetObjectSoundCount(), 2u);

    m_data->PlaySound(MONEY_ADD);
    m_level->StopObjectSound(MONEY_ADD, first.get());
    EXPECT_FALSE(m_level->HasObjectSound(MONEY_ADD, first.get()));
    EXPECT_TRUE(m_level->HasObjectSound(MONEY_ADD, second.get()));
    EXPECT_TRUE(Playing(MONEY_ADD));
    m_level->StopObjectSound(MONEY_ADD, second.get());
    EXPECT_FALSE(Playing(MONEY_ADD));
    EXPECT_EQ(m_level->GetObjectSoundCount(), 0u);
}

TEST_F(LevelSoundsTest, AnOwnerThatDiedIsNotTakenForAnother)
{
    Ostrel::CReferenced* gone = nullptr;
    {
        const ref_ptr<Ostrel::CReferenced> owner(new Ostrel::CReferenced);
        gone = owner.get();
        m_level->PlayObjectSound(MONEY_ADD, owner.get());
    }
    // Whatever comes to live at that address later is not the owner of this entry.
    EXPECT_FALSE(m_level->HasObjectSound(MONEY_ADD, gone));
    m_level->StopObjectSound(MONEY_ADD, gone);
    EXPECT_EQ(m_level->GetObjectSoundCount(), 1u);
    const ref_ptr<Ostrel::CReferenced> next(new Ostrel::CReferenced);
    m_level->PlayObjectSound(MONEY_ADD, next.get());
    EXPECT_EQ(m_level->GetObjectSoundCount(), 2u);
    // The dead owner's entry ends with its sound, after its quarter second.
    m_data->StopSound(MONEY_ADD);
    m_level->UpdateObjectSounds(0.3f);
    m_level->UpdateObjectSounds(0.1f);
    EXPECT_EQ(m_level->GetObjectSoundCount(), 0u);
}

TEST_F(LevelSoundsTest, TheMusicFadesDownInHalfASecondUnderObjectSoundsAndBackUpInOne)
{
    m_level->SetMusicVolume(0.5f);
    m_level->UpdateObjectSounds(1.0f);
    m_level->UpdateObjectSounds(0.1f);
    EXPECT_EQ(m_level->GetMusicFade(), 1.0f);
    EXPECT_FALSE(m_level->IsMusicFading());
    EXPECT_FLOAT_EQ(m_level->GetDuckedMusicVolume(), 0.5f);

    const ref_ptr<Ostrel::CReferenced> owner(new Ostrel::CReferenced);
    m_level->PlayObjectSound(BUILD_COMPLETE, owner.get());
    const struct {
        float dt;
        bool endSound;
        float fade;
        bool fading;
        size_t entries;
    } steps[] = {
        {0.25f, false, 0.5f, true, 1}, {0.25f, false, 0.0f, true, 1}, {0.25f, false, 0.0f, false, 1},
        // Its sound ends: the entry goes and the music comes back at 1/s.
        {0.1f, true, 0.1f, true, 0}, {0.4f, false, 0.5f, true, 0}, {0.5f, false, 1.0f, true, 0},
        {0.1f, false, 1.0f, false, 0},
    };
    for (const auto& step : steps) {
        if (step.endSound) {
            m_data->StopSound(BUILD_COMPLETE);
        }
        m_level->UpdateObjectSounds(step.dt);
        EXPECT_NEAR(m_level->GetMusicFade(), step.fade, 1e-5f);
        EXPECT_EQ(m_level->IsMusicFading(), step.fading);
        EXPECT_NEAR(m_level->GetDuckedMusicVolume(), 0.5f * step.fade, 1e-5f);
        EXPECT_EQ(m_level->GetObjectSoundCount(), step.entries);
        // The same owner asking again while its entry lasts changes nothing, the fade neither.
        if (step.entries == 1 && !step.fading) {
            m_level->PlayObjectSound(BUILD_COMPLETE, owner.get());
            EXPECT_FALSE(m_level->IsMusicFading());
            EXPECT_EQ(m_level->GetObjectSoundCount(), 1u);
        }
    }
}

TEST_F(LevelSoundsTest, TheNextTrackStartsNinetySecondsAfterOneEndsAndNeverWithoutMusicVolume)
{
    Ostrel::Sound::CSampleBankPart& part = *m_data->GetSampleBank();
    m_level->SetMusicTrack(2);
    m_data->PlayMusic(MUSIC_TRACK_1);
    m_level->UpdateObjectSounds(10.0f);
    EXPECT_EQ(m_level->GetMusicPause(), 90.0f);
    // Without music volume the track is let go and no other starts, however long.
    m_level->SetMusicVolume(0.0f);
    for (int frame = 0; frame < 5; ++frame) {
        m_level->UpdateObjectSounds(30.0f);
    }
    EXPECT_EQ(m_level->GetMusicPause(), 90.0f);
    EXPECT_EQ(m_level->GetMusicTrack(), 2);
    EXPECT_TRUE(m_bank.GetMusicChannels()[0].IsEmpty());

    m_level->SetMusicVolume(1.0f);
    // The track has ended: ninety seconds later the next one starts.
    part.PlayMusic(nullptr, 0, -1.0);
    for (int frame = 0; frame < 9; ++frame) {
        m_level->UpdateObjectSounds(10.0f);
    }
    EXPECT_EQ(m_level->GetMusicTrack(), 2);
    EXPECT_NEAR(m_level->GetMusicPause(), 0.0f, 1e-4f);
    m_level->UpdateObjectSounds(10.0f);
    EXPECT_EQ(m_level->GetMusicTrack(), 3);
}

TEST_F(LevelSoundsTest, PositionalSoundsStartByTheScreenHeightFollowByTheFrameAndStopByKey)
{
    m_level->SetCamera(700, 400);
    const int32_t first = m_level->PlayLoopedSound(MONEY_ADD, FromListener(277, 0), 0, false);
    EXPECT_EQ(first, 1);
    ASSERT_TRUE(Playing(MONEY_ADD));
    const Ostrel::Sound::CSamplePlayParams& started = Buffer("MONEY_ADD").GetPlayParams();
    EXPECT_NEAR(started.volume, 0.5f, 1e-5f);
    EXPECT_NEAR(started.pan, 0.5f, 1e-5f);
    EXPECT_FALSE(started.loop);
    m_level->UpdateLoopedSounds();
    ASSERT_FALSE(Buffer("MONEY_ADD").volumes.empty());
    EXPECT_NEAR(Buffer("MONEY_ADD").volumes.back(), 1.0f - 277.0f / 800.0f, 1e-5f);

    // Keys: 0 hands out the next; a key again for the same sound and flag adds nothing.
    const int32_t looped = m_level->PlayLoopedSound(BUILD_COMPLETE, FromListener(-100, 50), 0, true);
    EXPECT_EQ(looped, 2);
    EXPECT_FALSE(Playing(BUILD_COMPLETE));
    EXPECT_EQ(m_level->PlayLoopedSound(BUILD_COMPLETE, FromListener(0, 0), looped, true), looped);
    EXPECT_EQ(m_level->GetLoopedSounds().size(), 2u);
    EXPECT_EQ(m_level->PlayLoopedSound(CROP_DROP, FromListener(0, 0), looped, true), looped);
    EXPECT_EQ(m_level->GetLoopedSounds().size(), 3u);

    // A one-shot that has ended leaves; a looped entry stays until its key is stopped.
    m_data->StopSound(MONEY_ADD);
    m_level->UpdateLoopedSounds();
    EXPECT_EQ(m_level->GetLoopedSounds().size(), 2u);
    m_data->PlaySound(BUILD_COMPLETE);
    m_level->StopLoopedSounds(looped);
    EXPECT_FALSE(Playing(BUILD_COMPLETE));
    EXPECT_TRUE(m_level->GetLoopedSounds().empty());
}

TEST_F(LevelSoundsTest, ASoundTheBankLacksIsLoggedOnceAndStaysSilentInEveryFrameStep)
{
    const OstrelTest::CLogCapture capture;
    const ref_ptr<Ostrel::CReferenced> owner(new Ostrel::CReferenced);
    m_level->PlayObjectSound(AMB_WIND, owner.get());
    m_level->PlayLoopedSound(AMB_WIND, FromListener(0, 0), 0, false);
    const int32_t key = m_level->PlayLoopedSound(GAME_MACHINE_MUSIC, FromListener(10, 0), 0, true);
    m_level->GetAmbientSounds().AddSource(AMB_WIND, FromListener(0, 0));
    EXPECT_EQ(Thrown([&] { m_level->GetAmbientSounds().StartSound(AMB_WIND, FromListener(0, 0), 100.0f); }),
              "Can't find FX by id = 'AMB_WIND'");
    // Even a sound never heard holds its entry for a quarter of a second.
    for (const size_t entries : {1u, 1u, 1u, 0u}) {
        m_level->Update(0.1f, 0.1f);
        EXPECT_EQ(m_level->GetObjectSoundCount(), entries);
    }
    m_level->StopObjectSound(AMB_WIND, owner.get());
    m_level->StopLoopedSounds(key);
    EXPECT_EQ(capture.Count("WARNING: the sound 'AMB_WIND' has no entry in \"xml/sounds.xml\""), 1)
        << capture.Text();
    EXPECT_EQ(capture.Count("WARNING: the sound 'GAME_MACHINE_MUSIC' has no entry"), 1) << capture.Text();
}

TEST_F(LevelSoundsTest, AnAmbientSoundPlaysLoopedByItsLoudestRecordAndStopsWhenAllAreSilent)
{
    CAmbientSoundManager& ambient = m_level->GetAmbientSounds();
    CAmbientSound* near = ambient.AddSource(AMB_RIVER_WATER, FromListener(100, 0));
    near->SetRadius(400.0f);
    CAmbientSound* far = ambient.AddSource(AMB_RIVER_WATER, FromListener(-300, 0));
    far->SetRadius(400.0f);
    ambient.Update();
    ASSERT_TRUE(Playing(AMB_RIVER_WATER));
    const Ostrel::Sound::CSamplePlayParams& started = Buffer("AMB_RIVER_WATER").GetPlayParams();
    EXPECT_NEAR(started.volume, 0.75f, 1e-5f);
    EXPECT_NEAR(started.pan, 0.25f, 1e-5f);
    EXPECT_TRUE(started.loop);
    // The camera moves right: the far record fades out, the near one leads.
    m_level->SetCamera(m_level->GetCameraX() + 100, m_level->GetCameraY());
    ambient.Update();
    EXPECT_NEAR(Buffer("AMB_RIVER_WATER").volumes.back(), 1.0f, 1e-5f);
    // Away from both: it stops; back near, it starts again.
    m_level->SetCamera(m_level->GetCameraX() + 1000, m_level->GetCameraY());
    ambient.Update();
    EXPECT_FALSE(Playing(AMB_RIVER_WATER));
    m_level->SetCamera(m_level->GetCameraX() - 1100, m_level->GetCameraY());
    ambient.Update();
    EXPECT_TRUE(Playing(AMB_RIVER_WATER));
    // Disabling the loud record leaves the far one, still audible; disabling both stops it at once.
    near->SetEnabled(false);
    ambient.Update();
    EXPECT_TRUE(Playing(AMB_RIVER_WATER));
    far->SetEnabled(false);
    EXPECT_FALSE(Playing(AMB_RIVER_WATER));
    // A record deleted while enabled stops its sound.
    far->SetEnabled(true);
    ambient.Update();
    EXPECT_TRUE(Playing(AMB_RIVER_WATER));
    ambient.Clear();
    EXPECT_FALSE(Playing(AMB_RIVER_WATER));

    // A record started for a sound takes its radius and the volume of the sound's entry.
    CAmbientSound* started2 = ambient.StartSound(AMB_BIRDS, FromListener(0, 0), 300.0f);
    EXPECT_EQ(started2->GetRadius(), 300.0f);
    EXPECT_EQ(started2->GetVolume(), 1.0f);
}

} // namespace
