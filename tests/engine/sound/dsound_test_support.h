#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/sound/BufferDSound.h"
#include "engine/sound/SampleDSound.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundDriverDSound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/testing/SoundTestFiles.h"
#include "platform/SdlAudioDevice.h"

// The DirectSound driver over a device without output: the test moves the play cursors by
// running the mixer itself, and refills the streams after each piece as the service thread would.
namespace OstrelSoundTest {

using Ostrel::ref_ptr;
using Ostrel::Sound::CSample;
using Ostrel::Sound::SoundDriver_DSound::CBuffer_DSound;
using Ostrel::Sound::SoundDriver_DSound::CSoundDriver_DSound;

inline constexpr int MIXING_RATE = 44100;

inline std::unique_ptr<Ostrel::Platform::CAudioDevice> MakeDeviceWithoutOutput(std::string& /*error*/)
{
    return std::make_unique<Ostrel::Platform::CAudioDevice>(Ostrel::Platform::CAudioMixer::Create(MIXING_RATE));
}

// Mono 16-bit samples that are never 0, so that where a sound begins can be seen.
inline std::vector<int16_t> MakeRamp(unsigned count, int first = 1000, int step = 7)
{
    std::vector<int16_t> samples(count);
    for (unsigned i = 0; i < count; ++i) {
        samples[i] = static_cast<int16_t>(first + static_cast<int>((i * static_cast<unsigned>(step)) % 20000u));
    }
    return samples;
}

class CDSoundDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSoundDriver_DSound::CParams params;
        params.deviceFactory = &MakeDeviceWithoutOutput;
        ASSERT_TRUE(m_driver.Init(&params, MIXING_RATE, 0));
        // The service thread refills streams but runs no fades: the tests step them.
        m_driver.SetWindowState(true, true, false);
        m_manager.SetDriver(&m_driver);
        m_manager.Init();
    }

    void TearDown() override
    {
        m_manager.ReleaseSampleManager();
        m_driver.Shutdown();
        m_manager.SetDriver(nullptr);
        m_manager.SetCategoryVolume(0, 1.0f);
        m_manager.SetCategoryVolume(1, 1.0f);
    }

    void WriteWave(const std::string& name, int channels, unsigned rate, const std::vector<int16_t>& samples)
    {
        m_folder.Write(name, Ostrel::Sound::Testing::MakePcmWave(channels, 16, rate,
                                                                 Ostrel::Sound::Testing::PackSamples16(samples)));
    }

    ref_ptr<CSample> Load(const char* name, int count, int category = 0, double minDuration = 0.0)
    {
        return m_manager.GetSampleManager()->CreateSample(name, count, category, false, 0.0, 0.0, minDuration);
    }

    static CBuffer_DSound& Buffer(const ref_ptr<CSample>& sample, int index = 0)
    {
        return *static_cast<CBuffer_DSound*>(sample->GetImpl()->GetBuffer(index));
    }

    // Runs the mixer for `frames` frames in pieces of `piece`, refilling the streams after each.
    std::vector<int16_t> Mix(unsigned frames, unsigned piece = 1024)
    {
        std::vector<int16_t> output(2 * static_cast<size_t>(frames));
        for (unsigned done = 0; done < frames; done += piece) {
            const unsigned count = std::min(piece, frames - done);
            m_driver.GetDevice()->GetMixer().Mix(output.data() + 2 * static_cast<size_t>(done), count);
            RefillStreams();
        }
        return output;
    }

    void RefillStreams()
    {
        m_driver.Lock();
        for (Ostrel::Sound::CFadingBuffer* buffer : m_driver.GetLiveBuffers()) {
            auto* dsoundBuffer = static_cast<CBuffer_DSound*>(buffer);
            if (dsoundBuffer->IsStreamed()) {
                dsoundBuffer->UpdateStream();
            }
        }
        m_driver.Unlock();
    }

    Ostrel::Sound::Testing::CTempDataFolder m_folder{"ostrel_dsound"};
    Ostrel::Sound::CSoundManager& m_manager = Ostrel::Sound::CSoundManager::GetInstance();
    CSoundDriver_DSound m_driver{&m_manager};
};

} // namespace OstrelSoundTest
