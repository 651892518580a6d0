/*
 * Tests the sample registry, the local managers that borrow from it and the loader for delayed
 * samples, with a recording driver in place of a real one. Creating a sample goes through the
 * sound manager's driver, whose logged calls show what was built and in which order. The registry
 * counts uses per file name, separately from the references that callers hold. The sound manager
 * is a process-wide singleton, so each test installs its driver first and takes it out again at
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/sound/SampleLocalManager.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundDriverNoSound.h"
#include "engine/sound/SoundManager.h"
#include "sound_test_doubles.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Sound;
using OstrelSoundTest::CRecordingDriver;
using OstrelSoundTest::CRecordingSample;
using Strings = std::vector<std::string>;

// An exception of another type is not caught here and fails the calling test.
std::string ErrorOf(auto action)
{
    try {
        action();
    } catch (const CException& error) {
        return error.GetMessage().c_str();
    }
    return "no exception";
}

class SampleManagerTest : public ::testing::Test {
protected:
    SampleManagerTest()
    {
        // The driver has to be in place before Init, and the registry is fetched once both are
        // done.
        m_soundManager.SetDriver(&m_driver);
        EXPECT_TRUE(m_soundManager.Init());
        m_samples = m_soundManager.GetSampleManager();
    }
    ~SampleManagerTest() override
    {
        // Our own reference goes first, so that the sound manager can let go of the registry while
        // the driver is still installed. The driver is a member and is destroyed after this body,
        // so the singleton must drop its pointer here. The volume is reset because it would
        // otherwise carry over into the next test.
        m_samples.reset();
        m_soundManager.ReleaseSampleManager();
        m_soundManager.SetDriver(nullptr);
        m_soundManager.SetCategoryVolume(SOUND_CATEGORY_EFFECTS, 1.0f);
    }

    ref_ptr<CSample> Create(const char* name, int count = 1, int category = SOUND_CATEGORY_EFFECTS,
                            bool delayed = false, double preDelay = 0.0, double postDelay = 0.0,
                            double minDuration = 0.0)
    {
        return m_samples->CreateSample(name, count, category, delayed, preDelay, postDelay, minDuration);
    }

    Testing::CTempDataFolder m_folder{"ostrel_sound_manager"};
    CSoundManager& m_soundManager = CSoundManager::GetInstance();
    CRecordingDriver m_driver{&m_soundManager};
    ref_ptr<CSampleManager> m_samples;
};

TEST_F(SampleManagerTest, SamplesAreBuiltThroughTheDriverInChainOrder)
{
    // The driver opens the name as it was written, while the registry stores it in lower case. The
    // second number of SetBufferCount is the delayed flag; when it is set, CreateBuffers is left
    // out and the sample stays unloaded.
    ref_ptr<CSample> sample = Create("sfx/Bell.ogg", 3, SOUND_CATEGORY_EFFECTS, false, 0.5, 0.25, 2.0);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(m_driver.calls, (Strings{"CreateSample", "AddDelay 0.5", "Open sfx/Bell.ogg", "AddDelay 0.25",
                                       "AddMinDuration 2", "SetBufferCount 3 0", "CreateBuffers"}));
    EXPECT_STREQ(sample->GetName().c_str(), "sfx/bell.ogg");
    EXPECT_EQ(sample->GetImpl()->GetOwner(), sample.get());
    EXPECT_TRUE(sample->GetImpl()->IsLoaded());
    EXPECT_EQ(m_driver.GetLiveBuffers().size(), 3u);

    m_driver.calls.clear();
    ref_ptr<CSample> music = Create("music/theme", 0, SOUND_CATEGORY_MUSIC, true);
    EXPECT_EQ(m_driver.calls, (Strings{"CreateSample", "Open music/theme", "SetBufferCount 0 1"}));
    EXPECT_FALSE(music->GetImpl()->IsLoaded());
}

TEST_F(SampleManagerTest, OneFileIsOneSharedSampleWhateverItsCaseOrSlashes)
{
    OstrelSoundTest::CLogCapture log(m_folder.Path());
    ref_ptr<CSample> first = Create("Sounds/Click.wav", 2);
    m_driver.calls.clear();
    // Letter case and slash direction are evened out before the lookup, so this call adds a use to
    // the existing sample: it keeps its 2 buffers, and neither the count of 5 nor the delay takes
    // effect.
    ref_ptr<CSample> second = Create("sounds\\CLICK.wav", 5, SOUND_CATEGORY_MUSIC, false, 1.0);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(m_driver.calls.empty()) << "the second creation's settings are not applied";
    EXPECT_EQ(first->GetImpl()->GetBufferCount(), 2);
    EXPECT_EQ(m_samples->GetUseCount("sounds/click.wav"), 2);
    EXPECT_EQ(m_samples->Find("SOUNDS/click.WAV"), first);
    EXPECT_EQ(log.Count("Duplicate Sample FileName Found: \"sounds\\CLICK.wav\""), 1) << log.Text();
    EXPECT_EQ(log.Count("Create Sample: \"Sounds/Click.wav\""), 1) << log.Text();

    m_samples->Release(first.get());
    EXPECT_EQ(m_samples->Find("sounds/click.wav"), first);
    // The second release gives back the last use and removes the entry, although the references
    // held in this test still keep the object itself alive.
    m_samples->Release(first.get());
    EXPECT_EQ(m_samples->Find("sounds/click.wav"), nullptr);
    EXPECT_EQ(log.Count("File Removed: 'sounds/click.wav'"), 1) << log.Text();
}

TEST_F(SampleManagerTest, FailuresAndMissingNames)
{
    EXPECT_EQ(ErrorOf([&] { m_samples->Get("nothing.ogg"); }), "Couln't find Sample file 'nothing.ogg'");
    m_driver.failBufferCount = true;
    EXPECT_EQ(ErrorOf([&] { Create("broken.wav"); }), "ERROR: Can't Create Sample \"broken.wav\"");
    // A creation that fails halfway must not leave its name registered, or a later lookup would
    // hand out a broken sample.
    EXPECT_EQ(m_samples->Find("broken.wav"), nullptr);
    m_driver.failBufferCount = false;

    ref_ptr<CSample> other = Create("other.wav");
    CSampleLocalManager local(&m_soundManager);
    // The registry knows this sample but the local manager did not load it. The message differs
    // from the registry's own, seen in the next check, and so tells which of the two lookups
    // failed.
    EXPECT_EQ(ErrorOf([&] { local.GetSample("other.wav"); }), "Couldn't find Sample file 'other.wav'");
    EXPECT_EQ(ErrorOf([&] { local.GetSample("nothing.wav"); }), "Couln't find Sample file 'nothing.wav'");

    // Without a driver, creation returns null instead of throwing, the local manager records no
    // use for it, and the global lock calls must still return.
    m_soundManager.SetDriver(nullptr);
    EXPECT_EQ(Create("late.wav"), nullptr);
    EXPECT_EQ(local.LoadSample("late.wav", 1, 0, 0.0, 0.0, 0.0, false), nullptr);
    EXPECT_TRUE(local.GetUses().empty());
    LockSoundDriver();
    UnlockSoundDriver();
}

TEST_F(SampleManagerTest, LocalManagersGiveTheirUsesBack)
{
    {
        CSampleLocalManager local(&m_soundManager);
        ref_ptr<CSample> sample = local.LoadSample("a.wav", 1, 0, 0.0, 0.0, 0.0, false);
        EXPECT_EQ(local.LoadSample("A.wav", 1, 0, 0.0, 0.0, 0.0, false), sample);
        local.LoadSample("b.wav", 1, 0, 0.0, 0.0, 0.0, false);
        EXPECT_EQ(local.GetSample("a.WAV"), sample);
        // Uses are counted per load and objects per distinct sample: a.wav twice and b.wav once
        // give 3 uses of 2 objects.
        EXPECT_EQ(local.GetUses().size(), 3u);
        EXPECT_EQ(local.GetObjects().size(), 2u);
        EXPECT_EQ(m_samples->GetUseCount("a.wav"), 2);

        local.ReleaseAll();
        EXPECT_TRUE(local.GetUses().empty());
        EXPECT_TRUE(local.GetObjects().empty());
        // The registry is empty although `sample` still refers to a.wav, because it goes by uses
        // given back and not by references.
        EXPECT_EQ(m_samples->GetSampleCount(), 0);

        local.LoadSample("c.wav", 1, 0, 0.0, 0.0, 0.0, false);
    }
    EXPECT_EQ(m_samples->GetSampleCount(), 0) << "the destructor releases too";
}

TEST_F(SampleManagerTest, TheDelayedLoaderLoadsOneSampleAtATimeAndKeepsItsCount)
{
    ref_ptr<CSample> loaded = Create("loaded.wav");
    // c.wav is created before a.wav so that the order of creation and the order of the registry
    // can be told apart.
    ref_ptr<CSample> delayedC = Create("c.wav", 1, 0, true);
    ref_ptr<CSample> delayedA = Create("a.wav", 1, 0, true);
    ref_ptr<IDelayedLoader> loader = m_samples->CreateDelayedLoader();
    loader->Prepare();
    EXPECT_EQ(loader->GetCount(), 2);
    ref_ptr<CSample> delayedB = Create("b.wav", 1, 0, true);
    EXPECT_EQ(loader->GetCount(), 2) << "counted once, at the first call";

    m_driver.calls.clear();
    // The index does not select the sample: item 1 loads the first one still waiting, which is
    // a.wav.
    loader->LoadItem(1);
    EXPECT_TRUE(delayedA->GetImpl()->IsLoaded()) << "registry order: a.wav first";
    EXPECT_FALSE(delayedB->GetImpl()->IsLoaded());
    // b.wav came after the count was taken and is loaded all the same, so three samples get their
    // buffers although the count says 2.
    loader->LoadItem(0);
    loader->LoadItem(0);
    loader->Finish();
    EXPECT_TRUE(delayedB->GetImpl()->IsLoaded());
    EXPECT_TRUE(delayedC->GetImpl()->IsLoaded());
    EXPECT_EQ(m_driver.calls, (Strings{"CreateBuffers", "CreateBuffers", "CreateBuffers"}));
    // With nothing left to load, a further call does nothing and the driver sees no fourth
    // CreateBuffers.
    loader->LoadItem(0);
    EXPECT_EQ(m_driver.calls.size(), 3u);
}

TEST_F(SampleManagerTest, VolumeRefreshReappliesEachBuffersPlayedVolumeUnderTheDriverLock)
{
    ref_ptr<CSample> effect = Create("effect.wav", 2, SOUND_CATEGORY_EFFECTS);
    ref_ptr<CSample> music = Create("music.ogg", 0, SOUND_CATEGORY_MUSIC);
    auto& effectImpl = static_cast<CRecordingSample&>(*effect->GetImpl());
    CSamplePlayParams params;
    params.volume = 0.25f;
    effectImpl.Buffer(1).Play(params);
    m_soundManager.SetCategoryVolume(SOUND_CATEGORY_EFFECTS, 0.5f);
    EXPECT_EQ(m_soundManager.GetCategoryVolume(SOUND_CATEGORY_EFFECTS), 0.5f);
    EXPECT_EQ(m_soundManager.GetCategoryVolume(SOUND_CATEGORY_MUSIC), 1.0f);

    m_soundManager.RefreshVolume(SOUND_CATEGORY_EFFECTS);
    // One entry per buffer shows that setting the category volume did not touch the buffers by
    // itself; the refresh did. Buffer 0 was not played and gets the default 1.0. Buffer 1 gets its
    // own 0.25 and not 0.25 × 0.5 = 0.125, so the category factor is not part of the value passed.
    EXPECT_EQ(effectImpl.Buffer(0).volumes, std::vector<float>{1.0f});
    EXPECT_EQ(effectImpl.Buffer(1).volumes, std::vector<float>{0.25f});
    EXPECT_EQ(effectImpl.Buffer(1).volumeLocked, std::vector<bool>{true});
    EXPECT_TRUE(static_cast<CRecordingSample&>(*music->GetImpl()).Buffer(0).volumes.empty());
    EXPECT_EQ(m_driver.lockDepth, 0);
}

TEST_F(SampleManagerTest, SampleOperationsReachEveryBuffer)
{
    ref_ptr<CSample> sample = Create("multi.wav", 3);
    auto& impl = static_cast<CRecordingSample&>(*sample->GetImpl());
    EXPECT_FALSE(sample->IsPlaying());
    impl.Buffer(2).Play(CSamplePlayParams());
    // One playing buffer is enough for the sample to count as playing.
    EXPECT_TRUE(sample->IsPlaying());
    sample->SetDuckLevel(0.5f);
    EXPECT_EQ(impl.Buffer(0).GetDuckLevel(), 0.5f);
    sample->Stop();
    EXPECT_FALSE(sample->IsPlaying());
    // Stop also reaches buffer 0, which was not playing.
    EXPECT_EQ(impl.Buffer(0).stops, 1);
    sample->PrepareStreams();
    EXPECT_EQ(m_driver.lockDepth, 0);
}

// The music tick copies and drops sample references, and asks the sound manager for its
// registry, on the sound thread while the main thread does the same (its delayed loaders hold the
// registry): no count may be lost, and neither the sample nor the registry may go before its last
// reference.
TEST_F(SampleManagerTest, SampleAndRegistryReferencesAreCountedAcrossThreads)
{
    ref_ptr<CSample> sample = Create("sfx/shared.ogg");
    ASSERT_NE(sample, nullptr);
    // The registry holds references too, so the counts are compared with these starting values and
    // not with fixed numbers.
    const int32_t before = sample->GetRefCount();
    const int32_t registryBefore = m_samples->GetRefCount();
    constexpr int kRounds = 200000;
    // The lambda captures the sample by reference and so adds no count of its own. Each round
    // takes and drops two references to the sample, one through its base class, and one to the
    // registry.
    auto churn = [this, &sample] {
        for (int i = 0; i < kRounds; ++i) {
            ref_ptr<CSample> copy = sample;
            ref_ptr<CSampleBase> asBase = copy;
            ref_ptr<CSampleManager> registry = m_soundManager.GetSampleManager();
        }
    };
    std::thread soundThread(churn);
    // The main thread runs the same rounds at the same time, and the counts are read after the
    // join, when both are done.
    churn();
    soundThread.join();
    EXPECT_EQ(sample->GetRefCount(), before);
    EXPECT_EQ(m_samples->GetRefCount(), registryBefore);
}

TEST(SilentSampleManagerTest, SamplesAreRegisteredButNeverPlay)
{
    CSoundManager& soundManager = CSoundManager::GetInstance();
    SoundDriver_NoSound::CSoundDriver_NoSound driver(&soundManager);
    ASSERT_TRUE(driver.Init(nullptr, 44100, 0));
    soundManager.SetDriver(&driver);
    soundManager.Init();
    {
        CSampleLocalManager local(&soundManager);
        // No such file exists, yet the silent driver lets the sample be created and registered, so
        // code that loads sounds runs unchanged without audio.
        ref_ptr<CSample> sample = local.LoadSample("no/file/at/all", 2, 0, 0.5, 0.0, 1.0, false);
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(soundManager.GetSampleManager()->Find("no/file/at/all"), sample);
        CSamplePlayParams params;
        // Play reports success although nothing starts, so callers do not take silence for an
        // error.
        EXPECT_TRUE(sample->GetImpl()->Play(&params));
        EXPECT_FALSE(sample->IsPlaying());
        EXPECT_EQ(sample->GetImpl()->GetLength(), 0u);
        soundManager.RefreshVolume(SOUND_CATEGORY_MUSIC);
    }
    // The block above has ended, so the local manager has given back its use and the sample
    // reference is gone. The driver is a local object, so the singleton must forget it before it
    // shuts down and is destroyed.
    soundManager.ReleaseSampleManager();
    soundManager.SetDriver(nullptr);
    driver.Shutdown();
}

} // namespace
