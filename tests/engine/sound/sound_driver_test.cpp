/*
 * Checks two sound drivers without a device: the silent one, which accepts calls and gives fixed
 * answers, and the shared fading layer, run through recording doubles. The fixture owns the driver
 * and the buffers; a buffer takes part in fading once it is marked created and is in the driver's
 * live list. A test sets fades or levels, calls UpdateFades with a time step in seconds, then
 * reads back the levels and the volumes that reached SetVolume.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/sound/FadingSoundDriver.h"
#include "engine/sound/SoundDriverNoSound.h"
#include "sound_test_doubles.h"

namespace {

using namespace Ostrel::Sound;
using OstrelSoundTest::CRecordingBuffer;
using OstrelSoundTest::CRecordingDriver;

TEST(SilentDriverTest, AnswersEveryCallAndPlaysNothing)
{
    SoundDriver_NoSound::CSoundDriver_NoSound driver(nullptr);
    EXPECT_TRUE(driver.Init(nullptr, 44100, 0));
    // The frequency stays 0 although Init was given 44100.
    EXPECT_EQ(driver.GetFrequency(), 0);
    driver.Lock();
    driver.PauseAll();
    driver.ResumeAll();
    driver.Unlock();

    std::unique_ptr<CSampleImpl> sample = driver.CreateSample();
    EXPECT_EQ(sample->GetDriver(), &driver);
    sample->AddDelay(0.5);
    sample->Open("no/such/file");
    sample->AddMinDuration(2.0);
    // A request below one still gives one buffer. The last pair leaves three, which GetBuffer(2)
    // further down relies on.
    for (const auto& [count, buffers] : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {3, 3}}) {
        EXPECT_TRUE(sample->SetBufferCount(count, SOUND_CATEGORY_EFFECTS));
        EXPECT_EQ(sample->GetBufferCount(), buffers);
    }
    EXPECT_EQ(sample->GetCategory(), SOUND_CATEGORY_MUSIC) << "the silent sample keeps no category";
    sample->CreateBuffers();
    CSamplePlayParams params;
    params.loop = true;
    EXPECT_TRUE(sample->Play(&params));
    EXPECT_EQ(sample->GetLength(), 0u);
    EXPECT_EQ(sample->GetFrequency(), 0);

    CBuffer& buffer = *sample->GetBuffer(2);
    EXPECT_TRUE(buffer.Play(params));
    // Stopped is reported right after a successful Play, even with loop set, so a wait for the
    // sound to end finishes at once.
    EXPECT_EQ(buffer.IsStopped(), 1);
    EXPECT_EQ(buffer.GetPosition(), 0u);
    EXPECT_TRUE(buffer.Stop());
    EXPECT_TRUE(buffer.Pause());
    EXPECT_TRUE(buffer.Resume());
    EXPECT_TRUE(buffer.SetVolume(0.5f));
    EXPECT_TRUE(buffer.SetPan(-1.0f));
    EXPECT_TRUE(buffer.SetPitch(2.0f));
    buffer.FadeOut(1.0f, true);
    buffer.SetMusicLevel(0.3f);
    EXPECT_EQ(buffer.GetMusicLevel(), 0.0f);
    EXPECT_TRUE(buffer.IsFadeDone());
    driver.Shutdown();
}

class FadingSoundDriverTest : public ::testing::Test {
protected:
    // A created buffer of the driver, playing, in the live list.
    CRecordingBuffer& AddBuffer(float volume = 0.8f)
    {
        // Held by pointer because tests keep references and the live list keeps addresses; growing
        // the vector must not move a buffer.
        m_buffers.push_back(std::make_unique<CRecordingBuffer>());
        CRecordingBuffer& buffer = *m_buffers.back();
        buffer.SetDriver(&m_driver);
        buffer.MarkCreated();
        CSamplePlayParams params;
        params.volume = volume;
        // Play stores the parameters without calling SetVolume, so volumes starts empty and later
        // entries carry this stored volume.
        buffer.Play(params);
        m_driver.AddLiveBuffer(&buffer);
        return buffer;
    }

    // Declared before the buffers so that it is destroyed after them, as they hold a pointer to
    // it.
    CRecordingDriver m_driver{nullptr};
    std::vector<std::unique_ptr<CRecordingBuffer>> m_buffers;
};

TEST_F(FadingSoundDriverTest, FadeOutToTheEndStopsTheBufferAtExactlyZero)
{
    CRecordingBuffer& buffer = AddBuffer();
    buffer.FadeOut(0.25f, true);
    EXPECT_FALSE(buffer.IsFadeDone());
    EXPECT_EQ(buffer.GetFadeLevel(), 1.0f) << "starting a fade leaves the level";
    // The level moves by 0.1 / 0.25 = 0.4 a step: 1.0, 0.6, 0.2. The third step would reach -0.2,
    // so the level is held at 0 and the buffer stops.
    m_driver.UpdateFades(0.1f);
    m_driver.UpdateFades(0.1f);
    EXPECT_TRUE(buffer.playing);
    EXPECT_NEAR(buffer.GetFadeLevel(), 0.2f, 1e-5f);
    m_driver.UpdateFades(0.1f);
    EXPECT_FALSE(buffer.playing);
    EXPECT_EQ(buffer.stops, 1);
    EXPECT_EQ(buffer.GetFadeLevel(), 0.0f);
    EXPECT_EQ(buffer.GetFadeSpeed(), 0.0f);
    EXPECT_TRUE(buffer.IsFadeDone());
    // Each step that moved the level applied the played volume again.
    EXPECT_EQ(buffer.volumes, (std::vector<float>{0.8f, 0.8f, 0.8f}));
    m_driver.UpdateFades(0.1f);
    EXPECT_EQ(buffer.volumes.size(), 3u);
}

TEST_F(FadingSoundDriverTest, FadeInStopsAtFullLevelAndBuffersNotCreatedAreSkipped)
{
    CRecordingBuffer& buffer = AddBuffer();
    buffer.SetFadeLevel(0.0f);
    buffer.FadeIn(0.3f);
    CRecordingBuffer& idle = AddBuffer();
    idle.SetFadeLevel(0.5f);
    idle.FadeIn(0.3f);
    CRecordingBuffer absent;
    absent.SetDriver(&m_driver);
    absent.FadeIn(0.3f);
    m_driver.AddLiveBuffer(&absent);
    // Three steps of 0.1 nominally complete the 0.3 fade; the fourth covers rounding that leaves
    // the level just short of 1.
    for (int tick = 0; tick < 4; ++tick) {
        m_driver.UpdateFades(0.1f);
    }
    EXPECT_EQ(buffer.GetFadeLevel(), 1.0f);
    EXPECT_TRUE(buffer.IsFadeDone());
    EXPECT_TRUE(buffer.playing);
    // The level was 1 before the fade began, so the skip shows in the unfinished fade and the
    // empty volumes.
    EXPECT_EQ(absent.GetFadeLevel(), 1.0f);
    EXPECT_FALSE(absent.IsFadeDone());
    EXPECT_TRUE(absent.volumes.empty());
    // The list holds a raw pointer, and this local buffer dies before the fixture's driver.
    m_driver.RemoveLiveBuffer(&absent);
}

TEST_F(FadingSoundDriverTest, LevelSettersClampAndIgnoreTinyChanges)
{
    CRecordingBuffer& buffer = AddBuffer();
    const std::vector<std::pair<float, float>> levels = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
    for (const auto& [level, stored] : levels) {
        buffer.SetFadeLevel(level);
        EXPECT_EQ(buffer.GetFadeLevel(), stored);
    }
    // These differ from 1 by 0.0005 and 0.0009, too little to mark the buffer changed. The fade
    // levels set above do not raise that flag either.
    buffer.SetDuckLevel(0.9995f);
    buffer.SetMusicLevel(1.0009f);
    EXPECT_FALSE(buffer.IsChanged());
    EXPECT_EQ(buffer.GetDuckLevel(), 1.0f);
    buffer.SetDuckLevel(0.5f);
    EXPECT_TRUE(buffer.IsChanged());
    EXPECT_EQ(buffer.GetDuckLevel(), 0.5f);
    buffer.SetChanged(false);
    buffer.SetMusicLevel(0.25f);
    EXPECT_TRUE(buffer.IsChanged());
    EXPECT_EQ(buffer.GetMusicLevel(), 0.25f);
}

TEST_F(FadingSoundDriverTest, TheTickRunsFirstAndItsLevelChangesAreApplied)
{
    CRecordingBuffer& ducked = AddBuffer(0.6f);
    CRecordingBuffer& untouched = AddBuffer(0.7f);
    struct STick {
        CRecordingBuffer* buffer;
        std::vector<float> seconds;
    } tick{&ducked, {}};
    m_driver.SetTickCallback(
        [](void* context, float seconds) {
            auto* state = static_cast<STick*>(context);
            state->seconds.push_back(seconds);
            state->buffer->SetDuckLevel(0.3f);
        },
        &tick);
    // The callback lowers the duck level from 1 to 0.3 within this call, and the volume is applied
    // in the same call. Were the callback run last, volumes would still be empty here.
    m_driver.UpdateFades(0.125f);
    EXPECT_EQ(tick.seconds, std::vector<float>{0.125f});
    EXPECT_EQ(ducked.volumes, std::vector<float>{0.6f});
    EXPECT_TRUE(untouched.volumes.empty());
    m_driver.UpdateFades(0.125f);
    EXPECT_EQ(ducked.volumes.size(), 1u) << "an unchanged duck level is not applied again";
    EXPECT_FALSE(ducked.IsChanged());

    m_driver.SetTickCallback(nullptr, nullptr);
    untouched.FadeOut(1.0f, false);
    m_driver.UpdateFades(0.5f);
    EXPECT_EQ(tick.seconds.size(), 2u);
    EXPECT_EQ(untouched.volumes, std::vector<float>{0.7f});
    EXPECT_TRUE(untouched.playing) << "a fade-out not asked to stop keeps playing";
}

TEST_F(FadingSoundDriverTest, PauseAndResumeReachEveryLiveBuffer)
{
    CRecordingBuffer& first = AddBuffer();
    CRecordingBuffer& second = AddBuffer();
    // Adding does not filter duplicates: the list is now first, second, first, so PauseAll reaches
    // first twice.
    m_driver.AddLiveBuffer(&first);
    m_driver.PauseAll();
    m_driver.ResumeAll();
    EXPECT_EQ(first.pauses, 2);
    EXPECT_EQ(second.resumes, 1);
    // Removal takes out one entry, the earliest, which leaves second, first.
    m_driver.RemoveLiveBuffer(&first);
    EXPECT_EQ(m_driver.GetLiveBuffers(), (std::vector<CFadingBuffer*>{&second, &first}));
    m_driver.ClearLiveBuffers();
    EXPECT_TRUE(m_driver.GetLiveBuffers().empty());
}

} // namespace
