// The script record 0xCED0 on a memory archive: round trips, matching saved command records to a
// changed script by type and id, and damaged records (wrong ids, impossible counts, every cut).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using OstrelTest::Thrown;
using ScriptTest::LoadText;
using ScriptTest::Restore;
using ScriptTest::Save;
using ScriptTest::Script;

Ostrel::ref_ptr<KXObjects::CUserData> Value(float value)
{
    return Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(value));
}

const std::string kBody = "<var name='a' id='one' set='1'/><var name='b' id='two' set='2'/>";

TEST(ScriptSaveTest, VariablesKeysAndCommandStatesComeBackAndSaveToTheSameBytes)
{
    CXMLScript script;
    LoadText(script, Script(kBody));
    script.SetVariable("flag", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    script.SetVariable("count", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(int32_t{-3})));
    script.SetOnceFlag(7, true);
    script.SetOnceFlag(4000000000u, false);
    script.Update(0.25f);
    const std::vector<uint8_t> saved = Save(script);

    CXMLScript loaded;
    LoadText(loaded, Script(kBody));
    loaded.SetOnceFlag(99, true);
    Restore(loaded, saved);
    EXPECT_EQ(loaded.GetVariableCount(), 4u);
    EXPECT_EQ(loaded.FindVariable("a")->GetFloat(), 1.0f);
    EXPECT_EQ(loaded.FindVariable("count")->GetInt(), -3);
    EXPECT_TRUE(loaded.FindVariable("flag")->GetBool());
    EXPECT_TRUE(loaded.IsOnceFlagUsed(7));
    EXPECT_FALSE(loaded.IsOnceFlagUsed(99));
    EXPECT_EQ(loaded.GetOnceFlagCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(loaded.GetChild(i)->IsStarted());
        EXPECT_TRUE(loaded.GetChild(i)->IsFinished());
    }
    EXPECT_EQ(Save(loaded), saved);

    // An empty script loads, updates and saves its counts of 0.
    CXMLScript empty;
    LoadText(empty, Script(""));
    EXPECT_FALSE(empty.Update(0.1f));
    const std::vector<uint8_t> emptyBytes = Save(empty);
    CXMLScript emptyLoaded;
    Restore(emptyLoaded, emptyBytes);
    EXPECT_EQ(Save(emptyLoaded), emptyBytes);
}

TEST(ScriptSaveTest, ACommandInsertedInFrontStaysFreshWhileTheOthersMatchByTypeAndId)
{
    CXMLScript script;
    LoadText(script, Script(kBody));
    script.Update(0.1f);
    const std::vector<uint8_t> saved = Save(script);

    OstrelTest::CLogCapture log;
    CXMLScript changed;
    LoadText(changed, Script("<var name='n' id='new' set='5'/>" + kBody));
    Restore(changed, saved);
    EXPECT_FALSE(changed.GetChild(0)->IsStarted());
    EXPECT_TRUE(changed.GetChild(1)->IsFinished());
    EXPECT_TRUE(changed.GetChild(2)->IsFinished());
    changed.Update(0.1f);
    EXPECT_EQ(changed.FindVariable("n")->GetFloat(), 5.0f);
    EXPECT_FALSE(log.Contains("WARNING"));

    // A command that is gone leaves its record unread, with one warning for it.
    CXMLScript shrunk;
    LoadText(shrunk, Script("<var name='b' id='two'/>"));
    Restore(shrunk, saved);
    EXPECT_TRUE(shrunk.GetChild(0)->IsFinished());
    EXPECT_EQ(log.Count("WARNING: "), 1);
}

TEST(ScriptSaveTest, ABlockOfManyChildrenComesBackWholeAndMatchesAroundAChange)
{
    // A parallel block runs all its children; a sequence runs its first half and waits.
    std::string first;
    std::string second;
    for (int i = 0; i < 4000; ++i) {
        (i < 2000 ? first : second) += "<var name='v' id='c" + std::to_string(i) + "' add='1'/>";
    }
    const std::string body = first + second;
    const std::string file = Script("<together id='all'>" + body + "</together><block id='half'>" + first +
                                    "<wait time='100'/>" + second + "</block>");
    CXMLScript script;
    LoadText(script, file);
    script.Update(0.1f);
    const auto& all = dynamic_cast<KXXMLScript::CCommandBlock&>(*script.GetChild(0));
    const auto& half = dynamic_cast<KXXMLScript::CCommandBlock&>(*script.GetChild(1));
    const std::vector<uint8_t> saved = Save(script);

    OstrelTest::CLogCapture log;
    CXMLScript loaded;
    LoadText(loaded, file);
    Restore(loaded, saved);
    EXPECT_EQ(Save(loaded), saved);
    const auto& loadedHalf = dynamic_cast<KXXMLScript::CCommandBlock&>(*loaded.GetChild(1));
    for (size_t i = 0; i < half.GetChildCount(); ++i) {
        EXPECT_EQ(loadedHalf.GetChild(i)->IsStarted(), half.GetChild(i)->IsStarted()) << i;
    }
    EXPECT_TRUE(half.GetChild(0)->IsFinished());
    EXPECT_FALSE(half.GetChild(half.GetChildCount() - 1)->IsStarted());
    EXPECT_EQ(script.FindVariable("v")->GetFloat(), 6000.0f);
    EXPECT_FALSE(log.Contains("WARNING"));

    // One command gone from the middle and a new one in front of the block: the others still find
    // their records, the new one stays fresh and the gone one's record is left with a warning.
    std::string changedBody = body;
    const std::string gone = "<var name='v' id='c2000' add='1'/>";
    changedBody.erase(changedBody.find(gone), gone.size());
    CXMLScript changed;
    LoadText(changed, Script("<together id='all'><var name='v' id='new' add='1'/>" + changedBody + "</together>"));
    Restore(changed, saved);
    const auto& changedAll = dynamic_cast<KXXMLScript::CCommandBlock&>(*changed.GetChild(0));
    ASSERT_EQ(changedAll.GetChildCount(), all.GetChildCount());
    EXPECT_FALSE(changedAll.GetChild(0)->IsStarted());
    for (size_t i = 1; i < changedAll.GetChildCount(); ++i) {
        EXPECT_TRUE(changedAll.GetChild(i)->IsFinished()) << i;
    }
    EXPECT_EQ(log.Count("WARNING: "), 2);
}

