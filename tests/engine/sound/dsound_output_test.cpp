/*
 * Runs the sound driver on SDL's audio output and checks the captured mix of an effect, the end of
 * a stream that does not loop, and the choice of driver at start-up. SDL picks its audio driver
 * from the environment, so a test sets the variable first and it is put back after the driver has
 * gone. CStartedDriver ties the driver to the manager, which is a singleton shared with other
 * tests and so must be detached at the end. The start-up tests call StartSoundDriver themselves,
 * the last one with scripted drivers that count how many were made.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dsound_test_support.h"
#include "engine/sound/LockScope_local.h"
#include "engine/sound/SoundDriverNoSound.h"
#include "engine/sound/SoundDriverStartup.h"
#include "sound_test_support.h"

// The driver on SDL's real audio output: the `disk` driver writes what was mixed to a file, the
// `dummy` driver plays in real time into nothing.
namespace {

using namespace OstrelSoundTest;
using Ostrel::Sound::CLockScope;
using Ostrel::Sound::CSamplePlayParams;
using Ostrel::Sound::CSoundManager;
using Ostrel::Sound::Testing::CTempDataFolder;

// Sets an environment variable for the test's lifetime.
class CEnvironmentValue {
public:
    CEnvironmentValue(const char* name, const std::string& value) : m_name(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change of the environment.
        if (const char* previous = std::getenv(name)) {
            m_previous = previous;
            m_hadPrevious = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~CEnvironmentValue()
    {
        if (m_hadPrevious) {
            setenv(m_name, m_previous.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    CEnvironmentValue(const CEnvironmentValue&) = delete;
    CEnvironmentValue& operator=(const CEnvironmentValue&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::string m_previous;
    // Tells a variable that was set to empty text from one that was not set, so the destructor
    // knows whether to restore or remove it.
    bool m_hadPrevious = false;
};

// The driver on SDL's output with a sample manager, for one test.
class CStartedDriver {
public:
    CStartedDriver()
    {
        CSoundDriver_DSound::CParams params;
        // The result is stored because a gtest ASSERT cannot be used in a constructor; the tests
        // assert `started` before they load anything.
        started = driver.Init(&params, MIXING_RATE, 0);
        manager.SetDriver(&driver);
        manager.Init();
    }
    // The samples go while the driver is still running, then the driver stops, and the manager's
    // pointer is cleared last because the singleton outlives this driver.
    ~CStartedDriver()
    {
        manager.ReleaseSampleManager();
        driver.Shutdown();
        manager.SetDriver(nullptr);
    }
    CStartedDriver(const CStartedDriver&) = delete;
    CStartedDriver& operator=(const CStartedDriver&) = delete;

    ref_ptr<CSample> Load(const char* name, int count)
    {
        return manager.GetSampleManager()->CreateSample(name, count, 0, false, 0.0, 0.0, 0.0);
    }
    // Polls every 10 ms and gives up after five seconds, so a sound that does not end fails the
    // test instead of hanging it.
    bool WaitUntilStopped(const ref_ptr<CSample>& sample) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sample->IsPlaying()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // Must stay declared before the driver: members are initialised in declaration order, and the
    // driver's initialiser takes the manager's address through this reference.
    CSoundManager& manager = CSoundManager::GetInstance();
    CSoundDriver_DSound driver{&manager};
    bool started = false;
};

TEST(DSoundOutputTest, DiskOutputHoldsTheExpectedMixOfAnEffect)
{
    CTempDataFolder folder("ostrel_disk_output");
    const std::filesystem::path capture = folder.Path() / "capture.raw";
    CEnvironmentValue audioDriver("SDL_AUDIODRIVER", "disk");
    CEnvironmentValue captureFile("SDL_DISKAUDIOFILE", capture.string());
    // Even the smallest ramp value, 1000, comes out near 250 on the quieter channel, so no sample
    // of the effect rounds to 0 and the search for the first non-zero sample finds its start.
    const std::vector<int16_t> source = MakeRamp(4000, 1000, 13);
    folder.Write("fx.wav", Ostrel::Sound::Testing::MakePcmWave(1, 16, 22050,
                                                               Ostrel::Sound::Testing::PackSamples16(source)));
    {
        // The block destroys the driver before the capture is read, so the file is no longer being
        // written by then.
        CStartedDriver output;
        ASSERT_TRUE(output.started);
        ref_ptr<CSample> sample = output.Load("fx.wav", 1);
        {
            CLockScope scope(output.driver);
            CSamplePlayParams params;
            params.volume = 0.5f;
            params.pan = 0.5f;
            sample->GetImpl()->Play(&params);
        }
        ASSERT_TRUE(output.WaitUntilStopped(sample));
        // A little silence after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const std::vector<int16_t> written = ToSamples16(Ostrel::Sound::Testing::ReadFile(capture));
    size_t start = 0;
    while (start < written.size() && written[start] == 0) {
        ++start;
    }
    // Left and right samples alternate, so an odd index would start the comparison on a right
    // sample. Index 4097, for example, becomes 4096.
    start -= start % 2;
    // 4000 source frames at 22050 Hz become 8000 frames at 44100 Hz, which is 16000 interleaved
    // samples; the other 200 are 100 frames of silence.
    ASSERT_GE(written.size(), start + 2 * 8000 + 200) << "the effect and some silence after it";
    // -602 hundredths of a decibel on both channels, and the pan's -602 on the left.
    const float gain = static_cast<float>(std::pow(10.0, -602 / 2000.0));
    // The gain is about 0.5, so a source value of 1000 is expected as 250 on the left and 500 on
    // the right.
    const float leftGain = gain * static_cast<float>(std::pow(10.0, -602 / 2000.0));
    for (size_t frame = 0; frame < 8000; ++frame) {
        // The rate is doubled by repeating samples, not by interpolation: output frames 0 and 1
        // both carry source[0].
        const float value = source[frame / 2];
        ASSERT_EQ(written[start + 2 * frame], std::lrint(value * leftGain)) << frame;
        ASSERT_EQ(written[start + 2 * frame + 1], std::lrint(value * gain)) << frame;
    }
    for (size_t i = start + 2 * 8000; i < written.size(); ++i) {
        ASSERT_EQ(written[i], 0) << i;
    }
}

TEST(DSoundOutputTest, StreamWithoutLoopEndsOnTheDummyOutputAndReportsStopped)
{
    CEnvironmentValue audioDriver("SDL_AUDIODRIVER", "dummy");
    CTempDataFolder folder("ostrel_dummy_output");
    // 13230 frames at 44100 Hz last 0.3 seconds, well inside the five-second limit of the wait.
    folder.Write("end.wav", Ostrel::Sound::Testing::MakePcmWave(
                                1, 16, MIXING_RATE, Ostrel::Sound::Testing::PackSamples16(MakeRamp(13230))));
    CStartedDriver output;
    ASSERT_TRUE(output.started);
    ref_ptr<CSample> sample = output.Load("end.wav", 0);
    auto& buffer = *static_cast<CBuffer_DSound*>(sample->GetImpl()->GetBuffer(0));
    {
        CLockScope scope(output.driver);
        // The stream is prepared before it plays, and both calls share one lock scope so that no
        // other holder of the lock comes between them.
        sample->PrepareStreams();
        CSamplePlayParams params;
        buffer.Play(params);
    }
    EXPECT_TRUE(sample->IsPlaying());
    ASSERT_TRUE(output.WaitUntilStopped(sample));
    // The lock is taken again because the buffer itself is read here; a stream that ran out must
    // count both as ended and as stopped.
    CLockScope scope(output.driver);
    EXPECT_TRUE(buffer.HasEnded());
    EXPECT_EQ(buffer.IsStopped(), 1);
}

TEST(DSoundOutputTest, WithoutAnOutputTheApplicationRunsSilentAndSaysWhy)
{
    CEnvironmentValue audioDriver("SDL_AUDIODRIVER", "dummy");
    CTempDataFolder folder("ostrel_no_output");
    CSoundManager& manager = CSoundManager::GetInstance();
    CSoundDriver_DSound::CParams params;
    {
        // Shows first that the real driver starts with these settings, so that the fallback below
        // can be put down to the refusal alone.
        std::unique_ptr<Ostrel::Sound::CSoundDriver> driver = Ostrel::Sound::StartSoundDriver(manager, params);
        EXPECT_NE(dynamic_cast<CSoundDriver_DSound*>(driver.get()), nullptr);
        driver->Shutdown();
    }
    // Opened after the successful start, so that the counts below cover just the refused one.
    CLogCapture log(folder.Path());
    Ostrel::Platform::SetAudioOutputRefused(true);
    std::unique_ptr<Ostrel::Sound::CSoundDriver> driver = Ostrel::Sound::StartSoundDriver(manager, params);
    // Switched back right after the call and before the expectations, since the setting would
    // otherwise carry over into later tests.
    Ostrel::Platform::SetAudioOutputRefused(false);
    EXPECT_NE(dynamic_cast<Ostrel::Sound::SoundDriver_NoSound::CSoundDriver_NoSound*>(driver.get()), nullptr);
    EXPECT_EQ(log.Count("DirectSoundCreate: the audio output is switched off for this run"), 1);
    EXPECT_EQ(log.Count("WARNING: Sound: the audio output did not start; the game runs without sound"), 1);
}

// Drivers that answer Init as the test says and count how many were made.
class CScriptedDriver final : public Ostrel::Sound::CSoundDriver {
public:
    CScriptedDriver(CSoundManager& manager, bool starts) : CSoundDriver(&manager), m_starts(starts) { ++s_made; }
    bool Init(Ostrel::Sound::CDriverParams* /*params*/, int /*frequency*/, int /*flags*/) override { return m_starts; }
    void Shutdown() override {}
    std::unique_ptr<Ostrel::Sound::CSampleImpl> CreateSample() override { return nullptr; }

    // Static because a driver that failed to start is not handed back, so the test could not ask
    // it; the count has to be reset before each case.
    static inline int s_made = 0;

