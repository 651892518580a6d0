// The demo data set's catalogue, read as a new game reads it: through the define file's loader.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/KXShop.h"
#include "tests/support/FileSystemRoot.h"

namespace {

using enum EShopItems::EShopItems;

TEST(ShopDemoDataTest, ANewGameFindsEveryItemAndTheBenchesAndTheStationOnSale)
{
    const OstrelTest::CFileSystemRoot root(std::string(OSTREL_DEMO_DIR) + "/data");
    ASSERT_TRUE(root.IsSet());
    OpenDefineFile();
    CKXShop shop(nullptr);
    for (int32_t id = 0; id < MAX_COUNT; ++id) {
        const bool item = (id >= SHOP_ADS_CALL && id <= SHOP_WEAVER_UP1) ||
                          (id >= SHOPINT_FIREPLACE_NEW && id <= SHOPINT_LAMP_NEW);
        const CShopBaseItem* record = shop.GetItem(id);
        ASSERT_EQ(record != nullptr, item) << id;
        if (record == nullptr) {
            continue;
        }
        EXPECT_GT(record->price, 0) << id;
        EXPECT_FALSE(record->sprite.IsEmpty()) << id;
        const bool interior = id >= SHOPINT_FIREPLACE_NEW;
        EXPECT_EQ(!record->interOn.empty(), interior) << id;
        // Only what has its object on the map, and the interior's goods, are on sale.
        const bool stall = id == SHOP_COFFE_MACHINE || id == SHOP_GAME_MACHINE || id == SHOP_FAST_FOOD ||
                           id == SHOP_CLOAKROOM;
        const bool service = id == SHOP_BENCH_1 || id == SHOP_BENCH_2 || id == SHOP_BENCH_3 || id == SHOP_AMBULANCE;
        const bool storage = id == SHOP_STORAGE_UPGRADE_1 || id == SHOP_STORAGE_UPGRADE_2 || id == SHOP_STORAGE_UPGRADE_3;
        // The second storage upgrade waits under the first. The third counts as on sale by the shop's
        // rule, as its parent is not; its buy button stands on a stage that shows only later.
        const bool production = id == SHOP_MILL_BAKERY || id == SHOP_MILL_BAKERY_UP || id == SHOP_SCIENCE_BASE ||
                                (id >= SHOP_CREAMERY && id <= SHOP_CREAMERY_UP1) ||
                                (id >= SHOP_FIREPAN && id <= SHOP_FIREPAN_UP1) ||
                                (id >= SHOP_WEAVER && id <= SHOP_WEAVER_UP1);
        const bool market = (id >= SHOP_MARKET_UP_1 && id <= SHOP_MARKET_UP_DECOR) || id == SHOP_JUICE_MACHINE;
        // The production buildings are on sale with their sites, their upgrades wait under them; the
        // market sells its first tray and the juice machine.
        const bool productionOnSale = id == SHOP_MILL_BAKERY || id == SHOP_SCIENCE_BASE || id == SHOP_CREAMERY ||
                                      id == SHOP_FIREPAN || id == SHOP_WEAVER;
        const bool marketOnSale = id == SHOP_MARKET_UP_1 || id == SHOP_JUICE_MACHINE;
        // The trophy, the figurines and the chest (sold as the third figurine) lie on the map.
        const bool research = id == SHOP_KUBOK_SCIENCE || (id >= SHOP_FIGURINE_1 && id <= SHOP_FIGURINE_6);
        const bool onSale = interior || service || stall || (storage && id != SHOP_STORAGE_UPGRADE_2) ||
                            productionOnSale || marketOnSale || research;
        EXPECT_EQ(CShopBaseItem::IsAvailable(*record), onSale) << id;
        // What is on sale on the map stands there, and so do the sites the script offers later: the
        // second house, the houses' decorations, the vases (at the first vase's model), the palace
        // story's sites, and the farm's buildings, chickens and cows.
        const bool site = id == SHOP_HOUSE_2 || id == SHOP_HOUSE_1_DECOR || id == SHOP_HOUSE_2_DECOR ||
                          id == SHOP_VAZON_UNLIM || id == SHOP_PALACE_REPAIR ||
                          id == SHOP_CHURCH || id == SHOP_PIER || id == SHOP_BRIDGE || id == SHOP_CHEST_BRIDGE ||
                          id == SHOP_HEN_HOUSE || id == SHOP_KOROVNIK || id == SHOP_SHEEPFOLD ||
                          id == SHOP_SHEEPFOLD_UP || id == SHOP_CHICKEN || id == SHOP_COW_1 || id == SHOP_COW_2;
        const bool placed = service || stall || storage || site || production || market || research;
        EXPECT_EQ(record->objectId != 0, placed) << id;
    }
    EXPECT_EQ(shop.GetItem(SHOP_BENCH_1)->objectId, BENCH_1);
    EXPECT_EQ(shop.GetItem(SHOP_FIGURINE_3)->objectId, CHEST);
    EXPECT_EQ(shop.GetItem(SHOP_FIGURINE_5)->objectId, FIGURINE_5);
    EXPECT_EQ(shop.GetItem(SHOP_VAZON_UNLIM)->objectId, VAZON_1);
    EXPECT_EQ(shop.GetItem(SHOP_HOUSE_2_DECOR)->objectId, HOUSE_2_UP_DECOR);
    EXPECT_EQ(shop.GetItem(SHOP_KUBOK_SCIENCE)->techpoints, 2);
    EXPECT_EQ(shop.GetItem(SHOP_COFFE_MACHINE)->objectId, COFFE_MACHINE);
    EXPECT_EQ(shop.GetItem(SHOP_FAST_FOOD)->objectId, FAST_FOOD);
    EXPECT_EQ(shop.GetItem(SHOP_BENCH_1)->price, 50);
    EXPECT_EQ(shop.GetItem(SHOP_AMBULANCE)->objectId, AMBULANCE);
    // The treatment: bought again and again, never listed, and not under the station.
    EXPECT_TRUE(shop.GetItem(SHOP_MEDICAL)->unlimited);
    EXPECT_EQ(shop.GetItem(SHOP_MEDICAL)->price, 15);
    EXPECT_EQ(shop.GetItem(SHOP_AMBULANCE)->parent, nullptr);
    // Upgrades hang under their buildings.
    ASSERT_NE(shop.GetItem(SHOP_MARKET_UP_7), nullptr);
    EXPECT_EQ(shop.GetItem(SHOP_MARKET_UP_7)->parent, shop.GetItem(SHOP_MARKET));
    std::vector<CShopBaseItem*> interior;
    shop.GetPageItems(EShopPage::SHOP_INTERIER, interior);
    EXPECT_EQ(interior.size(), 9U);
    shop.GetCatalogue()->ClearPages();
}

} // namespace
