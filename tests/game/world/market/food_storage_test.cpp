// The village's food storage on the shared store base: adding into one pool of room, the slot
// limit, the queries by taste and by receipt, the upgrade level that sizes it, and its record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/market/MarketFoods.h"

namespace {

using EFoodItem::CFoodPair;
using EFoodItem::CReceipt;
using MarketTest::kApple;
using MarketTest::kCake;
using MarketTest::kMilk;
using Ostrel::ref_ptr;

constexpr int32_t kEgg = EFoodItem::FOOD_EGG;
constexpr int32_t kFlour = EFoodItem::FOOD_FLOUR;
constexpr int32_t kPotato = EFoodItem::FOOD_POTATO;

// A food table of the test's own in force (sizes and tastes set per food), the previous one and
// the defines put back afterwards.
class FoodStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Puts the default-constructed tables in force. TearDown hands the same m_saved to the
        // same call to bring the former tables back, so m_saved must stay untouched in between.
        // The filling below has to come after this line, or it would write into the former tables.
        CommitFoodTables(m_saved);
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        for (int32_t food = 0; food < CFoodTables::FOOD_RECORD_COUNT; ++food) {
            Record(food).id = food;
            Record(food).size = 1.0f;
            Record(food).taste = 1;
        }
        // The one food whose size is not 1, so that a piece count and the room it takes can be
        // told apart: 2 potatoes take 6.
        Record(kPotato).size = 3.0f;
        // A full copy, because the upgrade test writes into the define table and later tests would
        // otherwise see its values.
        m_defines = CDef::GetTable();
    }
    void TearDown() override
    {
        CDef::GetTable() = m_defines;
        CommitFoodTables(m_saved);
    }

    // Gives a reference into the tables in force, so a test can change size, taste or task fields
    // after a store is filled and the store's next query works with them. The id is used as an
    // index without a check and must lie in 0 to FOOD_RECORD_COUNT - 1.
    static CFoodItemInfo& Record(int32_t food) { return GetFoodTables().foodItems[static_cast<size_t>(food)]; }

    // The receipt goes into the table in force and is also returned, so a test can ask about it
    // directly. With learned false it stays in the table but is not visible, which keeps it out of
    // ListCookable.
    static ref_ptr<CReceipt> PutReceipt(int32_t product, std::vector<CFoodPair> ingredients, bool learned = true)
    {
        ref_ptr<CReceipt> receipt(new CReceipt(product, "rc", "", std::move(ingredients), 0));
        receipt->visible = learned;
        GetFoodTables().receipts.Put(receipt);
        return receipt;
    }

    // Capacity 100, slot limit 2 unless given.
    static CFoodStorage MakeStore(int32_t capacity = 100, int32_t slots = 2)
    {
        CFoodStorage store;
        // The order is capacity, slot limit, slot size. The slot size is simply set to the
        // capacity here, which is why the written record further down holds 100 twice.
        store.SetSizes(capacity, slots, capacity);
        return store;
    }

    CFoodTables m_saved;
    CDefineTable m_defines;
};

TEST_F(FoodStorageTest, AddingUsesOnePoolOfRoomAndOneEntryPerFood)
{
    struct SStep {
        const char* what;
        int32_t food;
        int32_t count;
        int32_t remainder;
        int32_t entries;
    };
    // The steps share one store, so their order matters. The used room runs 95, 98, 100, 100, 100,
    // 97, 94, 94: the 2 potatoes meet 5 free units, one takes 3 of them and the other comes back.
    const SStep steps[] = {
        {"95 apples into 100", kApple, 95, 0, 1},
        {"2 potatoes of size 3 with 5 left: 1 stored", kPotato, 2, 1, 2},
        {"apples join their entry", kApple, 2, 0, 2},
        {"the store is full: the whole count back", kApple, 4, 4, 2},
        {"full: a new food too", kMilk, 1, 1, 2},
        {"taking out still works", kApple, -3, 0, 2},
        {"removing 5 of 1 potato gives -4 and drops the entry", kPotato, -5, -4, 1},
        {"a food never stored: the negative count back", kMilk, -2, -2, 1},
    };
    CFoodStorage store = MakeStore();
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(store.Add(step.food, step.count), step.remainder);
        EXPECT_EQ(store.GetEntries().size(), static_cast<size_t>(step.entries));
    }
    // 95 + 2 - 3 apples. With the potato entry gone they are the whole content, so index 1 is
    // already past the end and gives NONE.
    EXPECT_EQ(store.CountOf(kApple), 94);
    EXPECT_FLOAT_EQ(store.GetUsedAmount(), 94.0f);
    EXPECT_EQ(store.GetOverflow(kApple, 1000), 0);
    EXPECT_EQ(store.GetItemAt(0), kApple);
    EXPECT_EQ(store.GetItemAt(1), EFoodItem::NONE);
    EXPECT_EQ(store.GetItemAt(-1), EFoodItem::NONE);
}

