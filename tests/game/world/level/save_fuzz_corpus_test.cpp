// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the save game reader, the
// played game's save cut short at every byte, and its numbers made huge or negative.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/PackTables.h"
#include "fuzz/save_game_entry.h"
#include "game/world/farm/CropPlants.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/farm/KXPests.h"
#include "game/world/market/Market.h"
#include "game/world/trash/EventTrash.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/units/KXUnit.h"
#include "tests/support/LogCapture.h"

namespace {

// istreambuf_iterator takes each byte as it is, blanks included. A file that does not open gives
// an empty vector, not an error.
std::vector<uint8_t> ReadSeed(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SaveGameFuzzCorpus, EverySeedLoadsOrFailsCleanly)
{
    const std::filesystem::path corpus = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game";
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::vector<uint8_t> bytes = ReadSeed(entry.path());
        // 0 is expected for whole seeds here and for cut ones further down, so it does not tell
        // whether a seed loaded; the seed tests below load theirs into a level and look.
        EXPECT_EQ(OstrelFuzz::RunSaveGameInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    // A folder with no seeds would pass the loop without a single check.
    EXPECT_GE(seeds, 3);
}

// The farm's seed reaches the farm's records: its chicken, eggs and cows come back.
TEST(SaveGameFuzzCorpus, TheFarmSeedHoldsAChickenEggsAndTheCowHouse)
{
    // The define table is shared by the whole process; the copy is put back after the inner scope
    // has destroyed the level, its objects and the fixture.
    const CDefineTable defines = CDef::GetTable();
    {
        const std::vector<uint8_t> bytes =
            ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/farm.sav");
        OstrelFuzz::CSaveFixture fixture;
        ASSERT_TRUE(fixture.IsReady());
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        ASSERT_TRUE(level.LoadSaveImage(bytes.data(), bytes.size()));
        // The list holds a reference to each object while the casts count them by class; a cast
        // that does not fit gives null and adds 0.
        std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
        level.CollectObjects(objects);
        int chickens = 0;
        int eggs = 0;
        for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
            chickens += dynamic_cast<KXObjects::CKXChick*>(object.get()) != nullptr ? 1 : 0;
            eggs += dynamic_cast<KXObjects::CKXEgg*>(object.get()) != nullptr ? 1 : 0;
        }
        EXPECT_EQ(chickens, 1);
        EXPECT_EQ(eggs, 2);
        // The manager's finder finds them again for the villagers sent to collect them.
        ASSERT_NE(KXObjects::FindEggManager(&level), nullptr);
        EXPECT_EQ(KXObjects::FindEggManager(&level)->GetEggCount(), 2u);
        // The raw pointer outlives the temporary ref_ptr it is taken from, so it is good only as
        // long as something else, such as the level, keeps the object alive.
        const auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level.GetObjectByID(KOROVNIK).get());
        ASSERT_NE(cows, nullptr);
        EXPECT_EQ(cows->GetCowCount(), 2);
    }
    CDef::GetTable() = defines;
}