// The record of a script with one variable "v", one key and one command.
std::vector<uint8_t> SmallRecord()
{
    CXMLScript script;
    LoadText(script, Script("<var name='v' id='one' set='3'/>"));
    script.SetOnceFlag(5, true);
    script.Update(0.1f);
    return Save(script);
}

void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(ScriptSaveTest, DamagedRecordsFailWithTheirTextsOrKeepWhatWasRead)
{
    const std::vector<uint8_t> record = SmallRecord();
    // Layout: header 12, the variable count at 12, name "v" (2 bytes), kind and value (8), the key
    // count at 26, the key's chunk (17 bytes) at 30, the root's command chunk at 47; 201 bytes.
    const size_t variableCount = 12;
    const size_t onceCount = 26;
    const struct {
        const char* what;
        size_t at;
        int32_t value;
        const char* thrown;
    } cases[] = {
        {"chunk id", 0, 0xCED1, ""},
        {"variables -1", variableCount, -1, "Serialization ERROR: Cannot write -5 bytes, 185 readed"},
        {"variables 2^31", variableCount, INT32_MIN,
         "Serialization ERROR: Cannot write -10737418240 bytes, 185 readed"},
        {"variables too many", variableCount, 1000, "Serialization ERROR: Cannot write 5000 bytes, 185 readed"},
        {"keys -1", onceCount, -1, "Serialization ERROR: Cannot write -17 bytes, 171 readed"},
        {"keys too many", onceCount, 1000, "Serialization ERROR: Cannot write 17000 bytes, 171 readed"},
        // A count that fits the bytes but not the entries: the next chunk is not a key's.
        {"keys beyond their entries", onceCount, 3, ""},
        // The name's length: the long mark and 4096, beyond the chunk.
        {"variable name length", 16, 0x1000FF, "Serialization ERROR: Cannot write 4096 bytes, 182 readed"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = record;
        PutInt(bytes, c.at, c.value);
        CXMLScript script;
        LoadText(script, Script("<var name='v' id='one'/>"));
        EXPECT_EQ(Thrown([&] { Restore(script, bytes); }), c.thrown) << c.what;
    }

    // A name longer than its chunk is refused even when the stream goes on behind the record.
    {
        std::vector<uint8_t> bytes = record;
        PutInt(bytes, 16, 0x1000FF);
        bytes.resize(bytes.size() + 8192, 0);
        CXMLScript script;
        LoadText(script, Script("<var name='v' id='one'/>"));
        EXPECT_EQ(Thrown([&] { Restore(script, bytes); }), "Serialization ERROR: Cannot write 4096 bytes, 182 readed");
    }

    // Command states that do not read are dropped; variables and keys stay.
    OstrelTest::CLogCapture log;
    std::vector<uint8_t> bytes = record;
    const size_t commandChunk = 47;
    PutInt(bytes, commandChunk, 0xFDDD);
    CXMLScript script;
    LoadText(script, Script("<var name='v' id='one'/>"));
    EXPECT_EQ(Thrown([&] { Restore(script, bytes); }), "(none)");
    EXPECT_EQ(script.FindVariable("v")->GetFloat(), 3.0f);
    EXPECT_TRUE(script.IsOnceFlagUsed(5));
    EXPECT_FALSE(script.GetChild(0)->IsStarted());
    EXPECT_EQ(log.Count("WARNING: "), 1);
}

TEST(ScriptSaveTest, EveryCutOfTheRecordFailsOrReadsWithoutHarm)
{
    CXMLScript source;
    LoadText(source, Script(kBody));
    source.SetVariable("x", Value(2.0f));
    source.SetOnceFlag(3, true);
    source.Update(0.1f);
    const std::vector<uint8_t> record = Save(source);
    for (size_t length = 0; length < record.size(); ++length) {
        std::vector<uint8_t> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(length));
        CXMLScript script;
        LoadText(script, Script(kBody));
        EXPECT_NE(Thrown([&] { Restore(script, cut); }), "(none)") << length;
    }
    // A command record cut inside its chunk: the chunk sizes no longer fit, nothing is read past it.
    for (size_t at = 12; at < record.size(); ++at) {
        std::vector<uint8_t> damaged = record;
        damaged[at] ^= 0xFF;
        CXMLScript script;
        LoadText(script, Script(kBody));
        Thrown([&] { Restore(script, damaged); });
    }
}

} // namespace
