// The shop record in the save game: its bytes, the round trip, skipping what the catalogue lacks,
// and damaged records (cut at every byte, huge string lengths, wrong chunk ids), which throw
// without touching memory they should not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/world/level/GameEnums.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/shop/RecordBytes.h"
#include "tests/game/world/shop/ShopFixture.h"
#include "tests/support/ExceptionText.h"

namespace {

using enum EShopItems::EShopItems;
using ShopTest::Int;
using Bytes = std::vector<uint8_t>;

const std::string kThreeItems = ShopTest::Catalogue(R"(<page id="SHOP_PAGE_DECOR">
    <item id="SHOP_BENCH_1" money="50"><item id="SHOP_BENCH_2" money="60" techpoints="2" visible="no"/></item>
    <item id="SHOP_BENCH_3" money="70" enabled="false"/></page>)");

Bytes Write(CKXShop& shop)
{
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        shop.Serialize(archive);
    }
    Bytes bytes(static_cast<size_t>(file.GetSize()));
    file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    file.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Reads the bytes; returns the exception's text, "(none)" when none, and where the reader stopped.
std::string Read(CKXShop& shop, const Bytes& bytes, int* stoppedAt = nullptr)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    const std::string thrown = OstrelTest::Thrown([&] { shop.Serialize(archive); });
    if (stoppedAt != nullptr) {
        *stoppedAt = file.Tell();
    }
    return thrown;
}