TEST_F(FoodStorageTest, TheSlotLimitRefusesANewFoodWholeAndCanAddFollowsIt)
{
    CFoodStorage store = MakeStore(100, 2);
    EXPECT_EQ(store.Add(kApple, 10), 0);
    EXPECT_EQ(store.Add(kMilk, 10), 0);
    EXPECT_TRUE(store.CanAdd(kApple));
    EXPECT_FALSE(store.CanAdd(kEgg));
    // 80 units are still free, so it is the slot limit alone that turns the eggs away, and all 3
    // come back instead of a part.
    EXPECT_EQ(store.Add(kEgg, 3), 3);
    EXPECT_EQ(store.CountOf(kEgg), 0);
    // A stored food while one piece fits, and no longer once the room is gone.
    EXPECT_EQ(store.Add(kApple, 79), 0);
    // 89 apples and 10 milk use 99 of 100, which leaves room for exactly one more piece of size 1.
    EXPECT_TRUE(store.CanAdd(kApple));
    EXPECT_EQ(store.Add(kApple, 1), 0);
    EXPECT_FALSE(store.CanAdd(kApple));
    EXPECT_FALSE(store.CanAdd(EFoodItem::NONE));
    // A slot limit of 0 refuses everything, an empty store included.
    CFoodStorage closed = MakeStore(100, 0);
    EXPECT_FALSE(closed.CanAdd(kApple));
    EXPECT_EQ(closed.Add(kApple, 1), 1);
}

TEST_F(FoodStorageTest, TheEntryChangeNeverDividesByASizeOfZeroAndNeverWraps)
{
    // Dividing the free room by the size would fail for 0 and give a negative number of pieces for
    // -2. Both sizes count as taking no room.
    Record(kEgg).size = 0.0f;
    Record(kMilk).size = -2.0f;
    CFoodStorage store = MakeStore(10, 5);
    // Pieces that take no room always go in.
    EXPECT_EQ(store.Add(kEgg, 1000), 0);
    EXPECT_EQ(store.Add(kMilk, 7), 0);
    EXPECT_FLOAT_EQ(store.GetUsedAmount(), 0.0f);
    // Counts near the int32 limit: what does not fit is handed back.
    const int32_t most = std::numeric_limits<int32_t>::max();
    // Eggs take no room, so only the range of the count limits them: 1000 are held already, and
    // adding the full int32 maximum leaves exactly 1000 over.
    EXPECT_EQ(store.Add(kEgg, most), 1000);
    EXPECT_EQ(store.CountOf(kEgg), most);
    // The minimum is one further from zero than the maximum, so taking it out of a full entry
    // leaves -1. Negating the argument first would overflow.
    EXPECT_EQ(store.Add(kEgg, std::numeric_limits<int32_t>::min()), -1);
    EXPECT_EQ(store.CountOf(kEgg), 0);

    // A room that is not a number or below 0 gives nothing and asks back no more than offered.
    CFoodStorageBase::CEntry entry;
    entry.food = kApple;
    // Change takes the free room and the offered count and returns what did not go in. Every
    // ordered comparison with NaN is false, so a plain test for too little room would let it
    // through.
    EXPECT_EQ(entry.Change(std::numeric_limits<float>::quiet_NaN(), 4), 4);
    // Worked out plainly, a room of -50 at size 1 would fit -50 pieces and hand back 54 of the 4
    // offered.
    EXPECT_EQ(entry.Change(-50.0f, 4), 4);
    EXPECT_EQ(entry.count, 0);
    EXPECT_FLOAT_EQ(entry.amount, 0.0f);
    // With the smallest positive float as size, -1 divided by it is minus infinity, which has no
    // int32 value; the conversion would be undefined behaviour.
    Record(kApple).size = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(entry.Change(-1.0f, 4), 4);
    EXPECT_EQ(entry.count, 0);
}