private:
    bool m_starts;
};

// There is one maker for each answer of Init, since a row holds just a name and a function that
// takes the manager.
std::unique_ptr<Ostrel::Sound::CSoundDriver> MakeStarting(CSoundManager& manager)
{
    return std::make_unique<CScriptedDriver>(manager, true);
}

std::unique_ptr<Ostrel::Sound::CSoundDriver> MakeFailing(CSoundManager& manager)
{
    return std::make_unique<CScriptedDriver>(manager, false);
}

TEST(DSoundOutputTest, DriverRowsAreTriedInOrderUntilOneStarts)
{
    using Ostrel::Sound::SSoundDriverRow;
    // Pins the built-in order: the silent driver has to come after the real one, or it would be
    // chosen first.
    const auto rows = Ostrel::Sound::GetSoundDriverRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].name, "DirectSound");
    EXPECT_STREQ(rows[1].name, "NoSound");

    struct SCase {
        std::vector<SSoundDriverRow> rows;
        // A count of 1 in the first case proves that the rows after a driver that started are not
        // even constructed.
        int made;
        bool started;
        int outputWarnings;
        int fallbackWarnings;
    };
    // In the second case the first driver fails and the second starts: two made, one warning about
    // the output and none about the fallback.
    const SCase cases[] = {
        {{{"starts", &MakeStarting}, {"unused", &MakeStarting}}, 1, true, 0, 0},
        {{{"fails", &MakeFailing}, {"starts", &MakeStarting}}, 2, true, 1, 0},
        // A fallback that does not start either leaves no driver: start-up reports the failure.
        {{{"fails", &MakeFailing}, {"fails too", &MakeFailing}}, 2, false, 1, 1},
    };
    CTempDataFolder folder("ostrel_driver_rows");
    CSoundManager& manager = CSoundManager::GetInstance();
    CSoundDriver_DSound::CParams params;
    for (const SCase& item : cases) {
        CScriptedDriver::s_made = 0;
        CLogCapture log(folder.Path());
        const std::unique_ptr<Ostrel::Sound::CSoundDriver> driver =
            Ostrel::Sound::StartSoundDriver(manager, params, 22050, item.rows);
        EXPECT_EQ(driver != nullptr, item.started);
        if (item.started) {
            EXPECT_NE(dynamic_cast<CScriptedDriver*>(driver.get()), nullptr);
        }
        EXPECT_EQ(CScriptedDriver::s_made, item.made);
        EXPECT_EQ(log.Count("WARNING: Sound: the audio output did not start; the game runs without sound"),
                  item.outputWarnings);
        EXPECT_EQ(log.Count("WARNING: Sound: the silent driver did not start either"), item.fallbackWarnings);
    }
}

} // namespace
