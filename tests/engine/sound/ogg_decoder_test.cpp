/*
 * Checks the Ogg Vorbis decoder on streams that the tests encode from sine tones, and on damaged
 * copies of one. The fixture's Open writes the bytes to a temporary data folder and returns null
 * when the decoder refuses them, so a test tells refusal from success by the pointer. Vorbis is
 * lossy, so decoded sound is compared with its source by relative error, while seeks are compared
 * exactly with a full decode by the same decoder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/SampleDecoderOGG.h"
#include "engine/sound/SampleFormat.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel::Sound;
using Testing::Bytes;

class OggDecoderTest : public ::testing::Test {
protected:
    std::unique_ptr<CSampleDecoderOGG> Open(const Bytes& bytes)
    {
        // Each call overwrites the same file, so a decoder from an earlier call should be gone
        // before the next one.
        m_folder.Write("test.ogg", bytes);
        auto decoder = std::make_unique<CSampleDecoderOGG>();
        decoder->SetFileName("test.ogg");
        if (!decoder->Open()) {
            EXPECT_FALSE(decoder->IsOpened());
            return nullptr;
        }
        EXPECT_TRUE(decoder->IsOpened());
        return decoder;
    }

    // Reads from the decoder's present position to the end, not from the start; the seek test
    // relies on this to get the remainder.
    static std::vector<int16_t> Decode(CSampleDecoderOGG& decoder)
    {
        return OstrelSoundTest::ToSamples16(OstrelSoundTest::ReadToEnd(decoder));
    }

    Testing::CTempDataFolder m_folder{"ostrel_sound_ogg"};
};

// Root mean square of the difference, relative to the source's.
double RelativeError(const std::vector<int16_t>& decoded, const std::vector<int16_t>& source)
{
    // The callers must check that the sizes match first, and the source must not be silent, or the
    // division is by zero. An error of 10 against an amplitude of 100 gives 0.1.
    double error = 0.0;
    double power = 0.0;
    for (size_t i = 0; i < source.size(); ++i) {
        const double difference = static_cast<double>(decoded[i]) - source[i];
        error += difference * difference;
        power += static_cast<double>(source[i]) * source[i];
    }
    return std::sqrt(error / power);
}

TEST_F(OggDecoderTest, EncodedToneDecodesWithItsFormatRateAndLength)
{
    const struct {
        int channels;
        unsigned rate;
        int format;
    } cases[] = {{1, 22050, SAMPLE_FORMAT_MONO16}, {2, 44100, SAMPLE_FORMAT_STEREO16}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.channels);
        const std::vector<int16_t> source = Testing::MakeSine(test.channels, test.rate, 12345, 330.0);
        auto decoder = Open(Testing::EncodeOggVorbis(source, test.channels, test.rate));
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetFormat(), test.format);
        EXPECT_EQ(decoder->GetFrequency(), test.rate);
        // Length counts frames, not samples: the stereo case holds 24690 samples and still reports
        // 12345.
        EXPECT_EQ(decoder->GetLength(), 12345u);
        const std::vector<int16_t> decoded = Decode(*decoder);
        ASSERT_EQ(decoded.size(), source.size());
        EXPECT_LT(RelativeError(decoded, source), 0.1);
    }
}

TEST_F(OggDecoderTest, SeeksAndTheMemoryCopyReadTheSameFrames)
{
    const std::vector<int16_t> source = Testing::MakeSine(2, 22050, 20000, 500.0);
    auto decoder = Open(Testing::EncodeOggVorbis(source, 2, 22050));
    ASSERT_NE(decoder, nullptr);
    const std::vector<int16_t> whole = Decode(*decoder);
    ASSERT_EQ(whole.size(), source.size());

    // Seek and Tell count frames while Read counts bytes. Stereo frame 7000 starts at sample
    // 14000, and 400 bytes are 100 frames of two 16-bit samples, so the read ends at frame 7100,
    // sample 14200.
    decoder->Seek(7000);
    EXPECT_EQ(decoder->Tell(), 7000u);
    std::vector<int16_t> piece(2 * 100);
    ASSERT_EQ(decoder->Read(piece.data(), 400), 400);
    EXPECT_EQ(piece, std::vector<int16_t>(whole.begin() + 14000, whole.begin() + 14200));

    // Moved into memory mid-stream, the decoder goes on where it was; the disk file is no longer
    // needed.
    decoder->CopyFileToMemory();
    EXPECT_TRUE(decoder->IsInMemory());
    // With the file deleted, the reads and the seek below can succeed only from the copy in
    // memory.
    std::filesystem::remove(m_folder.Path() / "test.ogg");
    EXPECT_EQ(decoder->Tell(), 7100u);
    const std::vector<int16_t> rest = Decode(*decoder);
    EXPECT_EQ(rest, std::vector<int16_t>(whole.begin() + 14200, whole.end()));
    decoder->Seek(0);
    EXPECT_EQ(Decode(*decoder), whole);
    decoder->Close();
    EXPECT_FALSE(decoder->IsInMemory());
    EXPECT_FALSE(decoder->IsOpened());
}

// Offset of the first page after the header pages (the identification header has a page of its
// own, the comment and setup headers the next).
size_t FirstAudioPage(const Bytes& file)
{
    const std::string text(file.begin(), file.end());
    size_t page = 0;
    for (int i = 0; i < 3; ++i) {
        // Each Ogg page starts with this mark; searching from page + 1 steps past the page just
        // found, so the third hit is the first audio page.
        page = text.find("OggS", i == 0 ? 0 : page + 1);
    }
    return page;
}

TEST_F(OggDecoderTest, BrokenStreamsFailToOpenOrEndWithoutHarm)
{
    const Bytes good = Testing::EncodeOggVorbis(Testing::MakeSine(1, 22050, 100000, 300.0), 1, 22050);
    const size_t audio = FirstAudioPage(good);
    ASSERT_NE(audio, std::string::npos);
    ASSERT_LT(audio + 1000, good.size());
    Bytes garbled = good;
    // Starts beyond the header pages, so the stream still opens and the damage is met while
    // decoding.
    for (size_t i = audio + 100; i < garbled.size(); i += 97) {
        garbled[i] ^= 0x5A;
    }
    Bytes badHeader = good;
    // The identification page is 58 bytes long, so this range spoils its end and the start of the
    // next page.
    for (size_t i = 40; i < 120; ++i) {
        badHeader[i] ^= 0xFF;
    }
    const struct {
        const char* name;
        Bytes file;
        bool opens;
    } cases[] = {
        {"magic only", {'O', 'g', 'g', 'S'}, false},
        {"first page only", Bytes(good.begin(), good.begin() + 60), false},
        {"broken header", badHeader, false},
        {"cut in the middle", Bytes(good.begin(), good.begin() + static_cast<long>((audio + good.size()) / 2)), true},
        {"garbled audio pages", garbled, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto decoder = Open(test.file);
        EXPECT_EQ(decoder != nullptr, test.opens);
        if (decoder != nullptr) {
            std::vector<char> block(4096);
            int reads = 0;
            // The source is about 200000 bytes, some 49 full blocks; the cap turns a decoder that
            // never reports an end or an error into a failure instead of a hang.
            while (decoder->Read(block.data(), 4096) > 0 && reads < 10000) {
                ++reads;
            }
            EXPECT_LT(reads, 10000);
        }
    }
}

TEST_F(OggDecoderTest, StreamsWithMoreThanTwoChannelsAreNotPlayed)
{
    // The stream itself is well formed; the third channel alone makes Open refuse it.
    EXPECT_EQ(Open(Testing::EncodeOggVorbis(Testing::MakeSine(3, 22050, 2000, 300.0), 3, 22050)), nullptr);
}

} // namespace
