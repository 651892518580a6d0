/*
 * Tests the randomized values and the sound bank, from parsing its XML to playing effects by id.
 * PartText and BankText build the XML, and LoadText feeds it to a bank without a file on disk. The
 * SampleBankTest fixture gives the singleton manager a recording driver, so the tests read the
 * calls made, the buffer settings and the lock depth instead of listening to output. Loading the
 * XML makes entries only; their samples come from LoadSamples on a part, which has to run before
 * effects can play.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/sound/RandomizedValue.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sound/SoundManager.h"
#include "sound_test_doubles.h"
#include "sound_test_support.h"

namespace {

using namespace Ostrel::Sound;
using Ostrel::CException;
using Ostrel::ref_ptr;
using OstrelSoundTest::CLogCapture;
using OstrelSoundTest::CRecordingDriver;
using OstrelSoundTest::CRecordingSample;

using Part = CSampleBank::CSampleBankPartDesc;

// The message of the CException that the call throws; "(none)" when it throws nothing.
template <typename CallT>
std::string ThrownMessage(CallT call)
{
    // Exceptions of other types pass through and fail the test. An empty result means that a
    // CException without text was thrown, which differs from "(none)".
    try {
        call();
    } catch (const CException& exception) {
        return exception.GetMessage().c_str();
    }
    return "(none)";
}

// Calls Loading on the parsed root directly, as opposed to Load, which reads the bank file. The
// document lives only for this call, so the bank must not keep pointers into it.
void LoadText(CSampleBank& bank, const std::string& text)
{
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    Ostrel::CXMLFile document;
    document.Parse(file);
    bank.Loading(*document.GetRoot());
}

// Nothing is escaped here, so the entries and the name must already be valid inside XML.
std::string PartText(const std::string& entries, const std::string& name = "game")
{
    return "<part name=\"" + name + "\">" + entries + "</part>";
}

std::string BankText(const std::string& parts, const std::string& rootAttributes = "")
{
    return "<sounds " + rootAttributes + "><parts>" + parts + "</parts></sounds>";
}

// Turns the ranges into pairs, which can be compared directly with the literal lists in the tests.
std::vector<std::pair<float, float>> Ranges(const CRandomizedValue& value)
{
    std::vector<std::pair<float, float>> ranges;
    for (const CRandomizedValue::SRange& range : value.GetRanges()) {
        ranges.emplace_back(range.minimum, range.maximum);
    }
    return ranges;
}

TEST(RandomizedValueTest, ValueListsGiveRangesAndMalformedOnesThrowWithoutMessage)
{
    // A slash joins the two ends of a range and a comma separates alternatives; a lone number
    // becomes a range with equal ends. Blanks and tabs around either sign are ignored.
    const std::vector<std::pair<std::string, std::vector<std::pair<float, float>>>> lists = {
        {"50", {{50.0f, 50.0f}}},
        {"40/60", {{40.0f, 60.0f}}},
        {" 30 ,\t60, 90 ", {{30.0f, 30.0f}, {60.0f, 60.0f}, {90.0f, 90.0f}}},
        {"-1.5 / .5,2", {{-1.5f, 0.5f}, {2.0f, 2.0f}}},
    };
    for (const auto& [text, ranges] : lists) {
        CRandomizedValue value;
        value.Parse(text.c_str());
        EXPECT_EQ(Ranges(value), ranges) << text;
    }
    // A blank does not separate values ("1 2"), a range has no more than two ends ("1/2/3"), and
    // empty items are refused. The expected empty string means thrown without text, not accepted.
    for (const char* text : {"", "1,", ",1", "/5", "1 2", "1/2/3", "1/", "abc", "1,,2", "5x", "-"}) {
        CRandomizedValue value;
        EXPECT_EQ(ThrownMessage([&] { value.Parse(text); }), "") << text;
    }
}

TEST(RandomizedValueTest, GetDrawsARangeAndAValueInIt)
{
    // The constructor's number is what Get returns as long as no ranges have been parsed.
    CRandomizedValue fixed(1.0f);
    EXPECT_EQ(fixed.Get(), 1.0f) << "the default without ranges";
    fixed.Parse("50");
    // Multiplies the parsed ranges by 0.01, so 50 becomes 0.5.
    fixed.ScalePercent();
    EXPECT_EQ(fixed.Get(), 0.5f);

    CRandomizedValue range;
    range.Parse("40/60");
    range.ScalePercent();
    CRandomizedValue choice;
    choice.Parse("30, 60, 90");
    choice.ScalePercent();
    std::set<float> chosen;
    // If the three choices are equally likely, missing one of them in 300 draws is practically
    // impossible, so the set below is a stable expectation.
    for (int i = 0; i < 300; ++i) {
        const float value = range.Get();
        EXPECT_GE(value, 0.4f);
        EXPECT_LE(value, 0.6f);
        chosen.insert(choice.Get());
    }
    // Written as products because the set compares floats exactly, and 30.0f * 0.01f need not be
    // the same float as 0.3f.
    EXPECT_EQ(chosen, (std::set<float>{30.0f * 0.01f, 60.0f * 0.01f, 90.0f * 0.01f}));
}

class SampleBankTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_driver.Init(nullptr, 44100, 0);
        m_manager.SetDriver(&m_driver);
        m_manager.Init();
    }
    // The samples are released while their driver is still set; the pointer is then cleared
    // because the manager outlives this fixture's driver.
    void TearDown() override
    {
        m_manager.ReleaseSampleManager();
        m_manager.SetDriver(nullptr);
    }

    // The cast holds only for samples created while the recording driver was set, as they are in
    // this fixture.
    CRecordingSample& Recording(const ref_ptr<CSample>& sample)
    {
        return *static_cast<CRecordingSample*>(sample->GetImpl());
    }

    Testing::CTempDataFolder m_folder{"ostrel_sample_bank"};
    CSoundManager& m_manager = CSoundManager::GetInstance();
    CRecordingDriver m_driver{&m_manager};
};

TEST_F(SampleBankTest, ReadsPartsWithTheirEntriesDefaultsAndSettings)
{
    CSampleBank bank;
    // The effect and the music track share the id 'click' on purpose: the two kinds are looked up
    // separately, so this is not a duplicate.
    LoadText(bank, BankText(PartText("<sample id='click' file='ui/click' volume='50' pan='-20/20' channels='3' "
                                     "delay='0.5' music_fade_volume='30' music_fade_duration='4' "
                                     "music_fade_out_duration='0.5' music_fade_in_duration='1'/>"
                                     "<music id='click' file='music/theme.ogg' start='ignored' preload='yes'/>"
                                     "<sample id='plain' file='plain.wav'/>") +
                                PartText("", "menu"),
                            "music_fade_duration='2' music_cross_fade='off'"));
    EXPECT_EQ(m_driver.lockDepth, 0);
    EXPECT_EQ(bank.GetMusicFadeDuration(), 2.0f);
    EXPECT_FALSE(bank.IsMusicCrossFade());
    ASSERT_EQ(bank.GetParts().size(), 2u);
    Part& part = *bank.GetParts()[0];
    EXPECT_TRUE(part.IsLoaded());
    EXPECT_EQ(part.GetName(), "game");
    ASSERT_EQ(part.GetEffects().size(), 2u);
    const CSampleBank::CSampleBankFX& click = *part.FindEntry("click");
    EXPECT_EQ(click.resolvedFile, "ui/click");
    EXPECT_EQ(Ranges(click.volume), (std::vector<std::pair<float, float>>{{0.5f, 0.5f}}));
    // Percentages are scaled on loading, and the expected ends are computed the same way so that
    // they match to the last bit.
    EXPECT_EQ(Ranges(click.pan), (std::vector<std::pair<float, float>>{{-20.0f * 0.01f, 20.0f * 0.01f}}));
    EXPECT_EQ(click.channels, 3);
    EXPECT_EQ(click.delay.Get(), 0.5f);
    // The depth is how far the music drops, so it is stored as 100 - 30 = 70.
    EXPECT_EQ(click.musicFadeDepth, 70.0f) << "music_fade_volume 30 ducks to 30%";
    EXPECT_EQ(click.musicFadeDuration, 4.0f);
    EXPECT_FALSE(click.loop);
    const CSampleBank::CSampleBankFX& plain = *part.FindEntry("plain");
    // An entry without attributes plays at full volume on one channel.
    EXPECT_EQ(plain.volume.Get(), 1.0f);
    EXPECT_EQ(plain.channels, 1);
    const CSampleBank::CSampleBankMusic& theme = *part.FindMusic("click");
    // Music loops unless told otherwise, whereas the effect above, also without the attribute,
    // does not.
    EXPECT_TRUE(theme.loop);
    EXPECT_TRUE(theme.preload);
    // A null id finds nothing and is not an error; nor does the music lookup fall back to an
    // effect with the same id.
    EXPECT_EQ(part.FindEntry(nullptr), nullptr);
    EXPECT_EQ(part.FindMusic("plain"), nullptr);
    ref_ptr<CSampleBankPart> menu = bank.GetPart("menu");
    // The addresses are compared to show that the part object refers to the bank's own
    // description, not to a copy.
    EXPECT_EQ(&menu->GetDescription(), bank.GetParts()[1].get());
}

TEST_F(SampleBankTest, RootSettingsKeepTheirDefaultsWhenAbsentOrUnrecognised)
{
    CSampleBank bank;
    // The name of the root element is not checked, and an unrecognised switch on it keeps the
    // default. On an entry, by contrast, loop='maybe' throws.
    LoadText(bank, "<anything music_cross_fade='maybe'/>");
    EXPECT_EQ(bank.GetMusicFadeDuration(), 0.0f);
    EXPECT_TRUE(bank.IsMusicCrossFade());
    EXPECT_TRUE(bank.GetParts().empty());
    EXPECT_EQ(ThrownMessage([&] { bank.GetPart("game"); }), "Can't find sound part 'game'");
}

// Every error names what is wrong, keeps the parts read before it and leaves the driver lock free.
TEST_F(SampleBankTest, BrokenFilesThrowTheirMessagesAndReleaseTheLock)
{
    const std::string good = PartText("<sample id='a' file='a'/>", "first");
    // Each pair holds the broken XML and the expected message. The last message is empty because
    // malformed value lists throw without text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {good + good, "Sound part 'first' is duplicated"},
        {PartText("<sample id='x' file='a'/><sample id='x' file='b'/>"), "Duplicate sample found (ID = 'x')"},
        {PartText("<music id='x' file='a'/><music id='x' file='b'/>"), "Duplicate music found ID='x'"},
        {PartText("<sound id='x' file='a'/>"), "SampleBank::Loading : FAILED - 'sound' is unknown"},
        {PartText("<sample id='x'/>"), "CXMLAttrList : FAILED : Can't find attribute 'file'"},
        {"<part/>", "CXMLAttrList : FAILED : Can't find attribute 'name'"},
        {PartText("<sample id='x' file='a' music_fade_volume='30' music_fade_depth='70'/>"),
         "Music fade depth wrong Defined at (ID='x')"},
        {PartText("<sample id='x' file='a' loop='maybe'/>"),
         "CXMLAttr : GetBoolValue() : FAILED : Can't parse 'maybe' as bool value"},
        {PartText("<sample id='x' file='a' channels='2x'/>"),
         "CXMLAttr : GetIntValue() : FAILED : Can't parse '2x' as int value"},
        {PartText("<sample id='x' file='a' music_fade_duration='1s'/>"),
         "CXMLAttr : GetFloatValue() : FAILED : Can't parse '1s' as float value"},
        {PartText("<sample id='x' file='a' volume='50,'/>"), ""},
    };
    for (const auto& [parts, message] : cases) {
        CSampleBank bank;
        // Two sound parts come before the broken one, which is why at least two must remain after
        // the exception. In the first case the repeated 'first' part is itself the error.
        EXPECT_EQ(ThrownMessage([&] { LoadText(bank, BankText(good + PartText("", "second") + parts)); }), message)
            << parts;
        EXPECT_EQ(m_driver.lockDepth, 0) << parts;
        EXPECT_GE(bank.GetParts().size(), 2u) << parts;
        EXPECT_NO_THROW(bank.GetPart("first"));
    }
    // A number that cannot be parsed on the root does throw, unlike the unrecognised switch there.
    CSampleBank bank;
    EXPECT_EQ(ThrownMessage([&] { LoadText(bank, BankText("", "music_fade_duration='two'")); }),
              "CXMLAttr : GetFloatValue() : FAILED : Can't parse 'two' as float value");
}

TEST_F(SampleBankTest, LoadReadsTheBankFileOrSaysItCannotOpenIt)
{
    CSampleBank missing;
    // The bank file has not been written yet, so opening it fails; the lock must be free after
    // this error too.
    EXPECT_EQ(ThrownMessage([&] { missing.Load(); }), "File::Open() : FAILED : Can't open the file 'xml/sounds.xml'");
    EXPECT_EQ(m_driver.lockDepth, 0);
    const std::string text = BankText(PartText("<sample id='a' file='a'/>"));
    m_folder.Write("xml/sounds.xml", Testing::Bytes(text.begin(), text.end()));
    CSampleBank bank;
    bank.Load();
    EXPECT_NE(bank.GetPart("game"), nullptr);
}

TEST_F(SampleBankTest, SameFileTwiceInAPartIsAWarningAndOneSharedSample)
{
    // The capture has to exist before the bank is read, since the warnings come from reading the
    // XML and not from creating samples.
    CLogCapture log(m_folder.Path());
    CSampleBank bank;
    // Entry 'one' repeats the file of the music track and 'two' repeats it again, so the check
    // covers effects and music together and warns once for each repeat.
    LoadText(bank, BankText(PartText("<music id='m' file='a.wav'/><sample id='one' file='a.wav'/>"
                                     "<sample id='two' file='a.wav'/>")));
    EXPECT_EQ(log.Count("WARNING: Duplicate Sound FX name found \"a.wav\" in sample ID=\"one\""), 1);
    EXPECT_EQ(log.Count("WARNING: Duplicate Sound FX name found \"a.wav\" in sample ID=\"two\""), 1);
    ref_ptr<CSampleBankPart> part = bank.GetPart("game");
    part->GetDescription().LoadSamples(part->GetLocalManager(), false);
    // Compares the references themselves: both ids must lead to the same sample object, so the
    // file is not loaded twice.
    EXPECT_EQ(part->GetDescription().FindEntry("one")->sample, part->GetDescription().FindEntry("two")->sample);
}

TEST_F(SampleBankTest, LoadingAPartCreatesItsSamplesWithTheEntrySettings)
{
    CLogCapture log(m_folder.Path());
    CSampleBank bank;
    LoadText(bank, BankText(PartText("<sample id='fx' file='fx.wav' channels='3' delay='0.5' post_delay='0.25' "
                                     "music_fade_duration='4'/>"
                                     "<sample id='many' file='many.wav' channels='1000'/>"
                                     "<music id='theme' file='theme.ogg' preload='true'/>")));
    ref_ptr<CSampleBankPart> part = bank.GetPart("game");
    part->GetDescription().LoadSamples(part->GetLocalManager(), false);
    // The order matters: the leading delay is added before the file and the trailing one after it,
    // then the minimum length, taken from the music fade duration of 4, and the buffers come last.
    // Music asks for a buffer count of 0.
    const std::vector<std::string> expected = {
        "CreateSample", "AddDelay 0.5", "Open fx.wav", "AddDelay 0.25", "AddMinDuration 4", "SetBufferCount 3 0",
        "CreateBuffers", "CreateSample", "Open many.wav", "SetBufferCount 64 0", "CreateBuffers", "CreateSample",
        "Open theme.ogg", "SetBufferCount 0 1", "CreateBuffers"};
    EXPECT_EQ(m_driver.calls, expected);
    EXPECT_EQ(log.Count("WARNING: Sound FX 'many': 1000 channels asked, 64 used"), 1);
    const CSample& theme = *part->GetDescription().FindMusic("theme")->sample;
    EXPECT_EQ(theme.GetImpl()->GetBuffer(0)->GetMusicLevel(), 0.0f) << "a new track waits to fade in";
    // One object for each of the three entries, held by the part's local manager.
    EXPECT_EQ(part->GetLocalManager()->GetObjects().size(), 3u);
}

TEST_F(SampleBankTest, EffectsPlayByIdWithTheEntryVolumeAndPan)
{
    CSampleBank bank;
    LoadText(bank, BankText(PartText("<sample id='fx' file='fx.wav' volume='50' pan='50'/>"
                                     "<sample id='later' file='later.wav'/>")));
    ref_ptr<CSampleBankPart> part = bank.GetPart("game");
    Part& description = part->GetDescription();
    description.LoadSamples(part->GetLocalManager(), false);
    CRecordingSample& fx = Recording(description.FindEntry("fx")->sample);

    CSamplePlayParams params;
    // Both values are chosen to hit a limit. The volume of 2.0 is cut to 1.0 and then scaled by
    // the entry's 0.5, giving 0.5; the pans add up to 0.8 + 0.5 = 1.3, which is cut to 1.0.
    params.volume = 2.0f;
    params.pan = 0.8f;
    EXPECT_TRUE(part->PlayFXWithParams("fx", params));
    EXPECT_EQ(fx.Buffer(0).GetPlayParams().volume, 0.5f) << "the record's volume is clamped before it scales";
    EXPECT_EQ(fx.Buffer(0).GetPlayParams().pan, 1.0f) << "the sum of the pans is clamped";
    EXPECT_TRUE(part->IsFXPlaying("fx"));
    EXPECT_EQ(m_driver.lockDepth, 0);

    // Plays on the same buffer, as the entry has just one channel; its pan of 0.5 is left out for
    // a loop.
    EXPECT_TRUE(part->PlayFXLooped("fx"));
    EXPECT_TRUE(fx.Buffer(0).GetPlayParams().loop);
    EXPECT_EQ(fx.Buffer(0).GetPlayParams().pan, 0.0f) << "a looped effect is not panned";

    // The new volume is scaled by the entry's as well: 0.5 * 0.5 = 0.25 reaches the buffer.
    EXPECT_TRUE(part->SetFXVolumePan("fx", 0.5f, 0.0f));
    EXPECT_EQ(fx.Buffer(0).volumes.back(), 0.25f);
    EXPECT_EQ(fx.Buffer(0).GetPlayParams().volume, 0.5f) << "the play record is kept";

    EXPECT_TRUE(part->StopFX("fx"));
    EXPECT_FALSE(part->IsFXPlaying("fx"));
    // An unknown id throws even when merely asking whether it plays, while a known entry without a
    // sample just returns false, as the end of this test shows.
    EXPECT_EQ(ThrownMessage([&] { part->PlayFX("nope"); }), "Can't find FX by id = 'nope'");
    EXPECT_EQ(ThrownMessage([&] { part->IsFXPlaying("nope"); }), "Can't find FX by id = 'nope'");

    CSampleBank::CSampleBankFX& later = *description.FindEntry("later");
    // Clears the reference by hand to get an entry that the bank knows but that has nothing to
    // play.
    later.sample = nullptr;
    EXPECT_FALSE(part->PlayFX("later")) << "no sample";
}

TEST_F(SampleBankTest, EffectsLoadedForTheLoadingScreenDoNothingUntilLoaded)
{
    CSampleBank bank;
    LoadText(bank, BankText(PartText("<sample id='later' file='later.wav'/>")));
    ref_ptr<CSampleBankPart> part = bank.GetPart("game");
    // The second argument puts off the loading: the entry stays silent, and calls on it return
    // false instead of throwing, until the delayed loader has handled its item.
    part->GetDescription().LoadSamples(part->GetLocalManager(), true);
    EXPECT_FALSE(part->PlayFX("later"));
    EXPECT_FALSE(part->StopFX("later"));
    ref_ptr<Ostrel::IDelayedLoader> loader = m_manager.GetSampleManager()->CreateDelayedLoader();
    ASSERT_EQ(loader->GetCount(), 1);
    loader->LoadItem(0);
    EXPECT_TRUE(part->PlayFX("later"));
}

TEST_F(SampleBankTest, StopAllUnhooksTheTickAndLetsTheSamplesGo)
{
    // Held by pointer so that the test can destroy the bank while the driver is still there to be
    // asked about its tick.
    auto bank = std::make_unique<CSampleBank>();
    LoadText(*bank, BankText(PartText("<sample id='fx' file='fx.wav'/><music id='m' file='m.ogg'/>")));
    bank->Register();
    EXPECT_EQ(m_driver.GetTickContext(), bank.get());
    {
        // The part reference must end with this block, because the sample count checked after it
        // drops to 0 only once the part object is gone.
        ref_ptr<CSampleBankPart> part = bank->GetPart("game");
        part->GetDescription().LoadSamples(part->GetLocalManager(), false);
        part->SetLoaded(true);
    }
    EXPECT_EQ(m_manager.GetSampleManager()->GetSampleCount(), 0) << "the part object held the registry's uses";
    bank->StopAll();
    EXPECT_EQ(m_driver.GetTickCallback(), nullptr);
    EXPECT_TRUE(bank->GetParts().empty());
    EXPECT_EQ(m_driver.lockDepth, 0);

    // Registers again so that the destructor has a tick of its own to remove, as StopAll has
    // already removed the first.
    bank->Register();
    bank.reset();
    EXPECT_EQ(m_driver.GetTickContext(), nullptr) << "a destroyed bank is no longer ticked";
}

} // namespace
