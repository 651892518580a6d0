// The shop's items and the level's shop object: availability, unlocking, showing, the look-up by
// object id, purchases kept over a reload of the catalogue and the buy button's class.
#include <gtest/gtest.h>

#include <memory>

#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "tests/game/world/shop/ShopFixture.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "tests/support/ExceptionText.h"

namespace {

TEST(ShopItemTest, ATopLevelItemIsOfferedWhenOnSaleUnlockedAndNotBought)
{
    struct SCase {
        const char* what;
        bool locked;
        bool enabled;
        bool bought;
        bool available;
    };
    // Each row after the first changes one flag of the plain item, so every flag is shown to block
    // the offer by itself.
    const SCase cases[] = {
        {"plain", false, true, false, true},
        {"locked", true, true, false, false},
        {"not on sale", false, false, false, false},
        {"bought", false, true, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh item has no parent, which makes it top level; no purchase of another item enters
        // into the answer.
        CShopBaseItem item;
        item.locked = c.locked;
        item.enabled = c.enabled;
        item.bought = c.bought;
        EXPECT_EQ(CShopBaseItem::IsAvailable(item), c.available);
    }
}

TEST(ShopItemTest, UnlockingMarksTheItemNewOnlyOnce)
{
    CShopBaseItem item;
    item.locked = true;
    CShopBaseItem::Unlock(item);
    EXPECT_FALSE(item.locked);
    EXPECT_TRUE(item.newMark);
    // Clearing the mark stands for the item having been looked at. A second unlock finds the item
    // unlocked already and must not raise the mark again.
    item.newMark = false;
    CShopBaseItem::Unlock(item);
    EXPECT_FALSE(item.newMark);
}

TEST(ShopTest, ItemsAreFoundByIndexAndByTheObjectTheyPlace)
{
    CShopPagesStaticDataMap catalogue;
    CKXShop shop(nullptr, &catalogue);
    auto item = std::make_unique<CShopBaseItem>();
    item->objectId = 220;
    // The shop takes over the record, and the local pointer is empty afterwards. That is why the
    // object id is set before the call.
    shop.SetItem(12, std::move(item));
    auto unlimited = std::make_unique<CShopBaseItem>();
    unlimited->objectId = 220;
    unlimited->unlimited = true;
    shop.SetItem(3, std::move(unlimited));

    // Items 12 and 3 both place object 220. The answer is 3, although that item was set second.
    EXPECT_EQ(shop.FindItemIndexByObjectId(220), 3);
    EXPECT_EQ(shop.FindItemIndexByObjectId(221), 0);
    // 0 is the object id of items that place nothing, and it is also the look-up's answer for "not
    // found", so asking for it must not match any item.
    EXPECT_EQ(shop.FindItemIndexByObjectId(0), 0);
    for (const int32_t missing : {-1, 0, 5, 13, 1000}) {
        EXPECT_EQ(shop.GetItem(missing), nullptr);
    }
    // An unlimited item is never marked bought.
    EXPECT_FALSE(shop.MarkBought(3)->bought);
    EXPECT_TRUE(shop.MarkBought(12)->bought);
    // For an index without a record MarkBought returns null, so a caller has to test the result
    // before using it.
    EXPECT_EQ(shop.MarkBought(5), nullptr);
    // Index 0 is refused with an exception rather than stored: a record there could not be told
    // from the look-up's "not found".
    EXPECT_EQ(OstrelTest::Thrown([&] { shop.SetItem(0, std::make_unique<CShopBaseItem>()); }),
              "CKXShop::SetItem: invalid item 0");
}

TEST(ShopTest, UnlockingAndShowingChangeOnlyItemsThatExist)
{
    CShopPagesStaticDataMap catalogue;
    // The attribute enabled="false" makes the first bench locked, while the second loads unlocked
    // and on sale.
    ShopTest::Load(catalogue, ShopTest::Catalogue(R"(<page id="SHOP_PAGE_DECOR">
        <item id="SHOP_BENCH_1" enabled="false"/><item id="SHOP_BENCH_2"/></page>)"));
    CKXShop shop(nullptr, &catalogue);
    shop.UnlockItem(EShopItems::SHOP_BENCH_1);
    EXPECT_FALSE(catalogue.GetItem(EShopItems::SHOP_BENCH_1)->locked);
    EXPECT_TRUE(catalogue.GetItem(EShopItems::SHOP_BENCH_1)->newMark);
    // Unlocking an unlocked item leaves its new-mark as it is, whatever it is.
    shop.UnlockItem(EShopItems::SHOP_BENCH_2);
    EXPECT_FALSE(catalogue.GetItem(EShopItems::SHOP_BENCH_2)->newMark);
    shop.SetItemVisible(EShopItems::SHOP_BENCH_2, false);
    EXPECT_FALSE(catalogue.GetItem(EShopItems::SHOP_BENCH_2)->enabled);
    // The third bench is a valid id that this file leaves out. It is cast to int32_t because all
    // values of a braced list in a range loop must have one type. For every id here the calls must
    // return quietly, unlike SetItem, which throws.
    for (const int32_t missing : {-1, 0, int32_t{EShopItems::SHOP_BENCH_3}, 117}) {
        shop.UnlockItem(missing);
        shop.SetItemVisible(missing, false);
        EXPECT_EQ(shop.MarkBought(missing), nullptr);
    }
}

// The define file's reload while playing: the shop's record goes to memory, the catalogue is read
// again (which resets the live state) and the record comes back. A refused reload changes nothing.
TEST(ShopTest, PurchasesOutliveAReloadOfTheCatalogue)
{
    const std::string file = ShopTest::Catalogue(R"(<page id="SHOP_PAGE_DECOR">
        <item id="SHOP_BENCH_1" money="50"/><item id="SHOP_BENCH_2" money="60"/></page>)");
    CShopPagesStaticDataMap catalogue;
    ShopTest::Load(catalogue, file);
    CKXShop shop(nullptr, &catalogue);
    shop.MarkBought(EShopItems::SHOP_BENCH_1);
    // The live price now differs from the 60 in the file, so the check after the reload can tell a
    // restored price from one read again.
    catalogue.GetItem(EShopItems::SHOP_BENCH_2)->price = 75;

    Ostrel::CMemoryFile memory;
    {
        // The flag chooses the direction, true to write and false to read, and the same Serialize
        // serves both. The two archives therefore have to see the fields in the same order.
        Ostrel::CArchive writer(memory, true);
        shop.Serialize(writer);
    }
    ShopTest::Load(catalogue, file);
    // The reload must really have reset the flag; otherwise the check after reading the record
    // back would prove nothing.
    EXPECT_FALSE(catalogue.GetItem(EShopItems::SHOP_BENCH_1)->bought);
    // Writing left the position at the end of the record, so the memory is rewound before it is
    // read.
    memory.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    {
        Ostrel::CArchive reader(memory, false);
        shop.Serialize(reader);
    }
    EXPECT_TRUE(catalogue.GetItem(EShopItems::SHOP_BENCH_1)->bought);
    EXPECT_EQ(catalogue.GetItem(EShopItems::SHOP_BENCH_2)->price, 75);

    // The file has no shop section, so the load throws, and the purchase restored above must still
    // be there afterwards.
    EXPECT_THROW(ShopTest::Load(catalogue, "<global/>"), Ostrel::CException);
    EXPECT_TRUE(catalogue.GetItem(EShopItems::SHOP_BENCH_1)->bought);
}

TEST(TerraBuyBtnTest, TheButtonIsMadeByItsLayoutName)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    // The type registry is shared by the whole process and other tests may have filled it already,
    // so the registrations run only if the class is not yet known.
    if (registry->FindType(CTerraBuyBtn::kClassName) == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetShopControlRegistrations());
    }
    Ostrel::Reflection::CTypeInfo* type = registry->FindType("KXMenu::CTerraShopBuyButton");
    ASSERT_NE(type, nullptr);
    const Ostrel::ref_ptr<CTerraBuyBtn> button(type->CreateObject<CTerraBuyBtn>());
    ASSERT_NE(button, nullptr);
    // A fresh button has no item, which index 0 stands for, and counts as affordable until it is
    // told otherwise.
    EXPECT_EQ(button->GetShopItemIndex(), 0);
    EXPECT_TRUE(button->IsAffordable());
}

} // namespace