// The market's and the trash's seed reaches their records: the open trays, the heap's progress
// and the random-trash manager with random trash allowed come back.
TEST(SaveGameFuzzCorpus, TheMarketAndTrashSeedHoldsOpenTraysAHalfClearedHeapAndTheTrashManager)
{
    const CDefineTable defines = CDef::GetTable();
    {
        const std::vector<uint8_t> bytes =
            ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/market_trash.sav");
        OstrelFuzz::CSaveFixture fixture;
        ASSERT_TRUE(fixture.IsReady());
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        // The capture starts before the load, so a refused seed prints the messages logged while
        // it was read.
        const OstrelTest::CLogCapture log;
        ASSERT_TRUE(level.LoadSaveImage(bytes.data(), bytes.size())) << log.Text();
        const auto* market = dynamic_cast<const KXObjects::CMarket*>(level.GetObjectByID(MARKET).get());
        ASSERT_NE(market, nullptr);
        EXPECT_TRUE(market->GetTray(0).open);
        EXPECT_TRUE(market->GetTray(1).open);
        // The third tray must stay closed; with open trays alone, a reader that sets each flag
        // would pass.
        EXPECT_FALSE(market->GetTray(2).open);
        const auto* heap = dynamic_cast<const KXObjects::CKXTrashOnObjectBase*>(level.FindObjectByID(WELL_TRASH));
        ASSERT_NE(heap, nullptr);
        EXPECT_FLOAT_EQ(heap->GetRemains(), 0.5f);
        EXPECT_FLOAT_EQ(heap->GetLastCleaned(), 0.5f);
        const auto* events =
            dynamic_cast<const KXObjects::CKXEventTrashManager*>(level.FindObjectByID(EVENT_TRASH_MANAGER));
        ASSERT_NE(events, nullptr);
        // The manager holds no items in this seed, so what comes back is the manager itself and
        // the level's flag.
        EXPECT_EQ(events->GetItemCount(), 0u);
        EXPECT_EQ(level.GetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH), 1);
    }
    CDef::GetTable() = defines;
}

// The crops' seed reaches the crops' records: the ripe bed's cells, the vineyard's and the trees'
// counts come back.
TEST(SaveGameFuzzCorpus, TheCropsSeedHoldsTheRipeBedTheVineyardAndTheTrees)
{
    const CDefineTable defines = CDef::GetTable();
    {
        const std::vector<uint8_t> bytes =
            ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/crops.sav");
        OstrelFuzz::CSaveFixture fixture;
        ASSERT_TRUE(fixture.IsReady());
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        ASSERT_TRUE(level.LoadSaveImage(bytes.data(), bytes.size()));
        const auto* bed = dynamic_cast<KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        ASSERT_NE(bed, nullptr);
        EXPECT_EQ(bed->GetStage(), KXObjects::CGradkaBase::kRipe);
        // Asserted, not expected, since the next lines index the cells.
        ASSERT_EQ(bed->GetCells().size(), 3u);
        EXPECT_EQ(bed->GetCells()[0].crops, 4);
        EXPECT_EQ(bed->GetCells()[1].crops, 1);
        EXPECT_EQ(bed->GetCrop()->current, 9);
        // -1 stands for no object or an object without a crop, so neither can be taken for a count
        // of 0. The ref_ptr holds the object while its crop is read.
        const auto count = [&](int32_t id) {
            const Ostrel::ref_ptr<KXObjects::IGameObject> object = level.GetObjectByID(id);
            return object != nullptr && object->GetCrop() != nullptr ? object->GetCrop()->current : -1;
        };
        EXPECT_EQ(count(VINEYARD_1), 3);
        EXPECT_EQ(count(APPLE_TREE_1), 2);
        EXPECT_EQ(count(ORANGE_TREE), 1);
    }
    CDef::GetTable() = defines;
}

// The pests' seed brings the moles (one dying) and the worms back into their managers' lists, and
// it too fails cleanly cut short anywhere.
TEST(SaveGameFuzzCorpus, ThePestsSeedHoldsMolesAndWormsInTheirManagers)
{
    const std::vector<uint8_t> bytes =
        ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/pests.sav");
    {
        // The inner scope ends this level and fixture before the input runner goes through the cut
        // saves.
        OstrelFuzz::CSaveFixture fixture;
        ASSERT_TRUE(fixture.IsReady());
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        ASSERT_TRUE(level.LoadSaveImage(bytes.data(), bytes.size()));
        const auto* moles = dynamic_cast<KXObjects::CKXMoleManager*>(level.FindObjectByID(MOLE_MANAGER));
        const auto* worms = dynamic_cast<KXObjects::CKXWormManager*>(level.FindObjectByID(WORM_MANAGER));
        ASSERT_NE(moles, nullptr);
        ASSERT_NE(worms, nullptr);
        ASSERT_EQ(moles->GetMoles().size(), 3u);
        // The dying mole is the first of the list, so this checks its place as well as its state.
        EXPECT_EQ(moles->GetMoles().front()->GetState(), KXObjects::CKXMole::STATE_DYING);
        ASSERT_EQ(worms->GetWorms().size(), 2u);
        EXPECT_EQ(worms->GetWorms().front()->GetType(), 1);
    }
    // Every third length: 0, 3, 6 and so on below the full size. ASSERT stops at the first length
    // that fails and prints it.
    for (size_t size = 0; size < bytes.size(); size += 3) {
        ASSERT_EQ(OstrelFuzz::RunSaveGameInput(bytes.data(), size), 0) << size;
    }
}

