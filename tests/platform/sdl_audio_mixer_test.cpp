#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/SdlAudioMixer.h"

namespace {

using namespace Ostrel::Platform;

constexpr uint32_t RATE = 44100;

SAudioBufferFormat Format(int channels, int bits, uint32_t rate = RATE)
{
    SAudioBufferFormat format;
    format.channels = channels;
    format.bitsPerSample = bits;
    format.samplesPerSecond = rate;
    return format;
}

void Fill(CAudioBuffer& buffer, const std::vector<int16_t>& samples)
{
    void* region = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(buffer.Lock(0, buffer.GetSize(), region, bytes));
    ASSERT_EQ(bytes, samples.size() * 2);
    std::memcpy(region, samples.data(), bytes);
    ASSERT_TRUE(buffer.Unlock());
}

std::vector<int16_t> Mix(CAudioMixer& mixer, uint32_t frames)
{
    std::vector<int16_t> output(2 * frames);
    mixer.Mix(output.data(), frames);
    return output;
}

float Gain(int hundredths)
{
    return static_cast<float>(std::pow(10.0, hundredths / 2000.0));
}

TEST(AudioMixerTest, VolumeAndPanAttenuateInHundredthsOfADecibel)
{
    auto mixer = CAudioMixer::Create(RATE);
    auto buffer = mixer->CreateBuffer(Format(1, 16), 8);
    Fill(*buffer, {10000, -10000, 20000, 1000});
    struct SCase {
        int volume;
        int pan;
        float left;
        float right;
    };
    const SCase cases[] = {
        {0, 0, 1.0f, 1.0f},
        {-602, 0, Gain(-602), Gain(-602)},
        {0, 602, Gain(-602), 1.0f},
        {-602, -2000, Gain(-602), Gain(-602) * Gain(-2000)},
        {AUDIO_VOLUME_SILENT, 0, 0.0f, 0.0f},
        {0, AUDIO_PAN_RIGHT, 0.0f, 1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan);
        ASSERT_TRUE(buffer->SetVolume(c.volume));
        ASSERT_TRUE(buffer->SetPan(c.pan));
        ASSERT_TRUE(buffer->SetCurrentPosition(0));
        buffer->Play(false);
        const std::vector<int16_t> output = Mix(*mixer, 4);
        const int16_t source[] = {10000, -10000, 20000, 1000};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(output[2 * i], std::lrint(source[i] * c.left)) << i;
            EXPECT_EQ(output[2 * i + 1], std::lrint(source[i] * c.right)) << i;
        }
    }
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_FALSE(buffer->SetVolume(AUDIO_VOLUME_SILENT - 1));
    EXPECT_FALSE(buffer->SetPan(AUDIO_PAN_RIGHT + 1));
}

TEST(AudioMixerTest, BufferWithoutLoopStopsAtItsEndWithTheCursorBackAtZero)
{
    auto mixer = CAudioMixer::Create(RATE);
    auto buffer = mixer->CreateBuffer(Format(1, 16), 6);
    Fill(*buffer, {100, 200, 300});
    buffer->Play(false);
    const std::vector<int16_t> output = Mix(*mixer, 5);
    EXPECT_EQ(output, (std::vector<int16_t>{100, 100, 200, 200, 300, 300, 0, 0, 0, 0}));
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);

    buffer->Play(true);
    EXPECT_EQ(Mix(*mixer, 4), (std::vector<int16_t>{100, 100, 200, 200, 300, 300, 100, 100}));
    EXPECT_TRUE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetCurrentPosition(), 2u);
    buffer->Stop();
    EXPECT_EQ(buffer->GetCurrentPosition(), 2u) << "a stop keeps the cursor";
    EXPECT_EQ(Mix(*mixer, 1), (std::vector<int16_t>{0, 0}));
}

TEST(AudioMixerTest, EightBitStereoAndFrequencyChangesAreMixedInSixteenBitScale)
{
    auto mixer = CAudioMixer::Create(RATE);
    auto buffer = mixer->CreateBuffer(Format(2, 8), 4);
    void* region = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(buffer->Lock(0, 4, region, bytes));
    const uint8_t frames[] = {128 + 10, 128 - 20, 255, 0};
    std::memcpy(region, frames, sizeof(frames));
    buffer->Unlock();
    ASSERT_TRUE(buffer->SetFrequency(RATE / 2));
    buffer->Play(false);
    EXPECT_EQ(Mix(*mixer, 4), (std::vector<int16_t>{2560, -5120, 2560, -5120, 32512, -32768, 32512, -32768}));
    EXPECT_FALSE(buffer->SetFrequency(AUDIO_FREQUENCY_MAX + 1));
    EXPECT_EQ(buffer->GetFrequency(), RATE / 2);
}

TEST(AudioMixerTest, DuplicatesShareDataButPlayOnTheirOwnAndTheSumIsClipped)
{
    auto mixer = CAudioMixer::Create(RATE);
    auto original = mixer->CreateBuffer(Format(1, 16), 4);
    ASSERT_TRUE(original->SetVolume(-602));
    auto duplicate = mixer->DuplicateBuffer(*original);
    EXPECT_EQ(duplicate->GetVolume(), -602);
    Fill(*original, {30000, 1000});
    ASSERT_TRUE(duplicate->SetVolume(0));
    original->Play(false);
    duplicate->Play(false);
    const std::vector<int16_t> output = Mix(*mixer, 2);
    EXPECT_EQ(output[0], 32767) << "30000 + 15000 is clipped";
    EXPECT_EQ(output[2], std::lrint(1000 + 1000 * Gain(-602)));
    original.reset();
    duplicate->Play(false);
    EXPECT_EQ(Mix(*mixer, 1)[0], 30000) << "the data outlives the original";
}

TEST(AudioMixerTest, LockGivesOneRegionInsideTheBuffer)
{
    auto mixer = CAudioMixer::Create(RATE);
    EXPECT_EQ(mixer->CreateBuffer(Format(2, 16), 6), nullptr) << "not whole frames";
    EXPECT_EQ(mixer->CreateBuffer(Format(3, 16), 12), nullptr);
    EXPECT_EQ(mixer->CreateBuffer(Format(2, 16), 0), nullptr);
    auto buffer = mixer->CreateBuffer(Format(2, 16), 16);
    void* region = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(buffer->Lock(12, 100, region, bytes));
    EXPECT_EQ(bytes, 4u);
    EXPECT_FALSE(buffer->Lock(0, 4, region, bytes)) << "one region at a time";
    EXPECT_TRUE(buffer->Unlock());
    EXPECT_FALSE(buffer->Unlock());
    EXPECT_FALSE(buffer->Lock(16, 4, region, bytes));
    EXPECT_FALSE(buffer->SetCurrentPosition(16));
    EXPECT_TRUE(buffer->SetCurrentPosition(7));
    EXPECT_EQ(buffer->GetCurrentPosition(), 4u) << "the frame that holds the byte";
}

} // namespace