TEST_F(FoodStorageTest, CountCookableDividesByTheNeededCountsAndHoldsBackWhatTasksNeed)
{
    const ref_ptr<CReceipt> cake = PutReceipt(kCake, {{kFlour, 2}, {kEgg, 1}});
    CFoodStorage store = MakeStore(100, 5);
    store.Add(kFlour, 5);
    store.Add(kEgg, 3);
    // 5 flour at 2 each make 2 cakes and 3 eggs at 1 each make 3; the scarcest ingredient decides,
    // so 2.
    EXPECT_EQ(store.CountCookable(cake, false), 2);
    // Without ingredients nothing limits the result, and it stops at 1000.
    EXPECT_EQ(store.CountCookable(PutReceipt(EFoodItem::RC_YOGURT, {}), false), 1000);
    // A needed count of 0 or less does not limit.
    EXPECT_EQ(store.CountCookable(PutReceipt(EFoodItem::RC_APPLE_PIE, {{kFlour, 0}, {kEgg, -1}, {kFlour, 1}}), false), 5);

    // Two eggs a task still needs: one egg left to cook with, unless the task wants the cake.
    Record(kEgg).taskCount = 2;
    // With false as second argument the task's eggs are not held back, so the answer is the same
    // as before.
    EXPECT_EQ(store.CountCookable(cake, false), 2);
    // With true, 3 eggs less the 2 reserved leave 1, which is now below the 2 that the flour
    // allows.
    EXPECT_EQ(store.CountCookable(cake, true), 1);
    // Once a task asks for the product itself, the reservation on its ingredients no longer counts
    // and the result is back at 2.
    Record(kCake).taskCount = 1;
    EXPECT_EQ(store.CountCookable(cake, true), 2);

    // Takes out all the eggs, which drops their entry; an ingredient with no entry counts as none
    // held.
    store.Add(kEgg, -3);
    EXPECT_EQ(store.CountCookable(cake, false), 0);
    EXPECT_EQ(store.CountCookable(nullptr, false), 0);
}

TEST_F(FoodStorageTest, ListCookableNamesTheLearnedReceiptsInTableOrder)
{
    PutReceipt(EFoodItem::RC_YOGURT, {{kMilk, 2}});
    PutReceipt(kCake, {{kFlour, 2}, {kEgg, 1}});
    PutReceipt(EFoodItem::RC_APPLE_PIE, {{kApple, 1}}, false);
    // Learned, but no potato is stored, so it can be made 0 times and must not be listed.
    PutReceipt(EFoodItem::RC_PIZZA, {{kPotato, 1}});
    CFoodStorage store = MakeStore(100, 5);
    store.Add(kFlour, 4);
    store.Add(kEgg, 5);
    store.Add(kMilk, 7);
    store.Add(kApple, 3);
    // Starts with an entry in it, to show that the call replaces the list instead of adding to it.
    std::vector<CFoodPair> cookable = {{1, 1}};
    store.ListCookable(cookable, false);
    ASSERT_EQ(cookable.size(), 2u);
    EXPECT_EQ(cookable[0].food, EFoodItem::RC_YOGURT);
    // 7 milk at 2 each make 3. For the cake, 4 flour at 2 each allow 2 and 5 eggs allow 5, so 2.
    EXPECT_EQ(cookable[0].count, 3);
    EXPECT_EQ(cookable[1].food, kCake);
    EXPECT_EQ(cookable[1].count, 2);
}

TEST_F(FoodStorageTest, TheTasteDrawLeavesOutReservedAndTastelessFoodsWithoutABonus)
{
    CFoodStorage store = MakeStore(100, 5);
    store.Add(kApple, 2);
    store.Add(kMilk, 2);
    store.Add(kEgg, 2);
    Record(kApple).taste = 4;
    Record(kMilk).taste = 0;
    Record(kEgg).taste = 5;
    // Marks the egg as reserved for a task, which is enough to leave it out although it has the
    // highest taste.
    Record(kEgg).taskFlag = 1;

    std::vector<KXXMLScript::SWeightedIndex> choices;
    store.CollectByTaste(choices, 0);
    ASSERT_EQ(choices.size(), 1u);
    EXPECT_EQ(choices[0].index, kApple);
    // The weight is the taste alone; the 2 apples held do not double it.
    EXPECT_EQ(choices[0].weight, 4);
    choices.clear();
    // A bonus is added to each taste, giving 14, 10 and 15. It also lets in the tasteless milk and
    // the reserved egg, so all three stored foods are candidates.
    store.CollectByTaste(choices, 10);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[1].index, kMilk);
    EXPECT_EQ(choices[1].weight, 10);
    EXPECT_EQ(choices[2].weight, 15);

    // The pick is a weighted draw, repeated so that a wrongly admitted food would have many
    // chances to show up. Apple is the sole candidate.
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_EQ(store.PickByTaste(), kApple);
    }
    Record(kApple).taskFlag = 1;
    EXPECT_EQ(store.PickByTaste(), EFoodItem::NONE);
}

