#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dsound_test_support.h"
#include "engine/foundation/Exception.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"

// Music through the bank on the DirectSound driver: the tests step the driver's fade step (which
// runs the bank's tick) by hand, 0.1 s at a time, and move the play cursors by mixing.
namespace {

using namespace OstrelSoundTest;
using Ostrel::Sound::CLockScope;
using Ostrel::Sound::CSampleBank;
using Ostrel::Sound::CSampleBankPart;

constexpr float TICK = 0.1f;

template <typename CallT>
std::string ThrownMessageOf(CallT call)
{
    try {
        call();
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    }
    return "(none)";
}

class BankMusicTest : public CDSoundDriverTest {
protected:
    void SetUp() override
    {
        CDSoundDriverTest::SetUp();
        WriteWave("a.wav", 1, MIXING_RATE, MakeRamp(2 * MIXING_RATE, 1000));
        WriteWave("b.wav", 1, MIXING_RATE, MakeRamp(2 * MIXING_RATE, 3000));
        WriteWave("end.wav", 1, MIXING_RATE, MakeRamp(13230));
        WriteWave("duck.wav", 1, MIXING_RATE, MakeRamp(4410));
    }
    void TearDown() override
    {
        m_part.reset();
        if (m_bank != nullptr) {
            m_bank->StopAll();
            m_bank.reset();
        }
        CDSoundDriverTest::TearDown();
    }

    void LoadBank(const std::string& rootAttributes)
    {
        const std::string text = "<sounds " + rootAttributes +
                                 "><parts><part name='game'>"
                                 "<music id='a' file='a.wav'/><music id='b' file='b.wav'/>"
                                 "<music id='end' file='end.wav' loop='false' preload='true'/>"
                                 "<sample id='duck' file='duck.wav' music_fade_depth='60' music_fade_duration='4' "
                                 "music_fade_out_duration='0.5' music_fade_in_duration='1'/>"
                                 "<sample id='gone' file='missing.wav'/>"
                                 "</part></parts></sounds>";
        m_folder.Write("xml/sounds.xml", Ostrel::Sound::Testing::Bytes(text.begin(), text.end()));
        m_bank = std::make_unique<CSampleBank>();
        m_bank->Load();
        m_bank->Register();
        m_part = LoadPart();
    }

    ref_ptr<CSampleBankPart> LoadPart()
    {
        ref_ptr<CSampleBankPart> part = m_bank->GetPart("game");
        part->GetDescription().LoadSamples(part->GetLocalManager(), false);
        part->SetLoaded(true);
        return part;
    }

    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            CLockScope scope(m_driver);
            m_driver.UpdateFades(TICK);
        }
    }

    CBuffer_DSound& Track(const char* id)
    {
        return Buffer(m_part->GetDescription().FindMusic(id)->sample);
    }
    float Level(const char* id)
    {
        CLockScope scope(m_driver);
        return Track(id).GetMusicLevel();
    }
    bool Playing(const char* id)
    {
        CLockScope scope(m_driver);
        return Track(id).IsStopped() == 0;
    }

    std::unique_ptr<CSampleBank> m_bank;
    ref_ptr<CSampleBankPart> m_part;
};

TEST_F(BankMusicTest, CrossFadeTakesTheFadeDurationInSteps)
{
    LoadBank("music_fade_duration='2'");
    EXPECT_EQ(Level("a"), 0.0f);
    m_part->PlayMusic("a", 0, 0.0);
    Tick();
    EXPECT_TRUE(Playing("a"));
    EXPECT_FLOAT_EQ(Level("a"), 0.05f);
    Tick(19);
    EXPECT_NEAR(Level("a"), 1.0f, 1e-5f) << "full after 20 ticks";

    m_part->PlayMusic("b", 0, 0.0);
    Tick();
    EXPECT_TRUE(Playing("b")) << "crossing: it starts while the other fades";
    EXPECT_NEAR(Level("a"), 0.95f, 1e-5f);
    Tick(18);
    EXPECT_TRUE(Playing("a"));
    Tick();
    EXPECT_FALSE(Playing("a")) << "silent and stopped after 20 ticks";
    EXPECT_EQ(Level("a"), 0.0f);
    EXPECT_NEAR(Level("b"), 1.0f, 1e-5f);
    ASSERT_EQ(m_bank->GetPlayingList().GetObjects().size(), 1u);
    EXPECT_EQ(m_bank->GetPlayingList().GetObjects()[0]->GetName(), "b.wav");
}

TEST_F(BankMusicTest, WithoutFadeDurationTheSwitchTakesOneTick)
{
    LoadBank("");
    m_part->PlayMusic("a", 0, 0.0);
    Tick();
    EXPECT_EQ(Level("a"), 1.0f);
    m_part->PlayMusic("b", 0, 0.0);
    Tick();
    EXPECT_FALSE(Playing("a"));
    EXPECT_TRUE(Playing("b"));
    EXPECT_EQ(Level("b"), 1.0f);
}

TEST_F(BankMusicTest, WithoutCrossFadeTheNewTrackWaitsForTheOldOneToStop)
{
    LoadBank("music_fade_duration='1' music_cross_fade='false'");
    m_part->PlayMusic("a", 0, 0.0);
    Tick(10);
    m_part->PlayMusic("b", 0, 0.0);
    Tick(10);
    EXPECT_FALSE(Playing("a"));
    EXPECT_FALSE(Playing("b")) << "still waiting in the tick that stopped the old track";
    Tick();
    EXPECT_TRUE(Playing("b"));
    EXPECT_NEAR(Level("b"), 0.1f, 1e-5f);
}

