/*
 * Builds decoder chains from small generated files and checks the frames that come out of them,
 * raw and converted to another rate. The fixture writes a WAVE file to a temporary folder, lines
 * up an optional delay, the file, a second delay and a filler, and each test calls Prepare before
 * it reads. The counting frames make a result readable as a source position, so a conversion can
 * be compared frame by frame with a separately computed reference. Further tests cover looping,
 * silence at the end, Vorbis input, reading from memory and the arithmetic of the rate converter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleDecoderDelay.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleFormat.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SampleRateConverter.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Sound;
using Testing::Bytes;

// 16-bit mono frames whose value is their index, so that every converted frame tells its source.
Bytes CountingFrames(unsigned frames)
{
    std::vector<int16_t> samples(frames);
    for (unsigned i = 0; i < frames; ++i) {
        // Frame values stay equal to their index up to 32767, the largest int16_t; the longest
        // source compared by value here has 20000 frames.
        samples[i] = static_cast<int16_t>(i);
    }
    return Testing::PackSamples16(samples);
}

class SampleDecoderChainTest : public ::testing::Test {
protected:
    // A chain over a 16-bit mono WAVE file of `frames` counting frames at `rate`, between the
    // given delays (0: none) and padded to `minimum` seconds (0: no filler).
    std::unique_ptr<CSampleDecoder> MakeChain(unsigned rate, unsigned frames, double preDelay = 0.0,
                                              double postDelay = 0.0, double minimum = 0.0)
    {
        // Each call overwrites the same file, so a test that removed or cut it gets a whole one
        // with its next chain.
        m_folder.Write("counting.wav", Testing::MakePcmWave(1, 16, rate, CountingFrames(frames)));
        return BuildChain("counting.wav", preDelay, postDelay, minimum);
    }

    // The chain a sample builds for that file name.
    static std::unique_ptr<CSampleDecoder> BuildChain(const char* name, double preDelay, double postDelay,
                                                      double minimum)
    {
        // The order of these calls is the order of playback: decoders are appended, so the filler
        // must come last to follow all that it has to top up. Nothing is prepared here; lengths in
        // frames are valid after the caller's Prepare.
        auto chain = std::make_unique<CSampleDecoder>();
        if (preDelay != 0.0) {
            chain->AddDelay(preDelay);
        }
        CSampleManager::CreateSampleDecoder(*chain, name);
        if (postDelay != 0.0) {
            chain->AddDelay(postDelay);
        }
        if (minimum != 0.0) {
            chain->AddMinDuration(minimum);
        }
        return chain;
    }

    static std::vector<unsigned> Lengths(const CSampleDecoder& chain)
    {
        std::vector<unsigned> lengths;
        for (int i = 0; i < chain.GetDecoderCount(); ++i) {
            lengths.push_back(chain.GetDecoder(i)->GetLength());
        }
        return lengths;
    }

    Testing::CTempDataFolder m_folder{"ostrel_sound_chain"};
};

// Delays are given in seconds and become frames at the file's rate, rounded down: 0.25 s at 22050
// Hz is 5512.5, hence 5512. The filler takes what the rest leaves open: 1.5 s less 1 s gives 11025
// frames. Delays and fillers stay in the chain with length 0 when they have nothing to add.
TEST_F(SampleDecoderChainTest, PrepareSizesDelaysAndTheMinimumDurationFiller)
{
    const struct {
        const char* name;
        unsigned frames;
        double preDelay;
        double postDelay;
        double minimum;
        std::vector<unsigned> lengths;
    } cases[] = {
        {"1 s padded to 3 s", 22050, 0.0, 0.0, 3.0, {22050, 44100}},
        {"1 s padded to 1.005 s: within 10 ms", 22050, 0.0, 0.0, 1.005, {22050, 0}},
        {"0.5 + 2 + 0.25 s is longer than 2.5 s", 44100, 0.5, 0.25, 2.5, {11025, 44100, 5512, 0}},
        {"a negative delay is none and shortens nothing", 22050, -0.5, 0.0, 1.5, {0, 22050, 11025}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto chain = MakeChain(22050, test.frames, test.preDelay, test.postDelay, test.minimum);
        ASSERT_TRUE(chain->Prepare());
        EXPECT_EQ(Lengths(*chain), test.lengths);
        EXPECT_EQ(chain->GetFormat(), SAMPLE_FORMAT_MONO16);
    }

    // Silence takes its format and rate from a file, so a chain made of delays and a filler alone
    // has nothing to be measured by and Prepare reports failure.
    CSampleDecoder silentOnly;
    silentOnly.AddDelay(1.0);
    silentOnly.AddMinDuration(2.0);
    EXPECT_FALSE(silentOnly.Prepare());
}

TEST_F(SampleDecoderChainTest, PositionsRunAcrossTheDecoders)
{
    auto chain = MakeChain(1000, 300, 0.1, 0.05);
    ASSERT_TRUE(chain->Prepare());
    ASSERT_EQ(Lengths(*chain), (std::vector<unsigned>{100, 300, 50}));
    EXPECT_EQ(chain->GetTotalLength(), 450u);

    // The delay covers positions 0 to 99, so 250 is frame 150 of the file, which is also the value
    // read.
    chain->SetPosition(250);
    EXPECT_EQ(chain->GetPosition(), 250u);
    int16_t frame = 0;
    int bytes = 2;
    ASSERT_TRUE(chain->ReadRaw(&frame, bytes, false));
    EXPECT_EQ(frame, 150);

    // Past the end: the last frame of the last decoder.
    chain->SetPosition(10000);
    EXPECT_EQ(chain->GetPosition(), 449u);

    // An empty filler at the end has no last frame: the chain stands at its end.
    auto padded = MakeChain(1000, 300, 0.0, 0.0, 0.2);
    ASSERT_TRUE(padded->Prepare());
    ASSERT_EQ(Lengths(*padded), (std::vector<unsigned>{300, 0}));
    // The file's 0.3 s already exceed the 0.2 s asked for, so the filler is empty. Position 301 is
    // cut to 300, and a read there succeeds with a count of 0 instead of failing.
    padded->SetPosition(301);
    EXPECT_EQ(padded->GetPosition(), 300u);
    bytes = 2;
    ASSERT_TRUE(padded->ReadRaw(&frame, bytes, false));
    EXPECT_EQ(bytes, 0);
}

TEST_F(SampleDecoderChainTest, RawReadsCrossDecodersLoopAndEndInSilence)
{
    // 40 bytes are 20 stereo frames of 8 bits. The 0.01 s delay becomes 10 frames in the same
    // format, that is 20 bytes of 0x80, the silence of unsigned 8-bit samples.
    m_folder.Write("stereo8.wav", Testing::MakePcmWave(2, 8, 1000, Bytes(40, 0x11)));
    auto chain = BuildChain("stereo8.wav", 0.01, 0.0, 0.0);
    ASSERT_TRUE(chain->Prepare());
    EXPECT_EQ(chain->GetFormat(), SAMPLE_FORMAT_STEREO8);
    ASSERT_EQ(Lengths(*chain), (std::vector<unsigned>{10, 20}));

    // Looping: the delay's silence, the file, the delay's silence again, the file again.
    std::vector<uint8_t> looped(2 * 2 * 30 + 8);
    // One round is 30 frames or 60 bytes, so 128 bytes are two full rounds and 8 bytes of a third.
    // The expected data is built from three rounds and then cut to that size.
    int bytes = static_cast<int>(looped.size());
    ASSERT_TRUE(chain->ReadRaw(looped.data(), bytes, true));
    EXPECT_EQ(bytes, static_cast<int>(looped.size()));
    std::vector<uint8_t> expected;
    for (int round = 0; round < 3; ++round) {
        expected.insert(expected.end(), 20, 0x80);
        expected.insert(expected.end(), 40, 0x11);
    }
    expected.resize(looped.size());
    for (size_t i = 0; i < looped.size(); ++i) {
        ASSERT_EQ(looped[i], expected[i]) << "byte " << i;
    }

    // Not looping: the end of the last decoder fills the rest with silence, which is not counted.
    chain->SetPosition(25);
    // Position 25 is frame 15 of the file's 20, which leaves 5 frames or 10 bytes before the end.
    std::vector<uint8_t> tail(40, 0);
    bytes = 40;
    ASSERT_TRUE(chain->ReadRaw(tail.data(), bytes, false));
    EXPECT_EQ(bytes, 10);
    EXPECT_EQ(tail, [] {
        std::vector<uint8_t> bytes(10, 0x11);
        bytes.resize(40, 0x80);
        return bytes;
    }());
}

// Starting over at the end of a chain without frames would never fill the block, so the read has
// to stop by itself. The raw read still overwrites the whole block with silence, 0 for 16 bits,
// and counts none of it.
TEST_F(SampleDecoderChainTest, ALoopingChainWithoutFramesEndsTheRead)
{
    auto chain = MakeChain(22050, 0, 0.0, 0.0, 0.0);
    ASSERT_TRUE(chain->Prepare());
    ASSERT_EQ(chain->GetTotalLength(), 0u);
    std::vector<uint8_t> block(64, 0xEE);
    int bytes = 64;
    ASSERT_TRUE(chain->ReadRaw(block.data(), bytes, true));
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(block, std::vector<uint8_t>(64, 0));
    CSampleRateConverter converter;
    converter.SetRates(22050, 44100);
    bytes = 64;
    ASSERT_TRUE(chain->ReadConverted(converter, block.data(), bytes, true));
    EXPECT_EQ(bytes, 0);
}

TEST_F(SampleDecoderChainTest, HalfRateSourceCoversTwiceTheOutputFrames)
{
    auto chain = MakeChain(22050, 1000);
    ASSERT_TRUE(chain->Prepare());
    CSampleRateConverter converter;
    converter.SetRates(22050, 44100);
    ASSERT_EQ(converter.GetStep(), 128u);
    // The step is the source advance per output frame in 1/256 frames: 22050 × 256 / 44100 = 128.
    // So 100 output frames use up 50 source frames and leave the chain at 250, and the last one
    // comes from 200 + (99 × 128 >> 8) = 249.
    chain->SetPosition(200);
    std::vector<int16_t> output(100);
    int bytes = 200;
    ASSERT_TRUE(chain->ReadConverted(converter, output.data(), bytes, false));
    EXPECT_EQ(bytes, 200);
    EXPECT_EQ(chain->GetPosition(), 250u);
    EXPECT_EQ(output[0], 200);
    EXPECT_EQ(output[1], 200);
    EXPECT_EQ(output[99], 249);
}

// Output frame i of a conversion that starts at output frame `start` comes from source frame
// ((start + i) × step) >> 8 (taken round the source when looping).
std::vector<int16_t> ReferenceConversion(unsigned sourceFrames, unsigned step, unsigned start, size_t count,
                                         bool loop)
{
    std::vector<int16_t> output;
    for (uint64_t i = 0; i < count; ++i) {
        // Each position is computed afresh from the start, so no rounding builds up. With step 128
        // and start 7, the first source frame is 896 >> 8 = 3 and the second is 4. The 64-bit
        // product keeps long loops from overflowing.
        uint64_t source = (uint64_t{start} + i) * step >> 8;
        if (loop) {
            source %= sourceFrames;
        } else if (source >= sourceFrames) {
            break;
        }
        output.push_back(static_cast<int16_t>(source));
    }
    return output;
}

// A refill may end between two source frames: 1001 output frames at step 128 use 500.5 of them.
// The converter has to carry that fraction into the next call, or the joined pieces would drift
// from the reference.
TEST_F(SampleDecoderChainTest, StreamRefillsStayInTheirBufferAndJoinUpIntoOneConversion)
{
    constexpr unsigned SOURCE_FRAMES = 20000;
    constexpr size_t GUARD_BYTES = 64;
    const struct {
        unsigned rate;
        unsigned start;
        int refillFrames;
        bool loop;
    } cases[] = {
        {32000, 0, 4410, false},  {32000, 0, 17640, false}, {22050, 1, 4410, false}, {22050, 7, 1001, false},
        {11025, 3, 4410, false},  {48000, 5, 4410, false},  {8000, 0, 17640, false}, {32000, 0, 4410, true},
        {22050, 1, 4410, true},   {48000, 0, 999, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.rate) + " Hz from frame " + std::to_string(test.start) +
                     (test.loop ? ", looping" : ""));
        auto chain = MakeChain(test.rate, SOURCE_FRAMES);
        ASSERT_TRUE(chain->Prepare());
        CSampleRateConverter converter;
        converter.SetRates(test.rate, 44100);
        converter.Seek(*chain, test.start);

        // Looping has no end of its own, so the limit is the output of three rounds of the source;
        // without looping, the short refill below ends the loop.
        const size_t limit = test.loop ? 3 * SOURCE_FRAMES * 256 / converter.GetStep() : SIZE_MAX;
        std::vector<int16_t> joined;
        std::vector<uint8_t> buffer(test.refillFrames * 2 + GUARD_BYTES);
        while (joined.size() < limit) {
            // The refill may write to the first part of the buffer; the last 64 bytes must still
            // hold this pattern afterwards.
            std::fill(buffer.begin(), buffer.end(), 0xCD);
            int bytes = test.refillFrames * 2;
            ASSERT_TRUE(chain->ReadConverted(converter, buffer.data(), bytes, test.loop));
            ASSERT_LE(bytes, test.refillFrames * 2);
            ASSERT_EQ(std::count(buffer.end() - GUARD_BYTES, buffer.end(), 0xCD), static_cast<long>(GUARD_BYTES))
                << "written past the buffer after " << joined.size() << " frames";
            const std::vector<int16_t> piece =
                OstrelSoundTest::ToSamples16(Bytes(buffer.begin(), buffer.begin() + bytes));
            joined.insert(joined.end(), piece.begin(), piece.end());
            // A refill that comes back short marks the end of the source, and a further read must
            // then return nothing rather than repeat or invent frames.
            if (!test.loop && bytes < test.refillFrames * 2) {
                int after = test.refillFrames * 2;
                ASSERT_TRUE(chain->ReadConverted(converter, buffer.data(), after, false));
                EXPECT_EQ(after, 0);
                break;
            }
        }
        // Without looping the reference stops by itself at the last source frame, so comparing the
        // sizes also checks where the stream ended.
        const size_t count = test.loop ? joined.size() : SIZE_MAX;
        const std::vector<int16_t> expected =
            ReferenceConversion(SOURCE_FRAMES, converter.GetStep(), test.start, count, test.loop);
        ASSERT_EQ(joined.size(), expected.size());
        EXPECT_TRUE(joined == expected);
    }
}

TEST_F(SampleDecoderChainTest, WholeDecodeMatchesTheStreamedConversion)
{
    // The rates cover a step below 256 without a remainder (128), one rounded down (185), one
    // above 256 (278) and the one-to-one copy (256).
    for (const unsigned rate : {22050u, 32000u, 48000u, 44100u}) {
        SCOPED_TRACE(rate);
        auto chain = MakeChain(rate, 5000);
        ASSERT_TRUE(chain->Prepare());
        CSampleRateConverter converter;
        converter.SetRates(rate, 44100);
        std::vector<char> data;
        ASSERT_TRUE(chain->DecodeAll(converter, data));
        const std::vector<int16_t> decoded = OstrelSoundTest::ToSamples16(data);
        EXPECT_EQ(decoded.size(), converter.ToOutputFrames(5000));
        const std::vector<int16_t> expected = ReferenceConversion(5000, converter.GetStep(), 0, decoded.size(), false);
        EXPECT_TRUE(decoded == expected);
    }
}

TEST_F(SampleDecoderChainTest, FilesDecodeWithDelaysAndMinimumDurationAtTheOutputRate)
{
    const std::vector<int16_t> tone = Testing::MakeSine(1, 22050, 11025, 441.0);
    m_folder.Write("tone.wav", Testing::MakePcmWave(1, 16, 22050, Testing::PackSamples16(tone)));
    m_folder.Write("tone.ogg", Testing::EncodeOggVorbis(tone, 1, 22050));
    for (const char* name : {"tone.wav", "tone.ogg"}) {
        SCOPED_TRACE(name);
        // 0.1 s + 0.5 s + 0.2 s, padded to 1.0 s (the filler's 0.2 s come out a hair short).
        auto chain = BuildChain(name, 0.1, 0.2, 1.0);
        ASSERT_TRUE(chain->Prepare());
        ASSERT_EQ(Lengths(*chain), (std::vector<unsigned>{2205, 11025, 4410, 4409}));
        CSampleRateConverter converter;
        // The first decoder is the delay, which after Prepare reports the rate of the file behind
        // it.
        converter.SetRates(chain->GetDecoder(0)->GetFrequency(), 44100);
        std::vector<char> data;
        ASSERT_TRUE(chain->DecodeAll(converter, data));
        const std::vector<int16_t> output = OstrelSoundTest::ToSamples16(data);
        // 2205 + 11025 + 4410 + 4409 = 22049 source frames, each of which yields two output
        // frames.
        ASSERT_EQ(output.size(), 44098u);
        auto silent = [&](size_t from, size_t to) {
            return std::all_of(output.begin() + static_cast<long>(from), output.begin() + static_cast<long>(to),
                               [](int16_t sample) { return sample == 0; });
        };
        EXPECT_TRUE(silent(0, 4410));
        EXPECT_TRUE(silent(4410 + 22050, output.size()));
        // The odd stride visits both output frames of a source frame. The tolerance is there for
        // Vorbis, which is lossy.
        for (size_t i = 0; i < 22050; i += 101) {
            ASSERT_NEAR(output[4410 + i], tone[i / 2], 1500) << "output frame " << 4410 + i;
        }
    }
}

TEST_F(SampleDecoderChainTest, StreamsReadFromMemoryOnceCopied)
{
    auto chain = MakeChain(22050, 3000);
    ASSERT_TRUE(chain->Prepare());
    chain->SetPosition(1000);
    chain->CopyFileToMemory();
    // With the file gone, the reads below can be served from the copy alone. Copying must not move
    // the position: ReadAll starts at frame 1000 and returns the remaining 2000 frames of 2 bytes.
    std::filesystem::remove(m_folder.Path() / "counting.wav");
    EXPECT_EQ(chain->GetPosition(), 1000u);
    std::vector<char> rest;
    ASSERT_TRUE(chain->ReadAll(rest));
    EXPECT_EQ(OstrelSoundTest::ToSamples16(rest).front(), 1000);
    EXPECT_EQ(rest.size(), 2u * 2000);

    // A file that shrank on disk since it was opened cannot be copied whole.
    auto shrunk = MakeChain(22050, 3000);
    ASSERT_TRUE(shrunk->Prepare());
    std::filesystem::resize_file(m_folder.Path() / "counting.wav", 100);
    try {
        shrunk->CopyFileToMemory();
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_STREQ(error.GetMessage().c_str(),
                     "CopyFileToMemory() : FAILED : Unable to read sample file from disk to memory");
    }
    auto* decoder = dynamic_cast<CSampleFileDecoderBase*>(shrunk->GetDecoder(0));
    ASSERT_NE(decoder, nullptr);
    // A failed copy must leave the decoder in its file mode, not marked as holding a partial copy.
    EXPECT_FALSE(decoder->IsInMemory());
}

TEST(SampleRateConverterTest, LongStreamsKeepTheirOutputLengthAndPositions)
{
    CSampleRateConverter converter;
    converter.SetRates(22050, 44100);
    // Ten minutes of frames: × 256 no longer fits in 32 bits.
    EXPECT_EQ(converter.ToOutputFrames(13230000), 26460000u);
    // 0x80 is half a source frame, which at step 128 is exactly one output frame more.
    converter.SetFraction(0x80);
    EXPECT_EQ(converter.ToOutputPosition(13230000), 26460001u);
    converter.SetRates(48000, 44100);
    EXPECT_EQ(converter.GetStep(), 278u);
    // 1 × 256 / 44100 rounds down to 0, which would keep the source from advancing, so the step is
    // held at 1 or more. An output rate of 0 gives the one-to-one step instead of a division by
    // zero.
    converter.SetRates(1, 44100);
    EXPECT_EQ(converter.GetStep(), 1u);
    converter.SetRates(44100, 0);
    EXPECT_EQ(converter.GetStep(), 256u);
}

} // namespace
