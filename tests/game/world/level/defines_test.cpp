// The define table: its ids and sections, reading "DEFINES" and "GRAPHS", times, the skill
// curves, and the save record of changed defines.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/MemoryFileBytes.h"
#include "tests/support/LogCapture.h"

namespace {

using OstrelTest::Bytes;
using OstrelTest::Thrown;

std::unique_ptr<Ostrel::CXMLFile> ParseXml(const std::string& text)
{
    auto document = std::make_unique<Ostrel::CXMLFile>();
    Ostrel::CMemoryFile file(text.data(), static_cast<int>(text.size()));
    document->Parse(file);
    return document;
}

std::unique_ptr<Ostrel::CXMLFile> DefinesXml(const std::string& defines, const std::string& graphs = "")
{
    return ParseXml("<global>\n<DEFINES>\n" + defines + "</DEFINES>\n<GRAPHS>" + graphs + "</GRAPHS>\n</global>");
}

void PutInt(std::vector<uint8_t>& bytes, int32_t value)
{
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    int32_t raw = 0;
    std::memcpy(&raw, &value, 4);
    PutInt(bytes, raw);
}

void PutString(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.push_back(static_cast<uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Chunk header with the size filled in from the payload.
std::vector<uint8_t> Chunk(int32_t id, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, id);
    PutInt(bytes, 0);
    PutInt(bytes, static_cast<int32_t>(payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::vector<uint8_t> ValueRecord(int32_t type, int32_t intValue, float floatValue = 0.0f)
{
    std::vector<uint8_t> payload;
    PutInt(payload, type);
    PutInt(payload, intValue);
    PutFloat(payload, floatValue);
    for (int field = 0; field < 7; ++field) {
        PutInt(payload, 0);
    }
    payload.push_back(1);
    return Chunk(CDef::DEFINE_VALUE_CHUNK_ID, payload);
}

std::vector<uint8_t> Entry(const std::string& name, const std::vector<uint8_t>& record)
{
    std::vector<uint8_t> payload;
    PutString(payload, name);
    payload.insert(payload.end(), record.begin(), record.end());
    return Chunk(CDef::DEFINE_ENTRY_CHUNK_ID, payload);
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> bytes;
    for (const auto& part : parts) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Keeps the table in force as it was around a test that changes it.
class DefineTableTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CDef::GetTable(); }
    void TearDown() override { CDef::GetTable() = m_saved; }

private:
    CDefineTable m_saved;
};

TEST(DefineIdsTest, NamesCoverEveryIdInOrderAndSectionsGiveTheTypes)
{
    const auto names = KXDef::GetDefineNames();
    ASSERT_EQ(names.size(), 222u);
    std::set<std::string> seen;
    for (size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(names[index].value, static_cast<int32_t>(index));
        EXPECT_TRUE(seen.insert(names[index].name).second) << names[index].name;
    }
    EXPECT_STREQ(KXDef::GetDefineName(KXDef::KXDEF_COUNT), "KXDEF_COUNT");
    EXPECT_EQ(KXDef::GetDefineName(222), nullptr);

    struct SCase {
        int32_t id;
        KXDef::EDefineType type;
    };
    const SCase cases[] = {
        {KXDef::SECTION__INT__SECTION__BEGIN__, KXDef::DEF_TYPE_NONE},
        {KXDef::TREE_APPLES_MAX_ON_TREE, KXDef::DEF_TYPE_INT},
        {89, KXDef::DEF_TYPE_INT},
        {KXDef::_DEBUG_TALKS_OFF, KXDef::DEF_TYPE_INT},
        {KXDef::SECTION__INT__SECTION__END__, KXDef::DEF_TYPE_NONE},
        {KXDef::SECTION__FLOAT__SECTION__BEGIN__, KXDef::DEF_TYPE_NONE},
        {KXDef::VINEYARD_GROWS_INTERVAL_MINUTE, KXDef::DEF_TYPE_FLOAT},
        {KXDef::GLOBAL_CUSTOMER_PATIENCE_MINS, KXDef::DEF_TYPE_FLOAT},
        {KXDef::RANDOM_TRASH_INTERVAL, KXDef::DEF_TYPE_POINT},
        {KXDef::UNIT_WISH_INTERVAL, KXDef::DEF_TYPE_POINT},
        {KXDef::SECTION__VECTOR__SECTION__BEGIN__, KXDef::DEF_TYPE_NONE},
        {KXDef::MUSHROOM_APPEAR_INTERVAL, KXDef::DEF_TYPE_VECTOR},
        {KXDef::VITRAZH_PIECE_APPEAR_INTERVAL, KXDef::DEF_TYPE_VECTOR},
        {KXDef::CUSTOMERS_SHOPPING_TIME, KXDef::DEF_TYPE_TIME},
        {KXDef::ADS_TIME_TV, KXDef::DEF_TYPE_TIME},
        {KXDef::SECTION__TIME__SECTION__END__, KXDef::DEF_TYPE_NONE},
        {KXDef::SECTION__COLOR__SECTION__BEGIN__, KXDef::DEF_TYPE_NONE},
        {KXDef::SECTION__COLOR__SECTION__END__, KXDef::DEF_TYPE_NONE},
        {KXDef::KXDEF_COUNT, KXDef::DEF_TYPE_NONE},
        {-1, KXDef::DEF_TYPE_NONE},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(KXDef::GetDefineType(c.id), c.type) << c.id;
    }
    // The ids other subsystems read by number.
    EXPECT_EQ(KXDef::G_NUM_TRASHES, 81);
    EXPECT_EQ(KXDef::CUSTOMERS_COUNT, 111);
    EXPECT_EQ(KXDef::CUSTOMERS_COUNT_MAX, 112);
    EXPECT_EQ(KXDef::GLOBAL_CUSTOMER_PATIENCE_MINS, 162);
    EXPECT_EQ(KXDef::CUSTOMERS_INTERVAL, 172);
}

TEST(ParseTimeTest, FieldsCountFromTheRight)
{
    struct SCase {
        const char* text;
        float seconds;
    };
    constexpr float kMax = static_cast<float>(std::numeric_limits<int64_t>::max());
    const SCase cases[] = {
        {"1:30", 90.0f},
        {"2:00:05", 7205.0f},
        {"45", 45.0f},
        {"9:1:2:3", 3600.0f + 120.0f + 3.0f},
        {"-1:30", -30.0f},
        {"+2:00", 120.0f},
        {" \t5", 5.0f},
        {"1:\t 7", 67.0f},
        {"::5", 5.0f},
        {"1::", 3600.0f},
        {"", 0.0f},
        {"x:y", 0.0f},
        {"10s", 10.0f},
        {"1:2x:3", 3600.0f + 120.0f + 3.0f},
        {"- 5", 0.0f},
        // Long digit strings saturate instead of wrapping.
        {"99999999999999999999999", kMax},
        {"-99999999999999999999999", -kMax},
        {"99999999999999999999:0", kMax},
        {"4294967296", 4294967296.0f},
        {"3000000000000000:0:0", kMax},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(ParseTimeToSeconds(c.text), c.seconds) << '"' << c.text << '"';
    }
}

TEST_F(DefineTableTest, DefinesAreReadByTheTypeOfTheirSection)
{
    const auto document = DefinesXml("<TREE_APPLES_MAX_ON_TREE v='7'/>\n"
                                     "<EAT_FULL_HUNGRY_SEC v='2.5'/>\n"
                                     "<RANDOM_TRASH_INTERVAL v='60, 120'/>\n"
                                     "<CUSTOMERS_INTERVAL v='1.5,3'/>\n"
                                     "<GRADKA_GROWS_TIME v='1:30'/>\n"
                                     "<COFFE_PRICE v='4'/>\n"
                                     "<COFFE_PRICE v='6'/>\n");
    CDefineTable table;
    table[KXDef::NEW_GAME_MONEY_NUM].intValue = 99;
    table[KXDef::NEW_GAME_MONEY_NUM].changed = true;
    CDef::ReadDefinesFromXML(*document->GetRoot(), table);

    EXPECT_EQ(table[KXDef::TREE_APPLES_MAX_ON_TREE].type, KXDef::DEF_TYPE_INT);
    EXPECT_EQ(table[KXDef::TREE_APPLES_MAX_ON_TREE].intValue, 7);
    EXPECT_EQ(table[KXDef::EAT_FULL_HUNGRY_SEC].type, KXDef::DEF_TYPE_FLOAT);
    EXPECT_EQ(table[KXDef::EAT_FULL_HUNGRY_SEC].floatValue, 2.5f);
    EXPECT_EQ(table[KXDef::RANDOM_TRASH_INTERVAL].type, KXDef::DEF_TYPE_POINT);
    EXPECT_EQ(table[KXDef::RANDOM_TRASH_INTERVAL].pointX, 60);
    EXPECT_EQ(table[KXDef::RANDOM_TRASH_INTERVAL].pointY, 120);
    EXPECT_EQ(table[KXDef::CUSTOMERS_INTERVAL].type, KXDef::DEF_TYPE_VECTOR);
    EXPECT_EQ(table[KXDef::CUSTOMERS_INTERVAL].vectorX, 1.5f);
    EXPECT_EQ(table[KXDef::CUSTOMERS_INTERVAL].vectorY, 3.0f);
    EXPECT_EQ(table[KXDef::GRADKA_GROWS_TIME].type, KXDef::DEF_TYPE_TIME);
    EXPECT_EQ(table[KXDef::GRADKA_GROWS_TIME].time, 90.0f);
    // The later of two entries wins; what the file does not list is cleared.
    EXPECT_EQ(table[KXDef::COFFE_PRICE].intValue, 6);
    EXPECT_EQ(table[KXDef::NEW_GAME_MONEY_NUM].type, KXDef::DEF_TYPE_NONE);
    EXPECT_EQ(table[KXDef::NEW_GAME_MONEY_NUM].intValue, 0);
    EXPECT_FALSE(table[KXDef::NEW_GAME_MONEY_NUM].changed);
}

TEST(DefineReadTest, BadDefinesStopTheReadWithTheirTexts)
{
    struct SCase {
        std::string defines;
        std::string message;
    };
    const SCase cases[] = {
        {"<COFFE_PRICE v='1'/>\n<NO_SUCH_DEFINE v='1'/>\n",
         "CDef::ReadDefinesFromXML : Error. Define name 'NO_SUCH_DEFINE' not exists! XmlLine:4"},
        {"<SECTION__INT__SECTION__BEGIN__ v='1'/>\n", "Define ERROR: 'SECTION__INT__SECTION__BEGIN__' - Type Not Valid"},
        {"<KXDEF_COUNT v='1'/>\n", "Define ERROR: 'KXDEF_COUNT' - Type Not Valid"},
        {"<COFFE_PRICE/>\n", "CXMLAttrList : FAILED : Can't find attribute 'v'"},
        {"<COFFE_PRICE v=''/>\n", "Define ERROR: 'COFFE_PRICE' - Type Not Valid"},
        {"<COFFE_PRICE v='12x'/>\n", "Define ERROR: 'COFFE_PRICE' - Type Not Valid"},
        {"<RANDOM_TRASH_INTERVAL v='60'/>\n", "Define ERROR: 'RANDOM_TRASH_INTERVAL' - Type Not Valid"},
        {"<CUSTOMERS_INTERVAL v='a,b'/>\n", "Define ERROR: 'CUSTOMERS_INTERVAL' - Type Not Valid"},
        {"<EAT_FULL_HUNGRY_SEC v='fast'/>\n",
         "CXMLAttr : GetFloatValue() : FAILED : Can't parse 'fast' as float value"},
    };
    for (const SCase& c : cases) {
        const auto document = DefinesXml(c.defines);
        CDefineTable table;
        EXPECT_EQ(Thrown([&] { CDef::ReadDefinesFromXML(*document->GetRoot(), table); }), c.message) << c.defines;
    }
    const auto noDefines = ParseXml("<global><GRAPHS/></global>");
    CDefineTable table;
    EXPECT_EQ(Thrown([&] { CDef::ReadDefinesFromXML(*noDefines->GetRoot(), table); }),
              "Define File is broken: it has no 'DEFINES'");
}

TEST(SkillCurveTest, GraphsReplaceTheDefaultsOfTheCurvesTheyName)
{
    const auto document = DefinesXml("", "<SKILL_POTATO_FACTOR><k x='0' y='0.5'/><k x='1' y='1'/></SKILL_POTATO_FACTOR>"
                                         "<SKILL_APPLE_ITERS/>"
                                         "<SKILL_CORN_ITERS><k x='40' y='1'/><k x='10' y='0'/><k x='10' y='0.2'/>"
                                         "</SKILL_CORN_ITERS>");
    SSkillCurves curves;
    ReadSkillCurves(*document->GetRoot(), curves);

    const auto keys = [](const CSkillCurve& curve) {
        std::vector<std::pair<float, float>> list;
        for (const auto& key : curve.GetKeys()) {
            list.emplace_back(key.time, key.value);
        }
        return list;
    };
    using Keys = std::vector<std::pair<float, float>>;
    EXPECT_EQ(keys(curves.factor[ESkill::SKILL_POTATO]), (Keys{{0.0f, 0.5f}, {1.0f, 1.0f}}));
    EXPECT_EQ(keys(curves.factor[ESkill::SKILL_APPLE]), (Keys{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    EXPECT_EQ(keys(curves.iterations[ESkill::SKILL_POTATO]), (Keys{{0.0f, 0.0f}, {100.0f, 1.0f}}));
    // An entry without keys empties its curve; keys of equal time keep the newest first.
    EXPECT_TRUE(curves.iterations[ESkill::SKILL_APPLE].GetKeys().empty());
    EXPECT_EQ(keys(curves.iterations[ESkill::SKILL_CORN]), (Keys{{10.0f, 0.2f}, {10.0f, 0.0f}, {40.0f, 1.0f}}));
    EXPECT_EQ(curves.iterations[ESkill::SKILL_CORN].duration, 30.0f);

    // A key that does not parse leaves the curve as it was.
    const auto bad = DefinesXml("", "<SKILL_FISH_FACTOR><k x='0' y='1'/><k x='2'/></SKILL_FISH_FACTOR>");
    EXPECT_EQ(Thrown([&] { ReadGraph(*bad->GetRoot(), "SKILL_FISH_FACTOR", curves.factor[ESkill::SKILL_FISH]); }),
              "CXMLAttrList : FAILED : Can't find attribute 'y'");
    EXPECT_EQ(keys(curves.factor[ESkill::SKILL_FISH]), (Keys{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    EXPECT_FALSE(ReadGraph(*bad->GetRoot(), "SKILL_FISH_ITERS", curves.factor[ESkill::SKILL_FISH]));

    const auto noGraphs = ParseXml("<global><DEFINES/></global>");
    EXPECT_EQ(Thrown([&] { ReadSkillCurves(*noGraphs->GetRoot(), curves); }),
              "Define File is broken: it has no 'GRAPHS'");
}

TEST(SkillCurveTest, IterationsInvertTheCurve)
{
    const auto curveOf = [](std::vector<std::pair<float, float>> keys) {
        CSkillCurve curve;
        for (const auto& [time, value] : keys) {
            curve.AddKey(time, value);
        }
        return curve;
    };
    struct SCase {
        const char* name;
        CSkillCurve curve;
        float value;
        int iterations;
    };
    const SCase cases[] = {
        {"default, half way", curveOf({{0, 0}, {100, 1}}), 0.5f, 50},
        {"default, below the first key", curveOf({{0, 0}, {100, 1}}), -1.0f, 0},
        {"default, beyond the last key", curveOf({{0, 0}, {100, 1}}), 2.0f, 100},
        {"second segment", curveOf({{10, 0.25f}, {20, 0.5f}, {60, 1}}), 0.75f, 40},
        {"exactly on a key", curveOf({{10, 0.25f}, {20, 0.5f}, {60, 1}}), 0.5f, 20},
        {"truncated", curveOf({{0, 0}, {3, 1}}), 0.5f, 1},
        {"a flat first segment", curveOf({{5, 0.5f}, {50, 0.5f}, {90, 1}}), 0.5f, 5},
        {"a flat segment reached", curveOf({{0, 0}, {30, 0.5f}, {60, 0.5f}, {90, 1}}), 0.75f, 75},
        {"one key", curveOf({{7, 0.3f}}), 0.9f, 7},
        {"emptied", CSkillCurve{}, 0.5f, 0},
        {"huge times clamp", curveOf({{0, 0}, {1e30f, 1}}), 1.0f, std::numeric_limits<int>::max()},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(GetCurveIterations(c.curve, c.value), c.iterations) << c.name;
    }
    EXPECT_EQ(GetSkillIterations(-1, 0.5f), 0);
    EXPECT_EQ(GetSkillIterations(21, 0.5f), 0);
}

TEST(DefineRecordTest, ValueRecordIsFortyOneBytesTypeFirst)
{
    CDefValue value;
    value.type = KXDef::DEF_TYPE_VECTOR;
    value.intValue = -3;
    value.floatValue = 1.5f;
    value.time = 90.0f;
    value.reserved = 7;
    value.color = 0xFF8040C0u;
    value.pointX = 11;
    value.pointY = -12;
    value.vectorX = 0.25f;
    value.vectorY = -2.0f;
    value.changed = true;

    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        CDef::SerializeDefineValue(value, archive);
    }
    std::vector<uint8_t> payload;
    PutInt(payload, KXDef::DEF_TYPE_VECTOR);
    PutInt(payload, -3);
    PutFloat(payload, 1.5f);
    PutFloat(payload, 90.0f);
    PutInt(payload, 7);
    PutInt(payload, static_cast<int32_t>(0xFF8040C0u));
    PutInt(payload, 11);
    PutInt(payload, -12);
    PutFloat(payload, 0.25f);
    PutFloat(payload, -2.0f);
    payload.push_back(1);
    ASSERT_EQ(payload.size(), 41u);
    EXPECT_EQ(Bytes(file), Chunk(CDef::DEFINE_VALUE_CHUNK_ID, payload));

    file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    Ostrel::CArchive reader(file, false);
    CDefValue read;
    CDef::SerializeDefineValue(read, reader);
    EXPECT_EQ(std::memcmp(&read.intValue, &value.intValue, offsetof(CDefValue, changed)), 0);
    EXPECT_TRUE(read.changed);

    const std::vector<uint8_t> wrongId = Chunk(0x4CB, payload);
    Ostrel::CMemoryFile wrong(wrongId.data(), static_cast<int>(wrongId.size()));
    Ostrel::CArchive wrongReader(wrong, false);
    EXPECT_EQ(Thrown([&] { CDef::SerializeDefineValue(read, wrongReader); }), "");
}

TEST_F(DefineTableTest, SaveHoldsOnlyTheChangedDefines)
{
    CDef::GetTable() = CDefineTable{};
    Ostrel::CMemoryFile unchanged;
    {
        Ostrel::CArchive archive(unchanged, true);
        CDef::SerializeDefines(archive);
    }
    std::vector<uint8_t> stop;
    PutString(stop, "##STOP##");
    EXPECT_EQ(Bytes(unchanged), Chunk(CDef::DEFINES_CHUNK_ID, Chunk(CDef::DEFINE_ENTRY_CHUNK_ID, stop)));

    CDef::Get(KXDef::NEW_GAME_MONEY_NUM) = CDefValue{.intValue = 500, .type = KXDef::DEF_TYPE_INT, .changed = true};
    CDef::Get(KXDef::GLOBAL_DEMAND) = CDefValue{.floatValue = 1.25f, .type = KXDef::DEF_TYPE_FLOAT, .changed = true};
    CDef::Get(KXDef::COFFE_PRICE) = CDefValue{.intValue = 4, .type = KXDef::DEF_TYPE_INT};
    Ostrel::CMemoryFile saved;
    {
        Ostrel::CArchive archive(saved, true);
        CDef::SerializeDefines(archive);
    }
    CDef::GetTable() = CDefineTable{};
    CDef::Get(KXDef::COFFE_PRICE).intValue = 9;
    saved.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    Ostrel::CArchive reader(saved, false);
    CDef::SerializeDefines(reader);
    EXPECT_EQ(saved.Tell(), saved.GetSize());
    EXPECT_EQ(CDef::Get(KXDef::NEW_GAME_MONEY_NUM).intValue, 500);
    EXPECT_TRUE(CDef::Get(KXDef::NEW_GAME_MONEY_NUM).changed);
    EXPECT_EQ(CDef::Get(KXDef::GLOBAL_DEMAND).floatValue, 1.25f);
    EXPECT_EQ(CDef::Get(KXDef::COFFE_PRICE).intValue, 9);

    const std::vector<uint8_t> otherChunk = Chunk(0x4CD, {});
    Ostrel::CMemoryFile other(otherChunk.data(), static_cast<int>(otherChunk.size()));
    Ostrel::CArchive otherReader(other, false);
    EXPECT_EQ(Thrown([&] { CDef::SerializeDefines(otherReader); }), "");
}

TEST_F(DefineTableTest, SavedRecordsMustFitTheirDefines)
{
    CDef::GetTable() = CDefineTable{};
    const std::vector<uint8_t> intRecord = ValueRecord(KXDef::DEF_TYPE_INT, 77);
    const std::vector<uint8_t> save = Concat({Chunk(CDef::DEFINES_CHUNK_ID,
                                                    Concat({Entry("SECTION__INT__SECTION__BEGIN__", intRecord),
                                                            Entry("KXDEF_COUNT", intRecord),
                                                            Entry("GLOBAL_DEMAND", intRecord),
                                                            Entry("COFFE_PRICE", intRecord),
                                                            Entry("##STOP##", {})})),
                                              std::vector<uint8_t>{0xAB}});
    OstrelTest::CLogCapture log;
    Ostrel::CMemoryFile file(save.data(), static_cast<int>(save.size()));
    Ostrel::CArchive reader(file, false);
    CDef::SerializeDefines(reader);
    EXPECT_EQ(file.Tell(), file.GetSize() - 1);

    EXPECT_EQ(CDef::Get(KXDef::SECTION__INT__SECTION__BEGIN__).type, KXDef::DEF_TYPE_NONE);
    EXPECT_EQ(CDef::Get(KXDef::GLOBAL_DEMAND).type, KXDef::DEF_TYPE_NONE);
    EXPECT_EQ(CDef::Get(KXDef::GLOBAL_DEMAND).intValue, 0);
    EXPECT_EQ(CDef::Get(KXDef::COFFE_PRICE).intValue, 77);
    EXPECT_EQ(log.Count("WARNING: Loading Define 'SECTION__INT__SECTION__BEGIN__'"), 1);
    EXPECT_EQ(log.Count("WARNING: Loading Define 'KXDEF_COUNT'"), 1);
    EXPECT_EQ(log.Count("WARNING: Loading Define 'GLOBAL_DEMAND': saved type 1, 2 expected; skipped"), 1);
}

TEST_F(DefineTableTest, AnUnknownSavedNameSkipsTheRestOfTheDefines)
{
    CDef::GetTable() = CDefineTable{};
    const std::vector<uint8_t> save =
        Concat({Chunk(CDef::DEFINES_CHUNK_ID, Concat({Entry("COFFE_PRICE", ValueRecord(KXDef::DEF_TYPE_INT, 3)),
                                                      Entry("RETIRED_DEFINE", ValueRecord(KXDef::DEF_TYPE_INT, 1)),
                                                      Entry("CLOAKROOM_PRICE", ValueRecord(KXDef::DEF_TYPE_INT, 8)),
                                                      Entry("##STOP##", {})})),
                std::vector<uint8_t>{0xAB, 0xCD}});
    OstrelTest::CLogCapture log;
    Ostrel::CMemoryFile file(save.data(), static_cast<int>(save.size()));
    Ostrel::CArchive reader(file, false);
    CDef::SerializeDefines(reader);
    EXPECT_EQ(file.Tell(), file.GetSize() - 2);
    EXPECT_EQ(CDef::Get(KXDef::COFFE_PRICE).intValue, 3);
    EXPECT_EQ(CDef::Get(KXDef::CLOAKROOM_PRICE).intValue, 0);
    EXPECT_TRUE(log.Contains("Loading Define Error: RETIRED_DEFINE"));

    // A chunk that claims more than the file holds cannot be skipped to.
    std::vector<uint8_t> truncated = save;
    truncated.resize(30);
    Ostrel::CMemoryFile shortFile(truncated.data(), static_cast<int>(truncated.size()));
    Ostrel::CArchive shortReader(shortFile, false);
    EXPECT_EQ(Thrown([&] { CDef::SerializeDefines(shortReader); }), "FileChunk::Check : ERROR");
}

TEST(ArchiveOptionalIntTest, PresentValuesFollowTheirFlagByte)
{
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        int32_t value = 0x01020304;
        EXPECT_TRUE(archive.SerializeOptionalInt(value, true));
        EXPECT_FALSE(archive.SerializeOptionalInt(value, false));
    }
    EXPECT_EQ(Bytes(file), (std::vector<uint8_t>{1, 4, 3, 2, 1, 0}));

    file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    Ostrel::CArchive reader(file, false);
    int32_t first = 0;
    int32_t second = -5;
    EXPECT_TRUE(reader.SerializeOptionalInt(first, false));
    EXPECT_FALSE(reader.SerializeOptionalInt(second, true));
    EXPECT_EQ(first, 0x01020304);
    EXPECT_EQ(second, -5);
}

} // namespace