void Text(Bytes& out, const std::string& text)
{
    out.push_back(static_cast<uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

// Chunk header with its size patched when `end` is called.
size_t Open(Bytes& out, int32_t id)
{
    Int(out, id);
    Int(out, 0);
    Int(out, 0);
    return out.size();
}

void Close(Bytes& out, size_t start)
{
    const auto size = static_cast<uint32_t>(out.size() - start);
    std::memcpy(out.data() + start - 4, &size, 4);
}

TEST(ShopRecordTest, TheRecordHasItsBytesAndReadsBackIntoAFreshCatalogue)
{
    CShopPagesStaticDataMap catalogue;
    ShopTest::Load(catalogue, kThreeItems);
    CKXShop shop(nullptr, &catalogue);
    shop.MarkBought(SHOP_BENCH_1);
    catalogue.GetItem(SHOP_BENCH_2)->price = 65;
    catalogue.GetItem(SHOP_BENCH_3)->newMark = true;

    Bytes expected;
    const size_t shopChunk = Open(expected, 0xFEBE);
    const size_t items = Open(expected, 0xFEBD);
    for (int32_t id = 0; id < MAX_COUNT; ++id) {
        Text(expected, GetShopItemTable().FindName(id));
        const bool present = id >= SHOP_BENCH_1 && id <= SHOP_BENCH_3;
        expected.push_back(present ? 1 : 0);
        if (!present) {
            continue;
        }
        const size_t entry = Open(expected, 1);
        const size_t item = Open(expected, 0xFDFE);
        const Bytes flags[] = {{1, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1}, {0, 1, 1, 1, 0, 0, 0}};
        const Bytes& these = flags[id - SHOP_BENCH_1];
        expected.insert(expected.end(), these.begin(), these.end());
        if (id == SHOP_BENCH_2) {
            // The changed money price, then the tech points as the file gave them.
            Int(expected, 65);
            expected.push_back(0);
        }
        Close(expected, item);
        Close(expected, entry);
    }
    Text(expected, "");
    Close(expected, items);
    Close(expected, shopChunk);
    const Bytes written = Write(shop);
    EXPECT_EQ(written, expected);

    CShopPagesStaticDataMap fresh;
    ShopTest::Load(fresh, kThreeItems);
    CKXShop again(nullptr, &fresh);
    int stopped = 0;
    EXPECT_EQ(Read(again, written, &stopped), "(none)");
    EXPECT_EQ(stopped, static_cast<int>(written.size()));
    EXPECT_TRUE(fresh.GetItem(SHOP_BENCH_1)->bought);
    EXPECT_EQ(fresh.GetItem(SHOP_BENCH_2)->price, 65);
    EXPECT_EQ(fresh.GetItem(SHOP_BENCH_2)->techPrice, 2);
    EXPECT_FALSE(fresh.GetItem(SHOP_BENCH_2)->enabled);
    EXPECT_TRUE(fresh.GetItem(SHOP_BENCH_3)->locked);
    EXPECT_TRUE(fresh.GetItem(SHOP_BENCH_3)->newMark);
    EXPECT_EQ(Write(again), written);

    // A price set back to the file's value is saved as unchanged.
    fresh.GetItem(SHOP_BENCH_2)->price = 60;
    const Bytes reset = Write(again);
    EXPECT_EQ(reset.size(), written.size() - 4);
}

TEST(ShopRecordTest, EntriesTheCatalogueLacksAreSkippedAndAShortListLoads)
{
    CShopPagesStaticDataMap catalogue;
    ShopTest::Load(catalogue, kThreeItems);
    CKXShop shop(nullptr, &catalogue);
    for (const int32_t id : {SHOP_BENCH_1, SHOP_BENCH_2, SHOP_BENCH_3}) {
        shop.MarkBought(id);
    }
    const Bytes all = Write(shop);

    // The reading catalogue has no second bench.
    CShopPagesStaticDataMap fewer;
    ShopTest::Load(fewer, ShopTest::Catalogue(R"(<page id="SHOP_PAGE_DECOR">
        <item id="SHOP_BENCH_1"/><item id="SHOP_BENCH_3"/></page>)"));
    CKXShop reader(nullptr, &fewer);
    EXPECT_EQ(Read(reader, all), "(none)");
    EXPECT_TRUE(fewer.GetItem(SHOP_BENCH_1)->bought);
    EXPECT_TRUE(fewer.GetItem(SHOP_BENCH_3)->bought);

    // A record of two entries, one of them a name nobody knows, ends at its empty name.
    Bytes shortRecord;
    const size_t shopChunk = Open(shortRecord, 0xFEBE);
    const size_t items = Open(shortRecord, 0xFEBD);
    Text(shortRecord, "SHOP_GOLDEN_TOILET");
    shortRecord.push_back(7);
    const size_t unknown = Open(shortRecord, 1);
    shortRecord.insert(shortRecord.end(), 30, 0xEE);
    Close(shortRecord, unknown);
    Text(shortRecord, "SHOP_BENCH_3");
    shortRecord.push_back(1);
    const size_t entry = Open(shortRecord, 1);
    const size_t item = Open(shortRecord, 0xFDFE);
    shortRecord.insert(shortRecord.end(), {0, 1, 0, 0, 0, 1});
    Int(shortRecord, 999);
    shortRecord.push_back(0);
    Close(shortRecord, item);
    Close(shortRecord, entry);
    Text(shortRecord, "");
    Close(shortRecord, items);
    Close(shortRecord, shopChunk);
    EXPECT_EQ(Read(reader, shortRecord), "(none)");
    EXPECT_FALSE(fewer.GetItem(SHOP_BENCH_3)->bought);
    EXPECT_EQ(fewer.GetItem(SHOP_BENCH_3)->price, 999);
    EXPECT_TRUE(fewer.GetItem(SHOP_BENCH_1)->bought);
}

TEST(ShopRecordTest, DamagedRecordsThrowWithTheirTexts)
{
    CShopPagesStaticDataMap catalogue;
    ShopTest::Load(catalogue, kThreeItems);
    CKXShop shop(nullptr, &catalogue);
    const Bytes good = Write(shop);

    // Cut at every byte: a defined exception each time, never a crash or a quiet success.
    for (size_t length = 0; length < good.size(); ++length) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_NE(Read(shop, cut), "(none)") << length;
    }

    const size_t firstName = 24;
    const size_t benchEntry = [&] {
        const std::string name = "SHOP_BENCH_1";
        for (size_t at = 0; at + name.size() < good.size(); ++at) {
            if (std::memcmp(good.data() + at, name.data(), name.size()) == 0) {
                return at + name.size() + 1;
            }
        }
        return size_t{0};
    }();
    ASSERT_NE(benchEntry, 0U);
    struct SCase {
        const char* what;
        size_t at;
        Bytes bytes;
        std::string error;
    };
    const SCase cases[] = {
        {"shop id", 0, {0xBF, 0xFE}, "Wrong Chunk ID. Expected '65214', Receive: '65215'"},
        {"items id", 12, {0xBE}, "Wrong Chunk ID. Expected '65213', Receive: '65214'"},
        {"entry id", benchEntry, {2}, "Wrong Chunk ID. Expected '1', Receive: '2'"},
        {"item id", benchEntry + 12, {0xFF}, "Wrong Chunk ID. Expected '65022', Receive: '65023'"},
        // A name of 2^32 - 1 bytes.
        {"huge name", firstName, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         "Serialization ERROR: Cannot write 4294967295 bytes, " + std::to_string(good.size() - firstName - 7) +
             " readed"},
        // An entry claiming more bytes than its record holds.
        {"entry size", benchEntry + 8, {0xFF, 0xFF, 0, 0}, "FileChunk::Check : ERROR"},
        // An item chunk whose reader runs past its entry: the entry says 12 bytes.
        {"item past its entry", benchEntry + 8, {12, 0, 0, 0}, "FileChunk::Check : ERROR"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes damaged = good;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<std::ptrdiff_t>(c.at));
        EXPECT_EQ(Read(shop, damaged), c.error);
    }
}

} // namespace
