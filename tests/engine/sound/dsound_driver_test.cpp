#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "dsound_test_support.h"
#include "engine/sound/LockScope_local.h"
#include "sound_test_support.h"

namespace {

using namespace OstrelSoundTest;
using Ostrel::Sound::CSamplePlayParams;
using Ostrel::Sound::CLockScope;

// The left channel of interleaved stereo output.
std::vector<int16_t> LeftChannel(const std::vector<int16_t>& output, size_t first, size_t count)
{
    std::vector<int16_t> left(count);
    for (size_t i = 0; i < count; ++i) {
        left[i] = output[2 * (first + i)];
    }
    return left;
}

bool IsSilent(const std::vector<int16_t>& output, size_t firstFrame, size_t endFrame)
{
    for (size_t i = 2 * firstFrame; i < 2 * endFrame; ++i) {
        if (output[i] != 0) {
            return false;
        }
    }
    return true;
}

using DSoundDriverTest = CDSoundDriverTest;

TEST_F(DSoundDriverTest, VolumePanAndPitchReachTheDeviceAsDirectSoundWouldGetThem)
{
    WriteWave("fx.wav", 1, MIXING_RATE, MakeRamp(100));
    ref_ptr<CSample> sample = Load("fx.wav", 1);
    CBuffer_DSound& buffer = Buffer(sample);
    Ostrel::Platform::CAudioBuffer& device = *buffer.GetDeviceBuffer();
    CLockScope scope(m_driver);
    const std::pair<float, int> volumes[] = {{0.0f, -10000}, {1.0f, 0}, {0.5f, -602}, {2.0f, 0}, {-1.0f, -10000}};
    for (const auto& [volume, attenuation] : volumes) {
        EXPECT_TRUE(buffer.SetVolume(volume));
        EXPECT_EQ(device.GetVolume(), attenuation) << volume;
    }
    m_manager.SetCategoryVolume(0, 0.5f);
    buffer.SetVolume(1.0f);
    EXPECT_EQ(device.GetVolume(), -602) << "the effects volume scales it";
    m_manager.SetCategoryVolume(0, 1.0f);
    buffer.SetFadeCurve([](float level) { return level * level; });
    buffer.SetFadeLevel(0.5f);
    buffer.SetVolume(1.0f);
    EXPECT_EQ(device.GetVolume(), -1204) << "the curve shapes the fade level";
    buffer.SetFadeLevel(1.0f);
    buffer.SetMusicLevel(0.5f);
    buffer.SetDuckLevel(3.0f);
    buffer.SetVolume(1.0f);
    EXPECT_EQ(device.GetVolume(), -602) << "the music level counts, the duck level is clamped to 1";

    const std::pair<float, int> pans[] = {{0.0f, 0}, {0.5f, 602}, {-0.5f, -602}, {1.0f, 10000}, {-1.0f, -10000}};
    for (const auto& [pan, devicePan] : pans) {
        EXPECT_TRUE(buffer.SetPan(pan));
        EXPECT_EQ(device.GetPan(), devicePan) << pan;
    }
    EXPECT_TRUE(buffer.SetPitch(2.0f));
    EXPECT_EQ(device.GetFrequency(), 88200u);
    EXPECT_TRUE(buffer.SetPitch(1.0f));
    EXPECT_EQ(device.GetFrequency(), 44100u);
    EXPECT_FALSE(buffer.SetPitch(0.001f)) << "below the device's lowest frequency";
}

TEST_F(DSoundDriverTest, EffectAt22050HzPlaysEachSourceFrameTwice)
{
    const std::vector<int16_t> source = MakeRamp(100);
    WriteWave("half.wav", 1, 22050, source);
    ref_ptr<CSample> sample = Load("half.wav", 1);
    EXPECT_EQ(static_cast<Ostrel::Sound::SoundDriver_DSound::CSample_DSound*>(sample->GetImpl())
                  ->GetConverter()
                  .GetStep(),
              128u);
    EXPECT_EQ(sample->GetImpl()->GetLength(), 200u);
    {
        CLockScope scope(m_driver);
        CSamplePlayParams params;
        sample->GetImpl()->Play(&params);
    }
    const std::vector<int16_t> output = Mix(300);
    for (size_t i = 0; i < 200; ++i) {
        ASSERT_EQ(output[2 * i], source[i / 2]) << i;
        ASSERT_EQ(output[2 * i + 1], source[i / 2]) << i;
    }
    EXPECT_TRUE(IsSilent(output, 200, 300));
    EXPECT_FALSE(sample->IsPlaying());
}

TEST_F(DSoundDriverTest, WhenEveryBufferPlaysTheOneFurthestIntoItsPlayRestarts)
{
    WriteWave("triple.wav", 1, MIXING_RATE, MakeRamp(10000));
    ref_ptr<CSample> sample = Load("triple.wav", 3);
    ASSERT_EQ(sample->GetImpl()->GetBufferCount(), 3);
    EXPECT_EQ(Buffer(sample, 1).GetDeviceBuffer()->GetSize(), 20000u) << "a duplicate over the same data";
    CSamplePlayParams params;
    for (int play = 0; play < 4; ++play) {
        {
            CLockScope scope(m_driver);
            sample->GetImpl()->Play(&params);
        }
        if (play < 3) {
            Mix(1000);
        }
    }
    CLockScope scope(m_driver);
    EXPECT_EQ(Buffer(sample, 0).GetPosition(), 0u);
    EXPECT_EQ(Buffer(sample, 1).GetPosition(), 2000u);
    EXPECT_EQ(Buffer(sample, 2).GetPosition(), 1000u);
    EXPECT_EQ(Buffer(sample, 0).IsStopped(), 0);
}

TEST_F(DSoundDriverTest, MissingFileGivesASilentSample)
{
    CLogCapture log(m_folder.Path());
    ref_ptr<CSample> sample = Load("absent", 2);
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(Buffer(sample).IsCreated());
    CSamplePlayParams params;
    CLockScope scope(m_driver);
    EXPECT_TRUE(sample->GetImpl()->Play(&params));
    EXPECT_FALSE(sample->IsPlaying());
    EXPECT_FALSE(Buffer(sample).SetVolume(1.0f));
    EXPECT_EQ(Buffer(sample).GetPosition(), 0u);
    EXPECT_GE(log.Count("Unable to open file 'absent.ogg'"), 1);
}

TEST_F(DSoundDriverTest, StereoMusicRingHoldsFourQuartersOf17640Frames)
{
    WriteWave("music.wav", 2, MIXING_RATE, MakeRamp(2 * 5000));
    ref_ptr<CSample> sample = Load("music.wav", 0, 1);
    CBuffer_DSound& buffer = Buffer(sample);
    EXPECT_TRUE(buffer.IsStreamed());
    EXPECT_EQ(buffer.GetDeviceBuffer()->GetSize(), 282240u);
    EXPECT_EQ(sample->GetImpl()->GetCategory(), 1);
}

// The stream is prepared, so it is heard at once; it ends when a refill decodes nothing and the
// quarter now playing starts at the end; after the last frame only silence is heard, also where the
// rate is converted and the last quarter is only partly filled.
TEST_F(DSoundDriverTest, PreparedStreamStartsAtOnceAndEndsInSilence)
{
    const std::vector<int16_t> source = MakeRamp(12000);
    WriteWave("short.wav", 1, 22050, source);
    ref_ptr<CSample> sample = Load("short.wav", 0, 1);
    CBuffer_DSound& buffer = Buffer(sample);
    {
        CLockScope scope(m_driver);
        sample->PrepareStreams();
        CSamplePlayParams params;
        buffer.Play(params);
    }
    std::vector<int16_t> output = Mix(1024);
    {
        CLockScope scope(m_driver);
        EXPECT_EQ(buffer.GetPosition(), 1024u);
    }
    const std::vector<int16_t> rest = Mix(50000 - 1024);
    output.insert(output.end(), rest.begin(), rest.end());
    for (size_t i = 0; i < 24000; ++i) {
        ASSERT_EQ(output[2 * i], source[i / 2]) << i;
    }
    EXPECT_TRUE(IsSilent(output, 24000, 50000));
    CLockScope scope(m_driver);
    EXPECT_EQ(buffer.IsStopped(), 1);
    EXPECT_TRUE(buffer.HasEnded());
}

TEST_F(DSoundDriverTest, UnpreparedStreamIsHeardWhenTheCursorComesBackToTheFirstQuarter)
{
    const std::vector<int16_t> source = MakeRamp(30000);
    WriteWave("late.wav", 1, MIXING_RATE, source);
    ref_ptr<CSample> sample = Load("late.wav", 0, 1);
    {
        CLockScope scope(m_driver);
        CSamplePlayParams params;
        Buffer(sample).Play(params);
    }
    const std::vector<int16_t> output = Mix(120000);
    EXPECT_TRUE(IsSilent(output, 0, 70560));
    EXPECT_EQ(LeftChannel(output, 70560, 30000), source);
    EXPECT_TRUE(IsSilent(output, 100560, 120000));
    EXPECT_FALSE(sample->IsPlaying());
}

// Only buffers that were playing at the pause resume, and only once.
TEST_F(DSoundDriverTest, ResumeRestartsOnlyWhatThePauseInterrupted)
{
    const std::vector<int16_t> source = MakeRamp(1000);
    WriteWave("blip.wav", 1, MIXING_RATE, source);
    ref_ptr<CSample> sample = Load("blip.wav", 1);
    CSamplePlayParams params;
    {
        CLockScope scope(m_driver);
        sample->GetImpl()->Play(&params);
    }
    Mix(300);
    m_driver.PauseAll();
    EXPECT_FALSE(sample->IsPlaying());
    EXPECT_TRUE(IsSilent(Mix(100), 0, 100));
    m_driver.ResumeAll();
    const std::vector<int16_t> resumed = Mix(1000);
    EXPECT_EQ(LeftChannel(resumed, 0, 700), std::vector<int16_t>(source.begin() + 300, source.end()));
    EXPECT_FALSE(sample->IsPlaying());

    m_driver.ResumeAll();
    EXPECT_FALSE(sample->IsPlaying()) << "an effect that has ended stays ended";

    {
        CLockScope scope(m_driver);
        sample->GetImpl()->Play(&params);
    }
    Mix(100);
    m_driver.PauseAll();
    sample->Stop();
    m_driver.ResumeAll();
    EXPECT_FALSE(sample->IsPlaying()) << "an effect stopped while paused stays stopped";
}

TEST_F(DSoundDriverTest, FadesStandStillWhileTheWindowIsNotInFront)
{
    WriteWave("loop.wav", 1, MIXING_RATE, MakeRamp(1000));
    ref_ptr<CSample> sample = Load("loop.wav", 1);
    CBuffer_DSound& buffer = Buffer(sample);
    {
        CLockScope scope(m_driver);
        CSamplePlayParams params;
        params.loop = true;
        buffer.Play(params);
        buffer.FadeOut(0.3f, true);
    }
    {
        CLockScope scope(m_driver);
        m_driver.AdvanceFades(400);
        EXPECT_EQ(buffer.GetFadeLevel(), 1.0f);
        EXPECT_EQ(buffer.IsStopped(), 0);
    }
    m_driver.SetWindowState(true, false, true);
    CLockScope scope(m_driver);
    m_driver.AdvanceFades(400);
    EXPECT_EQ(buffer.IsStopped(), 1);
    EXPECT_EQ(buffer.GetFadeLevel(), 0.0f);
}

TEST_F(DSoundDriverTest, ShutdownJoinsTheThreadAndSamplesMayGoAfterIt)
{
    WriteWave("after.wav", 1, MIXING_RATE, MakeRamp(100));
    ref_ptr<CSample> sample = Load("after.wav", 2);
    m_driver.Shutdown();
    EXPECT_FALSE(m_driver.IsInitialised());
    EXPECT_EQ(m_driver.GetDevice(), nullptr);
    EXPECT_TRUE(m_driver.GetLiveBuffers().empty());
    sample.reset();
    m_manager.ReleaseSampleManager();
}

} // namespace