// The gone villager's seed brings the villager back dead and already announced, so a continued
// game does not announce it again.
TEST(SaveGameFuzzCorpus, TheGoneVillagerSeedHoldsADeadVillagerAlreadyAnnounced)
{
    const std::vector<uint8_t> bytes =
        ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/gone_villager.sav");
    OstrelFuzz::CSaveFixture fixture;
    ASSERT_TRUE(fixture.IsReady());
    CKXLevel level(nullptr, nullptr);
    fixture.LoadLevel(level);
    ASSERT_TRUE(level.LoadSaveImage(bytes.data(), bytes.size()));
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    level.CollectObjects(objects);
    int reported = 0;
    int villagers = 0;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (const auto* villager = dynamic_cast<const CKXUnit*>(object.get())) {
            ++villagers;
            // && binds tighter than ?:, so 1 is added only when both hold: already reported and
            // dead.
            reported += villager->IsLostReported() && villager->GetActivity() == EUnitActivity::DEAD ? 1 : 0;
        }
    }
    // Two or more villagers with exactly one match show that the dead and reported state is not
    // given to each villager read.
    EXPECT_GE(villagers, 2);
    EXPECT_EQ(reported, 1);
}

TEST(SaveGameFuzzCorpus, ASaveCutShortAnywhereFailsCleanly)
{
    const std::vector<uint8_t> bytes =
        ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/played.sav");
    // A seed that cannot be opened would be empty, and the loop below would then check nothing.
    ASSERT_GT(bytes.size(), 1000u);
    // Starts at no bytes at all and ends one byte short of the whole save.
    for (size_t size = 0; size < bytes.size(); ++size) {
        ASSERT_EQ(OstrelFuzz::RunSaveGameInput(bytes.data(), size), 0) << size;
    }
}

// Sizes, counts and lengths of -1 and 2^31 wherever they may stand.
TEST(SaveGameFuzzCorpus, HugeAndNegativeNumbersAnywhereFailCleanly)
{
    const std::vector<uint8_t> bytes =
        ReadSeed(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/save_game/played.sav");
    // Steps of 5 over 4-byte windows meet every alignment: offsets 0, 5, 10 and 15 leave 0, 1, 2
    // and 3 over a multiple of 4. Adding 4 to the offset, not taking 4 from the size, avoids an
    // unsigned wrap for a save shorter than 4 bytes.
    for (size_t offset = 0; offset + 4 <= bytes.size(); offset += 5) {
        for (const uint32_t value : {0xFFFFFFFFu, 0x80000000u}) {
            std::vector<uint8_t> damaged = bytes;
            for (size_t index = 0; index < 4; ++index) {
                // The value goes in lowest byte first and through the substitution, so that it is
                // the number itself once the bytes are restored: 0x80000000 becomes the
                // substitutes of 0, 0, 0 and 0x80, the most negative number when read as a signed
                // 32-bit one.
                damaged[offset + index] =
                    Ostrel::PackTables::SUBSTITUTE[static_cast<uint8_t>(value >> (8 * index))];
            }
            ASSERT_EQ(OstrelFuzz::RunSaveGameInput(damaged.data(), damaged.size()), 0) << offset;
        }
    }
}

} // namespace
