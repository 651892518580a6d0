// The telephone on the map: made by name, hover-able, buying it unlocks the shop's call entry, a
// villager dropped on it opens the dialog unless the desktop holds the input, and its saved record;
// the traffic payload copied out of a telegram.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/reflection/Reflection.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/Telephone.h"
#include "game/world/shop/KXShop.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXTelephone;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

void EnsureRegistered()
{
    if (Ostrel::Reflection::CReflection::Instance()->FindType("KXObjects::IGameObject") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
    }
}

class CRecordingStack final : public KXMenu::IMenuStateStack {
public:
    bool SetMenuState(int32_t state, bool apply) override
    {
        states.push_back(state);
        applied = apply;
        return true;
    }
    bool IsInputBlocked() override { return blocked; }

    std::vector<int32_t> states;
    bool applied = false;
    bool blocked = false;
};

std::vector<uint8_t> Save(IGameObject& object)
{
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        object.Serialize(archive);
    }
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

std::string Load(IGameObject& object, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(in, false);
    return Thrown([&] { object.Serialize(archive); });
}

TEST(TelephoneTest, IsMadeByNameAsAGameObjectAndIsHoverAble)
{
    EnsureRegistered();
    const ref_ptr<IGameObject> made = CreateObjectByClassName("KXObjects::CKXTelephone");
    auto* telephone = dynamic_cast<CKXTelephone*>(made.get());
    ASSERT_NE(telephone, nullptr);
    EXPECT_TRUE(telephone->IsHoverAble());
    EXPECT_FALSE(KXObjects::CGamePlaceObject().IsHoverAble());
}

TEST(TelephoneTest, BuyingItShowsItAndUnlocksTheCallOnlyWhenLocked)
{
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        CKXLevel level(nullptr, nullptr);
        auto call = std::make_unique<CShopBaseItem>();
        call->locked = locked;
        CShopBaseItem& item = level.GetShop()->SetItem(EShopItems::SHOP_ADS_CALL, std::move(call));
        const ref_ptr<CKXTelephone> telephone(new CKXTelephone());
        telephone->Init(&level, nullptr, 7300);
        telephone->SetVisible(false);
        telephone->OnBuy();
        EXPECT_TRUE(telephone->IsVisible());
        EXPECT_FALSE(item.locked);
        EXPECT_EQ(item.newMark, locked);
    }
    // A shop without the call entry leaves the purchase at showing the telephone.
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<CKXTelephone> telephone(new CKXTelephone());
    telephone->Init(&level, nullptr, 7300);
    telephone->OnBuy();
    EXPECT_TRUE(telephone->IsVisible());
}

TEST(TelephoneTest, AVillagerDroppedOnItOpensTheDialogUnlessTheInputIsHeld)
{
    CKXLevel level(nullptr, nullptr);
    CRecordingStack stack;
    const ref_ptr<CKXTelephone> telephone(new CKXTelephone());
    telephone->Init(&level, nullptr, 7300);
    const ref_ptr<IGameObject> villager(new IGameObject());

    // Without a desktop nothing opens, and the villager is taken all the same.
    EXPECT_TRUE(telephone->UseByUnit(villager, 0, 0));
    level.SetMenuStateStack(&stack);
    stack.blocked = true;
    EXPECT_TRUE(telephone->UseByUnit(villager, 0, 0));
    EXPECT_TRUE(stack.states.empty());
    stack.blocked = false;
    EXPECT_TRUE(telephone->UseByUnit(villager, 10, 20));
    EXPECT_EQ(stack.states, std::vector<int32_t>{26});
    EXPECT_TRUE(stack.applied);
    // The telephone keeps no reference to the villager.
    EXPECT_EQ(villager->GetRefCount(), 1);
}

TEST(TelephoneTest, TheRecordIsThePlacedObjectsFollowedByAnEmptyChunk)
{
    CKXLevel level(nullptr, nullptr);
    CKXTelephone telephone;
    telephone.Init(&level, nullptr, 7300);
    telephone.SetName("TELEPHONE");
    telephone.SetVisible(false);
    const std::vector<uint8_t> bytes = Save(telephone);

    KXObjects::CGamePlaceObject plain;
    plain.Init(&level, nullptr, 7300);
    plain.SetName("TELEPHONE");
    plain.SetVisible(false);
    plain.SetHoverAble(true);
    const std::vector<uint8_t> placed = Save(plain);
    ASSERT_EQ(bytes.size(), placed.size() + Ostrel::CFileChunk::HEADER_SIZE);
    EXPECT_TRUE(std::equal(placed.begin(), placed.end(), bytes.begin()));
    int32_t chunkId = 0;
    std::memcpy(&chunkId, bytes.data() + placed.size(), sizeof(chunkId));
    EXPECT_EQ(chunkId, 0x0123);

    CKXTelephone read;
    read.SetVisible(true);
    EXPECT_EQ(Load(read, bytes), "(none)");
    EXPECT_EQ(read.GetId(), 7300);
    EXPECT_EQ(read.GetName(), Ostrel::CString("TELEPHONE"));
    EXPECT_FALSE(read.IsVisible());
    EXPECT_EQ(Save(read), bytes);

    // A record that goes on with another chunk is refused by the chunk archive.
    std::vector<uint8_t> wrong = bytes;
    const int32_t other = 0x0124;
    std::memcpy(wrong.data() + placed.size(), &other, sizeof(other));
    CKXTelephone refused;
    EXPECT_EQ(Load(refused, wrong), "Wrong Chunk ID. Expected '291', Receive: '292'");
}

TEST(TrafficPayloadTest, TheValueIsCopiedOutWithAWeakLinkAndThePayloadIsLetGo)
{
    const ref_ptr<IGameObject> unit(new IGameObject());
    ShowTraffic_t traffic;
    traffic.value = 25;
    traffic.tag = 5004;
    traffic.target = CGameObjectTarget(unit.get(), 0, -100);
    ref_ptr<KXObjects::CUserData> payload(new KXObjects::CUserDataEx<ShowTraffic_t>(traffic));
    const KXObjects::CTelegram telegram(nullptr, nullptr, KXObjects::ETelegramID::SHOW_FOOD_TRAFFIC, payload, 0.0f);
    ASSERT_EQ(payload->GetRefCount(), 2);

    const ShowTraffic_t copy = telegram.GetUserDataValue<ShowTraffic_t>();
    EXPECT_EQ(copy.value, 25);
    EXPECT_EQ(copy.tag, 5004);
    EXPECT_EQ(copy.target.GetObject(), unit.get());
    EXPECT_EQ(copy.target.GetOffset().y, -100);
    // The copy holds the villager weakly, and the payload's count is back where it was.
    EXPECT_EQ(unit->GetRefCount(), 1);
    EXPECT_EQ(payload->GetRefCount(), 2);
    EXPECT_NE(telegram.GetUserDataAs<ShowTraffic_t>(), nullptr);
    EXPECT_EQ(telegram.GetUserDataAs<int32_t>(), nullptr);
}

} // namespace