// Three shop items, ids 49 to 51, stand for levels 1 to 3. An item counts when it is bought or
// when the catalogue lacks it, and the highest one that counts is the level, whatever the state of
// those below it. With 49 and 51 held and unbought, the missing 50 gives level 2.
TEST_F(FoodStorageTest, TheUpgradeLevelIsTheHighestBoughtOrMissingItemAndSizesTheStore)
{
    struct SCase {
        const char* what;
        std::vector<int32_t> held;
        std::vector<int32_t> bought;
        int32_t level;
    };
    const SCase cases[] = {
        {"none held: every item missing", {}, {}, 3},
        {"all held, none bought", {49, 50, 51}, {}, 0},
        {"the first bought", {49, 50, 51}, {49}, 1},
        {"the second bought without the first", {49, 50, 51}, {50}, 2},
        {"the third missing", {49, 50}, {}, 3},
        {"the second missing", {49, 51}, {}, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CShopPagesStaticDataMap catalogue;
        for (const int32_t id : c.held) {
            auto item = std::make_unique<CShopBaseItem>();
            item->id = id;
            item->bought = std::find(c.bought.begin(), c.bought.end(), id) != c.bought.end();
            catalogue.SetItem(id, std::move(item));
        }
        // The shop is given a pointer to the catalogue, so the catalogue is declared first and
        // outlives it.
        const CKXShop shop(nullptr, &catalogue);
        EXPECT_EQ(CFoodStorage::GetUpgradeLevel(&shop), c.level);
    }
    EXPECT_EQ(CFoodStorage::GetUpgradeLevel(nullptr), 3);

    // Without an owner the store has no shop: level 3.
    CDef::Get(KXDef::FOOD_STORAGE_SLOTS_3).intValue = 7;
    CDef::Get(KXDef::FOOD_STORAGE_SLOT_SIZE_3).intValue = 30;
    CFoodStorage store;
    // A new store has no sizes of its own; they stay 0 until Update reads them from the defines of
    // the current level.
    EXPECT_EQ(store.GetCapacity(), 0);
    EXPECT_EQ(store.GetSlotLimit(), 0);
    store.Update(0.0f);
    EXPECT_EQ(store.GetSlotLimit(), 7);
    EXPECT_EQ(store.GetSlotSize(), 30);
    // Capacity is slots times slot size, 7 * 30.
    EXPECT_EQ(store.GetCapacity(), 210);
    // 7 times the int32 maximum does not fit an int32, so the capacity stops at the maximum
    // instead of wrapping to a wrong or negative number.
    CDef::Get(KXDef::FOOD_STORAGE_SLOT_SIZE_3).intValue = std::numeric_limits<int32_t>::max();
    store.Update(0.0f);
    EXPECT_EQ(store.GetCapacity(), std::numeric_limits<int32_t>::max());
}

// --- The record ----------------------------------------------------------------------------------

std::vector<uint8_t> Write(CFoodStorageBase& store)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    store.Serialize(archive);
    // Copies the bytes out while the local file still owns its buffer.
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 0x1A02 becomes 02 1A 00 00.
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    uint32_t raw = 0;
    // Copies the bit pattern, where a cast would turn 6.0f into the integer 6. A NaN gets through
    // this way too, which the damaged records need.
    std::memcpy(&raw, &value, 4);
    Put32(bytes, raw);
}

// The record of {capacity, slot limit, slot size} and the entries {food, count, amount}.
std::vector<uint8_t> Bytes(int32_t capacity, int32_t slots, int32_t size, int32_t count,
                            const std::vector<CFoodStorageBase::CEntry>& entries)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, 0x1A02);
    Put32(bytes, 0);
    // The length of what follows the 12-byte header: four int32 values make 16, and each entry
    // adds 12. Two entries give 40, so 52 bytes in all.
    Put32(bytes, static_cast<uint32_t>(16 + 12 * entries.size()));
    // The count is a parameter of its own and not entries.size(), so that a record can claim more
    // entries than it holds, or a negative number.
    for (const int32_t value : {capacity, slots, size, count}) {
        Put32(bytes, static_cast<uint32_t>(value));
    }
    for (const CFoodStorageBase::CEntry& entry : entries) {
        Put32(bytes, static_cast<uint32_t>(entry.food));
        Put32(bytes, static_cast<uint32_t>(entry.count));
        PutFloat(bytes, entry.amount);
    }
    return bytes;
}

