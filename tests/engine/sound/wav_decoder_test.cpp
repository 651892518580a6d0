/*
 * Builds WAV files in memory, writes them to a temporary data folder and checks what the decoder
 * makes of them. The tests cover PCM layouts, chunk walking, damaged headers and IMA ADPCM blocks,
 * down to single sample values. Opening can fail in two ways that the tests keep apart: a header
 * that is complete but cannot be played makes Open return false, while a file that ends inside its
 * headers makes it throw. Lengths, seeks and Tell count frames, while Read counts bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleFormat.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Sound;
using Testing::Bytes;
using Testing::CWaveWriter;
using Testing::SWaveFormat;

class WavDecoderTest : public ::testing::Test {
protected:
    // A decoder over the bytes, opened; null when the open fails.
    std::unique_ptr<CSampleDecoderWAV> Open(const Bytes& bytes)
    {
        // An exception from Open is not caught here, so a file that throws fails the test instead
        // of counting as a null result.
        auto decoder = MakeDecoder(bytes);
        if (!decoder->Open()) {
            EXPECT_FALSE(decoder->IsOpened());
            return nullptr;
        }
        EXPECT_TRUE(decoder->IsOpened());
        return decoder;
    }

    std::unique_ptr<CSampleDecoderWAV> MakeDecoder(const Bytes& bytes)
    {
        // Each call overwrites the same test.wav, so finish reading one decoder before making the
        // next, as the tests here do.
        m_folder.Write("test.wav", bytes);
        auto decoder = std::make_unique<CSampleDecoderWAV>();
        decoder->SetFileName("test.wav");
        return decoder;
    }

    // The message of the exception that opening the bytes throws.
    std::string OpenError(const Bytes& bytes)
    {
        auto decoder = MakeDecoder(bytes);
        try {
            decoder->Open();
        } catch (const CException& error) {
            EXPECT_FALSE(decoder->IsOpened());
            return error.GetMessage().c_str();
        }
        // Reached whether Open returned true or false; the text matches none of the expected
        // messages.
        return "no exception";
    }

    Testing::CTempDataFolder m_folder{"ostrel_sound_wav"};
};

Bytes Ramp(size_t count)
{
    Bytes bytes(count);
    // Counts 1, 2, 3 and so on, so a byte's value gives its position: data[12] is 13. It would
    // wrap to 0 after 255, but the ramps used here are at most 64 bytes long.
    std::iota(bytes.begin(), bytes.end(), uint8_t{1});
    return bytes;
}

TEST_F(WavDecoderTest, PcmLayoutsGiveTheirFormatCodeAndData)
{
    const struct {
        int channels;
        int bits;
        int format;
    } cases[] = {{1, 8, SAMPLE_FORMAT_MONO8}, {1, 16, SAMPLE_FORMAT_MONO16}, {2, 8, SAMPLE_FORMAT_STEREO8},
                 {2, 16, SAMPLE_FORMAT_STEREO16}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.channels) + " channels, " + std::to_string(test.bits) + " bits");
        const Bytes data = Ramp(48);
        auto decoder = Open(Testing::MakePcmWave(test.channels, test.bits, 11025, data));
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetFormat(), test.format);
        EXPECT_EQ(decoder->GetFrequency(), 11025u);
        // The 48 bytes make 48, 24, 24 and 12 frames in the order of the cases.
        EXPECT_EQ(decoder->GetLength(), 48u / GetBytesPerFrame(test.format));
        // Seven is no multiple of the 2- and 4-byte frames, so this also checks that odd read
        // sizes lose or repeat nothing.
        EXPECT_EQ(OstrelSoundTest::ReadToEnd(*decoder, 7), data);

        // Seeking back after the end was reached must work. Frame 3 of 16-bit stereo starts at
        // byte 12, so its first byte is 13.
        decoder->Seek(3);
        EXPECT_EQ(decoder->Tell(), 3u);
        uint8_t frame[4] = {};
        ASSERT_EQ(decoder->Read(frame, GetBytesPerFrame(test.format)), GetBytesPerFrame(test.format));
        EXPECT_EQ(frame[0], data[3 * GetBytesPerFrame(test.format)]);
    }
}

TEST_F(WavDecoderTest, OddSizedChunksBeforeTheDataAreSkippedWithTheirPadByte)
{
    SWaveFormat format;
    format.extra = {0xAA}; // a 17-byte format chunk, padded
    // The format chunk takes 17 bytes plus a pad and "junk" takes 3 plus a pad. Missing either pad
    // would put the next chunk header one byte off, and "data" would not be found.
    const Bytes data = Ramp(8);
    const Bytes file =
        CWaveWriter().AddFormat(format).AddChunk("junk", {1, 2, 3}).AddChunk("data", data).Build();
    auto decoder = Open(file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetLength(), 4u);
    EXPECT_EQ(OstrelSoundTest::ReadToEnd(*decoder), data);
}

TEST_F(WavDecoderTest, DataSizeBeyondTheFileCountsWhatTheFileHolds)
{
    Bytes file = CWaveWriter().AddFormat(SWaveFormat()).AddChunk("data", Ramp(10)).Build();
    // Bytes 40 to 43 hold the data size, low byte first, and 0x03E8 is 1000. Only 10 bytes follow,
    // which is 5 frames of 2 bytes.
    file[40] = 0xE8; // data size 1000
    file[41] = 0x03;
    auto decoder = Open(file);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetLength(), 5u);
    EXPECT_EQ(OstrelSoundTest::ReadToEnd(*decoder), Ramp(10));
}

TEST_F(WavDecoderTest, HeadersThatCannotBePlayedFailToOpen)
{
    // Starts from a format that opens and lets each case spoil one field, so the refusal can be
    // put down to that field.
    auto pcm = [](auto change) {
        SWaveFormat format;
        change(format);
        return CWaveWriter().AddFormat(format).AddChunk("data", Ramp(16)).Build();
    };
    // Block sizes are judged by layout: 4 header bytes per channel, then groups of 4 bytes per
    // channel. Mono 10 leaves 6 bytes after its header, not a multiple of 4; stereo 12 leaves 4,
    // not a multiple of 8; stereo 4 cannot even hold the two headers.
    auto adpcm = [](uint16_t channels, uint16_t blockAlignment) {
        SWaveFormat format;
        format.formatTag = 0x11;
        format.channels = channels;
        format.bitsPerSample = 4;
        format.blockAlignment = blockAlignment;
        return CWaveWriter().AddFormat(format).AddChunk("data", Ramp(64)).Build();
    };
    Bytes shortFormat = CWaveWriter().AddChunk("fmt ", Ramp(14)).AddChunk("data", Ramp(4)).Build();
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"no channels", pcm([](SWaveFormat& f) { f.channels = 0; })},
        {"three channels", pcm([](SWaveFormat& f) { f.channels = 3; })},
        {"rate 0", pcm([](SWaveFormat& f) { f.samplesPerSecond = 0; })},
        {"rate of a broken header", pcm([](SWaveFormat& f) { f.samplesPerSecond = 0x40005622; })},
        {"24-bit PCM", pcm([](SWaveFormat& f) { f.bitsPerSample = 24; })},
        {"float data", pcm([](SWaveFormat& f) { f.formatTag = 3; })},
        {"ADPCM block alignment 0", adpcm(1, 0)},
        {"ADPCM block shorter than the headers", adpcm(2, 4)},
        {"ADPCM mono block with a partial group", adpcm(1, 10)},
        {"ADPCM stereo block with a partial group", adpcm(2, 12)},
        {"format record shorter than 16 bytes", shortFormat},
        {"another chunk before the format",
         CWaveWriter().AddChunk("LIST", Ramp(4)).AddFormat(SWaveFormat()).AddChunk("data", Ramp(4)).Build()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(Open(test.file), nullptr);
    }
}

TEST_F(WavDecoderTest, TruncatedHeadersThrowTheSerializationError)
{
    // RIFF header 0-11, "fmt " 12-19, format record 20-35, "data" 36-43, data from 44.
    const Bytes whole = Testing::MakePcmWave(1, 16, 22050, Ramp(8));
    // Each length cuts a different field. At 30 the 16-byte record that starts at 20 has 10 bytes
    // left; at 42 the data size that starts at 40 has 2. The text is compared exactly, so a change
    // of wording in the exception breaks this test.
    const struct {
        size_t length;
        const char* message;
    } cases[] = {
        {12, "Serialization ERROR: Cannot write 4 bytes, 0 readed"},
        {14, "Serialization ERROR: Cannot write 4 bytes, 2 readed"},
        {17, "Serialization ERROR: Cannot write 4 bytes, 1 readed"},
        {30, "Serialization ERROR: Cannot write 16 bytes, 10 readed"},
        {36, "Serialization ERROR: Cannot write 4 bytes, 0 readed"},
        {42, "Serialization ERROR: Cannot write 4 bytes, 2 readed"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.length);
        EXPECT_EQ(OpenError(Bytes(whole.begin(), whole.begin() + static_cast<long>(test.length))), test.message);
    }
}

TEST_F(WavDecoderTest, MissingDataChunkThrowsAtTheEndOfTheFile)
{
    const std::string endOfFile = "Serialization ERROR: Cannot write 4 bytes, 0 readed";
    // With no "data" chunk the search skips "junk" and then fails to read the next 4-byte chunk
    // name.
    EXPECT_EQ(OpenError(CWaveWriter().AddFormat(SWaveFormat()).AddChunk("junk", Ramp(6)).Build()), endOfFile);
    // A chunk size that would wrap around a 32-bit skip must not lead back to the same header.
    Bytes huge = CWaveWriter().AddFormat(SWaveFormat()).AddChunk("big ", Ramp(2)).Build();
    // The size becomes 0xFFFFFFF0. Added in 32 bits to the chunk's data offset 44 it would wrap to
    // 28, back inside the format record, instead of passing the end of the file.
    huge[40] = 0xF0;
    huge[41] = huge[42] = huge[43] = 0xFF;
    EXPECT_EQ(OpenError(huge), endOfFile);
}

// One IMA ADPCM block of each channel's header {predictor, index, 0} and groups of 4 bytes per
// channel.
Bytes ImaWave(int channels, const Bytes& block)
{
    SWaveFormat format;
    format.formatTag = 0x11;
    format.channels = static_cast<uint16_t>(channels);
    format.bitsPerSample = 4;
    // The alignment equals the whole block, so the file holds exactly one block.
    format.blockAlignment = static_cast<uint16_t>(block.size());
    return CWaveWriter().AddFormat(format).AddChunk("data", block).Build();
}

// Reads from the current position, so a full decode after an earlier read needs Seek(0) first.
std::vector<int16_t> DecodeAll(CSampleDecoderWAV& decoder)
{
    return OstrelSoundTest::ToSamples16(OstrelSoundTest::ReadToEnd(decoder));
}

TEST_F(WavDecoderTest, ImaAdpcmBlocksDecodeNibbleByNibble)
{
    // Predictor 100, index 10; nibbles low first.
    auto mono = Open(ImaWave(1, {100, 0, 10, 0, 0x07, 0x7F, 0x88, 0x3C}));
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->GetFormat(), SAMPLE_FORMAT_MONO16);
    // One sample comes from the header and two from each of the 4 data bytes: 1 + 8 = 9.
    EXPECT_EQ(mono->GetLength(), 9u);
    // Index 10 means step 19, and nibble 7 adds 15 * 19 / 8 = 35, giving 135. The index rises by 8
    // to 18, step 41, where nibble 0 adds 41 / 8 = 5, giving 140. The divisions drop the fraction
    // after multiplying; summing shifted parts of the step would give 34 for the first nibble and
    // fail here.
    EXPECT_EQ(DecodeAll(*mono), (std::vector<int16_t>{100, 135, 140, 71, 221, 200, 181, 21, 172}));

    // The predictor clamps to 16 bits; a step index above 88 in the header is taken as 88.
    auto clamped = Open(ImaWave(1, {0x00, 0x7D, 88, 0, 0x77, 0x77, 0xFF, 0xFF}));
    ASSERT_NE(clamped, nullptr);
    // At step 32767 nibble 7 adds 61438, so 32000 is held at 32767. Nibble 15 then subtracts the
    // same amount from the held value: 32767 - 61438 = -28671.
    EXPECT_EQ(DecodeAll(*clamped),
              (std::vector<int16_t>{32000, 32767, 32767, 32767, 32767, -28671, -32768, -32768, -32768}));
    auto limited = Open(ImaWave(1, {0xFB, 0xFF, 200, 0, 0x01, 0x00, 0x00, 0x00}));
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(DecodeAll(*limited),
              (std::vector<int16_t>{-5, 12282, 16006, 19391, 22468, 25266, 27809, 30121, 32223}));

    // Stereo: left's 4 bytes, then right's; the output stays interleaved.
    auto stereo = Open(ImaWave(2, {100, 0, 10, 0, 0xD4, 0xFE, 0, 0, 0x07, 0x7F, 0x88, 0x3C, 0x12, 0x34, 0x56, 0x78}));
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->GetFormat(), SAMPLE_FORMAT_STEREO16);
    // The left values equal the mono result above, so the channels must keep separate predictors
    // and indexes. Right starts at 0xFED4, which is -300.
    EXPECT_EQ(DecodeAll(*stereo), (std::vector<int16_t>{100,  -300, 135, -296, 140, -294, 71,   -287, 221,
                                                        -280, 200,  -267, 181, -248, 21,  -250, 172, -215}));
}

TEST_F(WavDecoderTest, ImaAdpcmSamplesPerBlockFollowTheBlockAlignment)
{
    const struct {
        int channels;
        unsigned blockAlignment;
        unsigned samplesPerBlock;
    } cases[] = {{1, 1024, 2041}, {2, 1024, 1017}, {1, 512, 1017}};
    // A block holds 1 + 2 * (alignment - 4 * channels) / channels frames: mono 1024 gives 1 + 2 *
    // 1020 = 2041, stereo 1024 gives 1 + 1016 = 1017.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.blockAlignment);
        // Two whole blocks and a partial third, which does not count.
        Bytes block(test.blockAlignment, 0);
        Bytes data;
        for (int i = 0; i < 2; ++i) {
            data.insert(data.end(), block.begin(), block.end());
        }
        data.insert(data.end(), block.begin(), block.begin() + 100);
        SWaveFormat format;
        format.formatTag = 0x11;
        format.channels = static_cast<uint16_t>(test.channels);
        format.blockAlignment = static_cast<uint16_t>(test.blockAlignment);
        auto decoder = Open(CWaveWriter().AddFormat(format).AddChunk("data", data).Build());
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->GetLength(), 2 * test.samplesPerBlock);
    }
}

TEST_F(WavDecoderTest, ImaAdpcmPiecesAndSeeksMatchTheWholeDecode)
{
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::vector<int16_t> source = Testing::MakeSine(channels, 22050, 3000, 440.0);
        auto decoder = Open(Testing::MakeImaAdpcmWave(source, channels, 22050, 256));
        ASSERT_NE(decoder, nullptr);
        const unsigned samplesPerBlock = Testing::ImaSamplesPerBlock(channels, 256);
        // Rounds up to whole blocks, as the last block is padded. A 256-byte block holds 505 mono
        // or 249 stereo frames, so 3000 frames become 6 * 505 = 3030 or 13 * 249 = 3237.
        const unsigned frames = (3000 + samplesPerBlock - 1) / samplesPerBlock * samplesPerBlock;
        ASSERT_EQ(decoder->GetLength(), frames);
        const std::vector<int16_t> whole = DecodeAll(*decoder);
        ASSERT_EQ(whole.size(), size_t{frames} * channels);
        // The encoder follows the decoder, so the tone comes back closely once the step has adapted.
        for (size_t i = 100 * channels; i < source.size(); ++i) {
            ASSERT_NEAR(whole[i], source[i], 600) << "sample " << i;
        }

        const unsigned frameBytes = 2 * channels;
        decoder->Seek(0);
        EXPECT_EQ(DecodeAll(*decoder), whole) << "after a rewind";
        decoder->Seek(0);
        // Neither 505 nor 249 is a multiple of 37, so reads have to carry on from the middle of a
        // block and cross into the next.
        EXPECT_EQ(OstrelSoundTest::ToSamples16(OstrelSoundTest::ReadToEnd(*decoder, 37 * frameBytes)), whole)
            << "in pieces that end inside blocks";
        // Covers a start inside the first block, its last frame, the first frame of the second
        // block, a point inside the third and the final frame. ADPCM samples depend on the ones
        // before them in the block, so a seek into a block has to rebuild that state to match the
        // whole decode.
        for (const unsigned start : {1u, samplesPerBlock - 1, samplesPerBlock, 2 * samplesPerBlock + 5, frames - 1}) {
            decoder->Seek(start);
            EXPECT_EQ(decoder->Tell(), start);
            const std::vector<int16_t> rest = DecodeAll(*decoder);
            EXPECT_EQ(rest, std::vector<int16_t>(whole.begin() + static_cast<long>(start) * channels, whole.end()))
                << "from frame " << start;
        }
    }
}

} // namespace
