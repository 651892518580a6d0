// The shop's items as the map's buy buttons read them: availability along the parent, unlocking,
// the look-up by object id and the buy button's class.
#include <gtest/gtest.h>

#include <memory>

#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "tests/support/ExceptionText.h"

namespace {

TEST(ShopItemTest, AnItemIsOfferedWhenUnlockedEnabledNotBoughtAndItsParentBought)
{
    CShopBaseItem parent;
    struct SCase {
        const char* what;
        bool locked;
        bool enabled;
        bool bought;
        const CShopBaseItem* parent;
        bool parentBought;
        bool available;
    };
    const SCase cases[] = {
        {"plain", false, true, false, nullptr, false, true},
        {"locked", true, true, false, nullptr, false, false},
        {"not enabled", false, false, false, nullptr, false, false},
        {"bought", false, true, true, nullptr, false, false},
        {"parent not bought", false, true, false, &parent, false, false},
        {"parent bought", false, true, false, &parent, true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CShopBaseItem item;
        item.locked = c.locked;
        item.enabled = c.enabled;
        item.bought = c.bought;
        item.parent = c.parent;
        parent.bought = c.parentBought;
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
    item.newMark = false;
    CShopBaseItem::Unlock(item);
    EXPECT_FALSE(item.newMark);
}

TEST(ShopTest, ItemsAreFoundByIndexAndByTheObjectTheyPlace)
{
    CKXShop shop(nullptr);
    auto item = std::make_unique<CShopBaseItem>();
    item->objectId = 220;
    shop.SetItem(12, std::move(item));
    auto unlimited = std::make_unique<CShopBaseItem>();
    unlimited->objectId = 220;
    unlimited->unlimited = true;
    shop.SetItem(3, std::move(unlimited));

    EXPECT_EQ(shop.FindItemIndexByObjectId(220), 3);
    EXPECT_EQ(shop.FindItemIndexByObjectId(221), 0);
    EXPECT_EQ(shop.FindItemIndexByObjectId(0), 0);
    for (const int32_t missing : {-1, 0, 5, 13, 1000}) {
        EXPECT_EQ(shop.GetItem(missing), nullptr);
    }
    // An unlimited item is never marked bought.
    EXPECT_FALSE(shop.MarkBought(3)->bought);
    EXPECT_TRUE(shop.MarkBought(12)->bought);
    EXPECT_EQ(shop.MarkBought(5), nullptr);
    EXPECT_EQ(OstrelTest::Thrown([&] { shop.SetItem(0, std::make_unique<CShopBaseItem>()); }),
              "CKXShop::SetItem: invalid item 0");
}

TEST(TerraBuyBtnTest, TheButtonIsMadeByItsLayoutName)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    if (registry->FindType(CTerraBuyBtn::kClassName) == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetShopControlRegistrations());
    }
    Ostrel::Reflection::CTypeInfo* type = registry->FindType("CTerraBuyBtn");
    ASSERT_NE(type, nullptr);
    const Ostrel::ref_ptr<CTerraBuyBtn> button(type->CreateObject<CTerraBuyBtn>());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetShopItemIndex(), 0);
    EXPECT_FALSE(button->IsAffordable());
}

} // namespace