TEST_F(BankMusicTest, AskingForTheSameTrackChangesNothingAndNoTrackFadesOut)
{
    LoadBank("music_fade_duration='1'");
    m_part->PlayMusic("a", 0, 0.0);
    Tick(10);
    Mix(5000);
    m_part->PlayMusic("a", 0, 1.5);
    Tick();
    EXPECT_EQ(m_part->GetDescription().FindMusic("a")->startPosition, 0.0) << "the start stays";
    EXPECT_TRUE(Playing("a"));
    EXPECT_EQ(Level("a"), 1.0f);
    EXPECT_TRUE(m_part->IsMusicPlaying());
    EXPECT_FALSE(m_part->IsMusicAtEnd()) << "a looping track is never at its end";

    m_part->PlayMusic(nullptr, 0, 0.0);
    EXPECT_EQ(m_part->GetCurrentMusicSample(0), nullptr);
    Tick(10);
    EXPECT_FALSE(Playing("a"));
    EXPECT_TRUE(m_part->IsMusicAtEnd()) << "nothing wanted";
    EXPECT_EQ(ThrownMessageOf([&] { m_part->PlayMusic("nope", 0, 0.0); }), "Can't find Music by id = 'nope'");
}

TEST_F(BankMusicTest, EffectsDuckTheMusicAlongTheirCurve)
{
    LoadBank("");
    CSampleBank::CSampleBankPartDesc& part = m_part->GetDescription();
    EXPECT_EQ(part.FindEntry("duck")->sample->GetImpl()->GetLength(), 4u * MIXING_RATE) << "padded to its span";
    m_part->PlayMusic("a", 0, 0.0);
    Tick();
    ASSERT_TRUE(m_part->PlayFX("duck"));
    const std::pair<unsigned, float> curve[] = {
        {0, 1.0f}, {11025, 0.7f}, {11025, 0.4f}, {110250, 0.4f}, {22050, 0.7f}, {22050 + 2048, 1.0f}};
    for (const auto& [frames, level] : curve) {
        Mix(frames);
        CLockScope scope(m_driver);
        EXPECT_NEAR(part.GetMusicDuckLevel(), level, 1e-4f) << "after " << frames << " more frames";
    }
    ASSERT_TRUE(m_part->PlayFX("duck"));
    Mix(44100);
    Tick();
    CLockScope scope(m_driver);
    EXPECT_NEAR(Track("a").GetDuckLevel(), 0.4f, 1e-4f) << "the tick lowers every track";
}

TEST_F(BankMusicTest, PausedMusicResumesFromWhereItWas)
{
    LoadBank("music_fade_duration='1'");
    m_part->PlayMusic("a", 0, 0.0);
    Tick(10);
    Mix(100000);
    const double position = m_part->GetMusicPosition(0);
    EXPECT_GT(position, 0.0);
    m_part->PauseMusic(0.5f);
    EXPECT_EQ(Level("a"), 0.5f);
    Tick(6);
    EXPECT_FALSE(Playing("a"));
    EXPECT_LE(Level("a"), 0.001f) << "the steps from 0.5 end a hair above 0, where the level stays";
    ASSERT_TRUE(m_part->ResumeMusic());
    EXPECT_FALSE(m_part->ResumeMusic()) << "resumed once";
    Tick();
    EXPECT_TRUE(Playing("a"));
    CLockScope scope(m_driver);
    EXPECT_EQ(Track("a").GetPlayParams().startSample, static_cast<int>(position * MIXING_RATE));
}

TEST_F(BankMusicTest, MusicResumedWhileFadingOutFadesBackInWithoutRestarting)
{
    LoadBank("music_fade_duration='1'");
    m_part->PlayMusic("a", 0, 0.0);
    Tick(10);
    m_part->PauseMusic(0.5f);
    Tick(2);
    EXPECT_NEAR(Level("a"), 0.3f, 1e-5f);
    ASSERT_TRUE(m_part->ResumeMusic());
    Tick();
    EXPECT_NEAR(Level("a"), 0.4f, 1e-5f);
    EXPECT_TRUE(Playing("a"));
    CLockScope scope(m_driver);
    EXPECT_EQ(Track("a").GetPlayParams().startSample, 0);
}

TEST_F(BankMusicTest, TrackWithoutLoopReportsItsEnd)
{
    LoadBank("");
    m_part->PlayMusic("end", 0, 0.0);
    Tick();
    EXPECT_FALSE(m_part->IsMusicAtEnd());
    Mix(20000);
    EXPECT_FALSE(Playing("end"));
    EXPECT_TRUE(m_part->IsMusicAtEnd());
}

TEST_F(BankMusicTest, TrackOfAPartThatGoesFadesOutInTheBank)
{
    LoadBank("music_fade_duration='1'");
    m_part->PlayMusic("a", 0, 0.0);
    Tick(10);
    const ref_ptr<Ostrel::Sound::CSample> track = m_part->GetDescription().FindMusic("a")->sample;
    m_part.reset();
    EXPECT_TRUE(m_bank->GetMusicChannels()[0].IsEmpty());
    EXPECT_EQ(m_bank->GetPlayingList().GetObjects().size(), 1u);
    Tick(10);
    CLockScope scope(m_driver);
    EXPECT_EQ(Buffer(track).IsStopped(), 1);
    EXPECT_TRUE(m_bank->GetPlayingList().GetObjects().empty());
}

TEST_F(BankMusicTest, EffectWhoseFileIsMissingIsSilent)
{
    LoadBank("");
    EXPECT_TRUE(m_part->PlayFX("gone"));
    EXPECT_FALSE(m_part->IsFXPlaying("gone"));
}

} // namespace
