/*
 * Checks how a sample name becomes a decoder: which candidate files are tried, in which order, and
 * how the first bytes of the file found choose between Ogg and WAVE. The fixture writes files
 * whose names and contents partly disagree, and the tests read the failed attempts back from the
 * captured log. Finding a file leaves its decoder closed; a name that matches nothing shows up as
 * a failure when the chain is prepared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleDecoderOGG.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleManager.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Sound;
using Testing::Bytes;

class SampleDecoderFactoryTest : public ::testing::Test {
protected:
    // The folder and both byte images are members with initialisers, so they are ready before this
    // body writes the files.
    SampleDecoderFactoryTest()
    {
        m_folder.Write("both.ogg", m_ogg);
        m_folder.Write("both.wav", m_wave);
        m_folder.Write("only_wave.wav", m_wave);
        m_folder.Write("sfx/Upper.OGG", m_ogg);
        m_folder.Write("named.ogg", m_wave);
    }

    std::string ProbeError(const Bytes& bytes)
    {
        m_folder.Write("probe.bin", bytes);
        CFile file;
        EXPECT_TRUE(file.Open("probe.bin"));
        try {
            CSampleManager::ProbeSampleFormat(file);
        } catch (const CException& error) {
            // The text is copied into the returned string before the exception object goes away.
            return error.GetMessage().c_str();
        }
        return "no exception";
    }

    Testing::CTempDataFolder m_folder{"ostrel_sound_factory"};
    Bytes m_wave = Testing::MakePcmWave(1, 16, 22050, Bytes(200, 0));
    Bytes m_ogg = Testing::EncodeOggVorbis(Testing::MakeSine(1, 22050, 1000, 440.0), 1, 22050);
};

TEST_F(SampleDecoderFactoryTest, ProbeTellsTheFormatByTheFirstFourBytes)
{
    m_folder.Write("probe.bin", m_ogg);
    CFile file;
    ASSERT_TRUE(file.Open("probe.bin"));
    file.Seek(0, SEEK_ORIGIN_BEGIN);
    // The decoder returned is a temporary that lives to the end of this statement, long enough for
    // the cast to be tested.
    EXPECT_NE(dynamic_cast<CSampleDecoderOGG*>(CSampleManager::ProbeSampleFormat(file).get()), nullptr);
    // The probe has to put the file back at its start, so that whoever reads next sees the header
    // again.
    EXPECT_EQ(file.Tell(), 0);
    m_folder.Write("probe.wav", m_wave);
    CFile wave;
    ASSERT_TRUE(wave.Open("probe.wav"));
    EXPECT_NE(dynamic_cast<CSampleDecoderWAV*>(CSampleManager::ProbeSampleFormat(wave).get()), nullptr);

    // Three bytes are too few for the format index; the six bytes of the next case can be read but
    // match no known format.
    EXPECT_EQ(ProbeError({'R', 'I', 'F'}), "ERROR: Can't Read Sample File Format Index");
    EXPECT_EQ(ProbeError({'M', 'T', 'h', 'd', 0, 0}), "ERROR: Can't determine Sample file format");
}

TEST_F(SampleDecoderFactoryTest, NamesAreResolvedByExtensionThenByCandidates)
{
    const struct {
        const char* name;
        const char* fileName;
        bool ogg;
        std::vector<std::string> failures;
    } cases[] = {
        {"both", "both.ogg", true, {}},
        {"only_wave", "only_wave.wav", false, {"only_wave.ogg"}},
        {"both.wav", "both.wav", false, {}},
        // The extension is recognised by its letter case; the name itself opens last.
        {"sfx/Upper.OGG", "sfx/Upper.OGG", true, {"sfx/Upper.OGG.ogg", "sfx/Upper.OGG.wav"}},
        // The file's own bytes decide the decoder, not its extension.
        {"named.ogg", "named.ogg", false, {}},
        {"missing", "missing", false, {"missing.ogg", "missing.wav", "missing"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        OstrelSoundTest::CLogCapture log(m_folder.Path());
        CSampleDecoder chain;
        CSampleManager::CreateSampleDecoder(chain, test.name);
        // Even a name found nowhere adds a decoder, which keeps the name as it was given.
        ASSERT_EQ(chain.GetDecoderCount(), 1);
        CSampleDecoderBase* decoder = chain.GetDecoder(0);
        EXPECT_STREQ(decoder->GetFileName().c_str(), test.fileName);
        EXPECT_EQ(dynamic_cast<CSampleDecoderOGG*>(decoder) != nullptr, test.ogg);
        EXPECT_FALSE(decoder->IsOpened());
        // The total is compared as well, so an attempt that the table does not list fails the
        // test.
        EXPECT_EQ(log.Count("File::Open() : Unable to open file"), static_cast<int>(test.failures.size()))
            << log.Text();
        for (const std::string& failure : test.failures) {
            // The closing quote is part of the search, so 'missing' does not also match the line
            // for 'missing.ogg'.
            EXPECT_EQ(log.Count("File::Open() : Unable to open file '" + failure + "'"), 1) << log.Text();
        }
    }
}

TEST_F(SampleDecoderFactoryTest, AFileFoundNowhereLeavesAChainThatDoesNotPrepare)
{
    CSampleDecoder chain;
    chain.AddDelay(0.5);
    CSampleManager::CreateSampleDecoder(chain, "missing");
    EXPECT_FALSE(chain.Prepare());
}

} // namespace
