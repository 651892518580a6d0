/*
 * Checks the stored form of key tables byte by byte, and how loading copes with damaged or unusual
 * data. A table is a chunk with a 12-byte header (id, version, size), a key count and then the
 * keys, each starting with its flags and time; linear controllers add a second chunk without a
 * body. TableBytes and LoadTable run the same SerializeKeyTable in opposite directions, so many
 * tests compare the bytes written again after a load. Loading checks the id before it empties the
 * table, and the key counts expected after a failed read depend on that order.
 */
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Scene {
namespace {

using ControllerTests::Bytes;
using ControllerTests::Make;
using ControllerTests::MessageOf;
using ControllerTests::PutInt;
using ControllerTests::ReadFrom;
using ControllerTests::Written;
using ControllerTests::SetKeys;

class KeyTableChunkTest : public ::testing::Test {
protected:
    void SetUp() override { ControllerTests::EnsureRegistered(); }
};

Bytes TableBytes(auto& table)
{
    return Written([&](CArchive& archive) { table.SerializeKeyTable(archive); });
}

void LoadTable(auto& table, const Bytes& bytes)
{
    ReadFrom(bytes, [&](CArchive& archive) { table.SerializeKeyTable(archive); });
}

TEST_F(KeyTableChunkTest, StoredBytesOfTheTables)
{
    const auto step = Make<CStepFloatCtrl>();
    // A new step controller has no keys, so the body is just the four-byte count of 0.
    EXPECT_EQ(TableBytes(*step), (Bytes{0x20, 0x10, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));
    SetKeys(*step, {{1.5, 2.0f}});
    // The size 0x14 is 20: 4 for the count and 16 for one key, made of 4 bytes of flags, 8 of time
    // (1.5) and 4 of value (2.0). The header itself is not counted.
    EXPECT_EQ(TableBytes(*step), (Bytes{0x20, 0x10, 0, 0, 1, 0, 0, 0, 0x14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0x40}));
    SetKeys(*step, {{1.5, 2.0f}, {2.0, 1.0f}});
    EXPECT_EQ(TableBytes(*step).size(), 12u + 36u);

    const auto boolean = Make<CStepBoolCtrl>();
    boolean->SetKeyValue(0.0, Reflection::MakeValue(true), 1);
    const Bytes boolBytes = TableBytes(*boolean);
    EXPECT_EQ(Bytes(boolBytes.end() - 4, boolBytes.end()), (Bytes{0, 0, 0x80, 0x3F}));

    // A new linear controller: its one key, then the empty linear chunk.
    const auto linear = Make<CLinearFloatCtrl>();
    const Bytes linearBytes = Written([&](CArchive& archive) {
        linear->SerializeKeyTable(archive);
        linear->SerializeLinearChunk(archive);
    });
    // The table takes 12 + 4 + 16 = 32 bytes, and the linear chunk is a bare header with size 0.
    ASSERT_EQ(linearBytes.size(), 32u + 12u);
    EXPECT_EQ(Bytes(linearBytes.begin() + 32, linearBytes.end()),
              (Bytes{0x11, 0x11, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(KeyTableChunkTest, StringKeyLengths)
{
    const auto strings = Make<CStringControl>();
    struct Case {
        size_t length;
        size_t recordSize;
    };
    // The length prefix takes 1 byte up to 254, 3 bytes at 255 and 7 at 0xFFFE. The lengths sit at
    // the points where the form changes, and the 12 is each key's flags and time.
    for (const Case& c : {Case{0, 13}, Case{254, 12 + 1 + 254}, Case{255, 12 + 3 + 255},
                          Case{0xFFFE, 12 + 7 + 0xFFFE}}) {
        strings->DeleteKeys(0);
        strings->SetKeyValue(1.0, Reflection::MakeValue(CStringBase(std::string(c.length, 'q').c_str())), 1);
        const Bytes bytes = TableBytes(*strings);
        EXPECT_EQ(bytes.size(), 16u + c.recordSize) << c.length;

        const auto loaded = Make<CStringControl>();
        LoadTable(*loaded, bytes);
        ASSERT_EQ(loaded->GetNumKeys(), 1);
        EXPECT_EQ(loaded->GetKey(0)->value.GetLength(), static_cast<int>(c.length));
        EXPECT_EQ(TableBytes(*loaded), bytes);
    }
}

TEST_F(KeyTableChunkTest, LoadingKeepsTheStoredOrderAndFlags)
{
    // Every key kind, out of time order, with flags the tables do not use themselves.
    const auto linear = Make<CLinearFloatCtrl>();
    // Two keys share the time 2.0 and one lies before them, so sorting or merging on load would
    // show.
    SetKeys(*linear, {{2.0, 1.0f}, {0.0, 7.0f}, {2.0, 3.0f}});
    linear->GetKey(0)->flags = 0x21;
    linear->GetKey(2)->flags = 0x1000;

    const Bytes stored = TableBytes(*linear);
    const auto loaded = Make<CLinearFloatCtrl>();
    // The target starts with more keys than the stored table, so any key left over from before
    // would show in the count.
    SetKeys(*loaded, {{5.0, 5.0f}, {6.0, 6.0f}, {7.0, 7.0f}, {8.0, 8.0f}});
    LoadTable(*loaded, stored);
    ASSERT_EQ(loaded->GetNumKeys(), 3);
    EXPECT_EQ(loaded->GetKeyTime(0), 2.0);
    EXPECT_EQ(loaded->GetKeyTime(1), 0.0);
    EXPECT_EQ(loaded->GetKey(2)->value, 3.0f);
    EXPECT_EQ(loaded->GetKey(0)->flags, 0x21);
    EXPECT_TRUE(loaded->IsKeySelected(0));
    EXPECT_EQ(TableBytes(*loaded), stored);

    // Another chunk version reads the same; extra bytes counted in the size stay unread.
    Bytes padded = stored;
    PutInt(padded, 4, 7);
    // The stored size leaves out the 12 header bytes, hence the subtraction before the 5 extra
    // bytes are added. Reading stops after the last key and does not skip to the chunk's end.
    PutInt(padded, 8, static_cast<int32_t>(stored.size()) - 12 + 5);
    padded.insert(padded.end(), 5, 0xEE);
    EXPECT_EQ(ReadFrom(padded, [&](CArchive& archive) { loaded->SerializeKeyTable(archive); }), 5);
    EXPECT_EQ(loaded->GetNumKeys(), 3);
}

// A controller of Bezier keys as the key table gives it: no values of its own.
class CBezierTable : public CStdKeyTableCtrl<IBezFloatKey, float> {
public:
    void Interpolate(double /*time*/, Reflection::CValue& /*value*/) override {}
};

TEST_F(KeyTableChunkTest, BezierRecordsKeepTheirFieldOrder)
{
    const auto bezier = ref_ptr<CBezierTable>(new CBezierTable);
    auto* key = static_cast<IBezFloatKey*>(bezier->AddKey(1.0, 0x61));
    // Each field gets a value of its own, so two fields swapped in the record would be noticed.
    key->value = 1.0f;
    key->inTangent = 2.0f;
    key->inLength = 3.0f;
    key->outTangent = 4.0f;
    key->outLength = 5.0f;
    key->inType = 6;
    key->outType = 7;
    const Bytes bytes = TableBytes(*bezier);
    // A key takes 12 bytes of flags and time, five floats and two 32-bit types: 12 + 20 + 8 = 40.
    // The floats therefore start at 12 + 4 + 12 = 28 and the types at 48.
    ASSERT_EQ(bytes.size(), 16u + 40u);
    float fields[5];
    int32_t kinds[2];
    std::memcpy(fields, bytes.data() + 28, sizeof(fields));
    std::memcpy(kinds, bytes.data() + 48, sizeof(kinds));
    EXPECT_EQ(fields[0], 1.0f);
    EXPECT_EQ(fields[1], 2.0f);
    EXPECT_EQ(fields[2], 3.0f);
    EXPECT_EQ(fields[3], 4.0f);
    EXPECT_EQ(fields[4], 5.0f);
    EXPECT_EQ(kinds[0], 6);
    EXPECT_EQ(kinds[1], 7);
    const auto loaded = ref_ptr<CBezierTable>(new CBezierTable);
    LoadTable(*loaded, bytes);
    EXPECT_EQ(TableBytes(*loaded), bytes);
}

TEST_F(KeyTableChunkTest, WrongChunkIdsAreReportedAndChangeNothing)
{
    const auto linear = Make<CLinearFloatCtrl>();
    SetKeys(*linear, {{0.0, 1.0f}, {1.0, 2.0f}});
    Bytes record = Written([&](CArchive& archive) {
        linear->SerializeKeyTable(archive);
        linear->SerializeLinearChunk(archive);
    });
    const auto loaded = Make<CLinearFloatCtrl>();

    Bytes wrongTable = record;
    PutInt(wrongTable, 0, 0x1021);
    EXPECT_EQ(MessageOf([&] { LoadTable(*loaded, wrongTable); }), "Wrong Chunk ID. Expected '4128', Receive: '4129'");
    // Still the key a new linear controller starts with: the id is checked before the table is
    // emptied.
    EXPECT_EQ(loaded->GetNumKeys(), 1);

    Bytes wrongLinear = record;
    // The linear chunk's id follows the table's 12-byte header and its body of 4 + 2 * 16 = 36
    // bytes.
    PutInt(wrongLinear, 12 + 36, 0x1080);
    EXPECT_EQ(MessageOf([&] {
                  ReadFrom(wrongLinear, [&](CArchive& archive) {
                      loaded->SerializeKeyTable(archive);
                      loaded->SerializeLinearChunk(archive);
                  });
              }),
              "Wrong Chunk ID. Expected '4369', Receive: '4224'");
    // The table had been read by then.
    EXPECT_EQ(loaded->GetNumKeys(), 2);
}

TEST_F(KeyTableChunkTest, DamagedRecordsFailCleanly)
{
    const auto linear = Make<CLinearFloatCtrl>();
    SetKeys(*linear, {{0.0, 1.0f}, {1.0, 2.0f}, {2.0, 3.0f}});
    const Bytes record = Written([&](CArchive& archive) {
        linear->SerializeKeyTable(archive);
        linear->SerializeLinearChunk(archive);
    });
    // Cut at every byte: an exception, and only whole keys in the table.
    for (size_t cut = 0; cut < record.size(); ++cut) {
        const auto loaded = Make<CLinearFloatCtrl>();
        const Bytes truncated(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(ReadFrom(truncated,
                              [&](CArchive& archive) {
                                  loaded->SerializeKeyTable(archive);
                                  loaded->SerializeLinearChunk(archive);
                              }),
                     CException)
            << cut;
        // Without a whole header the table is untouched; with one it is emptied, and a count
        // that the bytes left cannot hold reads no key at all.
        const int32_t wholeKeys = cut < 12 ? 1 : (cut < 16 + 3 * 16 ? 0 : 3);
        ASSERT_EQ(loaded->GetNumKeys(), wholeKeys) << cut;
        // Below 12 bytes the table still has its starting key, which has no counterpart in the
        // record, so the comparison is skipped.
        for (int32_t index = 0; cut >= 12 && index < loaded->GetNumKeys(); ++index) {
            EXPECT_EQ(loaded->GetKey(index)->value, linear->GetKey(index)->value);
        }
    }
    // Counts the stream cannot hold are refused before any room is taken.
    for (const int32_t count : {-1, 4, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)}) {
        Bytes damaged = record;
        PutInt(damaged, 12, count);
        const auto loaded = Make<CLinearFloatCtrl>();
        EXPECT_THROW(LoadTable(*loaded, damaged), CException) << count;
        EXPECT_EQ(loaded->GetNumKeys(), 0);
    }
    // A key cut in its text: the keys read whole stay, the cut one is not kept.
    const auto named = Make<CStringControl>();
    named->SetKeyValue(0.0, Reflection::MakeValue(CStringBase("hello")), 1);
    named->SetKeyValue(1.0, Reflection::MakeValue(CStringBase("world")), 1);
    const Bytes namedBytes = TableBytes(*named);
    const auto partly = Make<CStringControl>();
    // Dropping two bytes cuts into the text of "world", after its length has been read.
    EXPECT_THROW(LoadTable(*partly, Bytes(namedBytes.begin(), namedBytes.end() - 2)), CException);
    ASSERT_EQ(partly->GetNumKeys(), 1);
    EXPECT_STREQ(partly->GetKey(0)->value.c_str(), "hello");
    // A string key that claims 4 GB.
    Bytes text{0x20, 0x10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    text.insert(text.end(), 12, 0);
    // Seven 0xFF bytes form the longest length prefix with the largest length, and only two
    // characters follow it.
    text.insert(text.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'});
    const auto strings = Make<CStringControl>();
    EXPECT_THROW(LoadTable(*strings, text), CException);
    EXPECT_EQ(strings->GetNumKeys(), 0);
}

TEST_F(KeyTableChunkTest, AnObjectReadBeforeInThePassReadsNothing)
{
    // The shared-object map already holds the object under its id: its record was read before,
    // and the key table reads nothing and keeps its keys.
    const auto linear = Make<CLinearFloatCtrl>();
    SetKeys(*linear, {{0.0, 1.0f}, {1.0, 2.0f}});
    const Bytes bytes = TableBytes(*linear);
    CClassDir::GetInstance()->AddSharedObject(linear->GetObjectId(), linear.get());
    // All the bytes are left over, which shows that the early return comes before anything is
    // taken from the stream.
    EXPECT_EQ(ReadFrom(bytes, [&](CArchive& archive) { EXPECT_FALSE(linear->Serialize(archive, 0)); }),
              static_cast<int>(bytes.size()));
    // The map belongs to a single instance that outlives this test, so the entry must go before
    // another test reads objects.
    CClassDir::GetInstance()->ClearSharedObjects();
    EXPECT_EQ(linear->GetNumKeys(), 2);
}

} // namespace
} // namespace Ostrel::Scene