// Reads the bytes into the store; the error text, empty when it read.
std::string Read(CFoodStorageBase& store, const std::vector<uint8_t>& bytes, int64_t* endedAt = nullptr)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    std::string error;
    try {
        store.Serialize(archive);
    } catch (const Ostrel::CException& exception) {
        // Only the engine's own exception becomes a text; any other leaves this function and fails
        // the test.
        error = exception.What();
    }
    // Asked after the catch, so the position is known for a refused record as well.
    if (endedAt != nullptr) {
        *endedAt = file.Tell();
    }
    return error;
}

TEST_F(FoodStorageTest, TheRecordIsTheSizesAndTheEntriesInOrderAndReadsBackWithoutTheHook)
{
    CFoodStorage store = MakeStore(100, 4);
    store.Add(kPotato, 2);
    store.Add(kApple, 5);
    // Entries keep the order in which they were added, and each amount is count times size: 2 * 3
    // and 5 * 1.
    const std::vector<uint8_t> expected = Bytes(100, 4, 100, 2, {{kPotato, 2, 6.0f}, {kApple, 5, 5.0f}});
    EXPECT_EQ(Write(store), expected);

    // Counts the calls of the hook, so the test can tell entries that were read from entries that
    // were added.
    struct CCountingStore : CFoodStorage {
        void OnEntryAdded(int32_t /*index*/) override { ++added; }
        int added = 0;
    } loaded;
    // Sizes are still 0 here, and a slot limit of 0 refuses everything, so no entry is made and
    // added is still 0 when reading starts.
    loaded.Add(kMilk, 1);
    EXPECT_EQ(Read(loaded, expected), "");
    EXPECT_EQ(loaded.added, 0);
    ASSERT_EQ(loaded.GetEntries().size(), 2u);
    EXPECT_EQ(loaded.GetItemAt(0), kPotato);
    EXPECT_EQ(loaded.CountOf(kApple), 5);
    EXPECT_FLOAT_EQ(loaded.GetUsedAmount(), 11.0f);
    EXPECT_EQ(loaded.GetCapacity(), 100);
    EXPECT_EQ(loaded.GetSlotLimit(), 4);
    // Writing what was read must give the same bytes, which also covers the slot size that is not
    // compared above.
    EXPECT_EQ(Write(loaded), expected);
}

TEST_F(FoodStorageTest, ADamagedRecordIsRefusedByNameWithTheStreamAtItsEnd)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Claims 1000 entries while its length covers one, so the count has to be checked against the
    // length before entries are read.
    std::vector<uint8_t> oversized = Bytes(10, 2, 5, 1000, {{kApple, 1, 1.0f}});
    const SCase cases[] = {
        {"a negative entry count", Bytes(10, 2, 5, -1, {})},
        {"more entries than the record holds", oversized},
        {"a food outside the table", Bytes(10, 2, 5, 1, {{68, 1, 1.0f}})},
        {"a food below the table", Bytes(10, 2, 5, 1, {{-1, 1, 1.0f}})},
        {"a negative count", Bytes(10, 2, 5, 1, {{kApple, -3, 1.0f}})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with sizes and a food that none of the records contain, so anything taken over
        // from a refused record would show.
        CFoodStorage store = MakeStore(50, 3);
        store.Add(kMilk, 2);
        int64_t end = 0;
        const std::string error = Read(store, c.bytes, &end);
        EXPECT_NE(error.find("food storage record 0x1A02"), std::string::npos) << error;
        // Even when refused, the record is passed over whole, so whatever follows it in the stream
        // could still be read from the right place.
        EXPECT_EQ(end, static_cast<int64_t>(c.bytes.size()));
        // Nothing of a refused record is taken.
        EXPECT_EQ(store.CountOf(kMilk), 2);
        EXPECT_EQ(store.GetCapacity(), 50);
    }

    // An amount that is not a number is worked out again from the count.
    CFoodStorage store;
    // The stored NaN is replaced by 3 potatoes at size 3. Kept as it was, it would turn the used
    // room into NaN as well.
    EXPECT_EQ(Read(store, Bytes(10, 2, 5, 1, {{kPotato, 3, nan}})), "");
    EXPECT_FLOAT_EQ(store.GetUsedAmount(), 9.0f);

    // Cut at every byte: always a clear error, never a partly read list.
    const std::vector<uint8_t> whole = Bytes(100, 4, 25, 2, {{kPotato, 2, 6.0f}, {kApple, 5, 5.0f}});
    // Runs over every length from 0 to 51 of the 52 bytes. At 40 the header, the sizes and the
    // first entry are complete, yet the list must stay empty: entries are taken over only once all
    // of them have been read.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        CFoodStorage cutStore;
        EXPECT_NE(Read(cutStore, bytes), "");
        EXPECT_TRUE(cutStore.GetEntries().empty());
    }
}

} // namespace
