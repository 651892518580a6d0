// The level's shop purchases and the telegrams the level handles itself.

#include <cstdint>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace {

constexpr const char* kBuyEffectFile = "particles/shop_item_buy.pfx";
constexpr const char* kBuyEffectName = "ShopItemBuy";
constexpr const char* kObjectsLayer = "Objects";
constexpr const char* kVasePlaces = "VazonDecorPlaces";
// The counter of bought vases: the next vase is VAZON_1 + count mod 7.
constexpr int32_t kVaseCountSlot = 11;
constexpr int32_t kVaseKinds = VAZON_7 - VAZON_1 + 1;
constexpr int32_t kShowTelephoneMenuState = 26;

bool IsInteriorItem(int32_t item) noexcept
{
    return item >= EShopItems::SHOPINT_FIREPLACE_NEW && item <= EShopItems::SHOPINT_LAMP_NEW;
}

void PlayLevelSound(KXData::CKXData* data, KXData::ESoundID id)
{
    if (data != nullptr) {
        data->PlaySound(id);
    }
}

} // namespace

// --- Purchases -------------------------------------------------------------------------------------

bool CKXLevel::BuyShopItem(int32_t item)
{
    // The shop's table ends below MAX_COUNT: anything from there on is no item, whatever a record
    // a table might hold under it.
    if (item < 0 || item >= EShopItems::MAX_COUNT || m_shop == nullptr) {
        return false;
    }
    const CShopBaseItem* record = m_shop->GetItem(item);
    if (record == nullptr) {
        return false;
    }
    if (GetMoney() < record->price || m_techpoints < static_cast<float>(record->techPrice)) {
        PlayLevelSound(m_data, KXData::SHOP_BUY_FAILED);
        return false;
    }
    int32_t cost = record->price;
    const int32_t techPrice = record->techPrice;
    if (!PlaceBoughtShopItem(item, cost)) {
        return true;
    }
    AddMoney(-cost, true);
    if (techPrice > 0) {
        AddTechPoints(-static_cast<float>(techPrice), true);
    }
    PlayLevelSound(m_data, KXData::SHOP_BUY);
    m_shop->MarkBought(item);
    // Without a task manager the telegram would reach every object.
    if (m_taskManager != nullptr) {
        PostTelegram(m_levelProvider.get(), m_taskManager.get(), KXObjects::ETelegramID::SHOP_ITEM_BOUGHT,
                     new KXObjects::CUserDataEx<EShopItems::EShopItems>(static_cast<EShopItems::EShopItems>(item)),
                     0.0f);
    }
    return true;
}

bool CKXLevel::PlaceBoughtShopItem(int32_t item, int32_t& cost)
{
    if (IsInteriorItem(item)) {
        return BuyInterierItem(item);
    }
    switch (item) {
    case EShopItems::SHOP_ADS_CALL:
        // The telephone's dialog orders the campaigns, each paid on its own.
        if (KXMenu::IMenuStateStack* stack = GetMenuStateStack()) {
            stack->SetMenuState(kShowTelephoneMenuState, true);
        }
        return false;
    case EShopItems::SHOP_ADS_NEWSPAPER:
    case EShopItems::SHOP_ADS_RADIO:
    case EShopItems::SHOP_ADS_TVSET:
    case EShopItems::SHOP_MEDICAL:
        return true;
    case EShopItems::SHOP_CHICKEN: {
        const Ostrel::ref_ptr<KXObjects::CKXChick> chick(new KXObjects::CKXChick());
        chick->Init(this, nullptr, 0);
        chick->Start();
        chick->OnBuy();
        AddObject(chick);
        return true;
    }
    case EShopItems::SHOP_NEW_UNIT: {
        SetEventFlag(ELevelEvent::HINT_BUY_WORKER, 1);
        // The dialog makes the player choose among fresh candidates; with every villager id taken
        // it can make none, and the purchase costs nothing.
        if (m_unitsList == nullptr || m_unitsList->NextFreeUnitId() == 0) {
            cost = 0;
        }
        ShowUnitArrivedDialog(nullptr);
        return true;
    }
    case EShopItems::SHOP_COW_1:
    case EShopItems::SHOP_COW_2:
        if (KXObjects::CKXKorovnik* house = GetCowHouse()) {
            house->BuyCow();
        }
        return true;
    case EShopItems::SHOP_VAZON_UNLIM:
        PlaceBoughtVase();
        return true;
    default:
        break;
    }
    const CShopBaseItem* record = m_shop != nullptr ? m_shop->GetItem(item) : nullptr;
    if (record != nullptr && record->objectId != 0) {
        if (const Ostrel::ref_ptr<KXObjects::IGameObject> object = GetObjectByID(record->objectId)) {
            object->OnBuy();
        }
    }
    return true;
}

void CKXLevel::PlaceBoughtVase()
{
    const KXObjects::CUserData* counter = m_valueSlots.Peek(kVaseCountSlot);
    const bool counted = counter != nullptr && counter->GetRefCount() > 0 &&
                         (counter->GetKind() == KXObjects::CUserData::kInt ||
                          counter->GetKind() == KXObjects::CUserData::kFloat ||
                          counter->GetKind() == KXObjects::CUserData::kObject);
    const int32_t bought = counted ? counter->GetInt() : 0;
    // The counter wraps rather than overflows; the kind is taken non-negative.
    SetUserDataValue(kVaseCountSlot, static_cast<int32_t>(static_cast<uint32_t>(bought) + 1u));
    const int32_t kind = ((bought % kVaseKinds) + kVaseKinds) % kVaseKinds;
    const char* name = GetLevelObjectIdNameMap().GetName(VAZON_1 + kind);
    if (m_levelMap == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s': the level has no map", kObjectsLayer);
    }
    Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject = m_levelMap->GetLayer(kObjectsLayer)->GetObject(name);
    // A new id: the fixed id the name stands for belongs to the first vase of that kind.
    const Ostrel::ref_ptr<KXObjects::IGameObject> vase = CreateObjectFromPlace(placeObject, NewObjectId());
    Ostrel::Geometry::CPoint point{0, 0};
    if (m_positionSets != nullptr) {
        point = m_positionSets->GetRandomPosition(m_positionSets->GetPlaceSet(kVasePlaces), 0);
    }
    vase->SetPosition(static_cast<float>(point.x), static_cast<float>(point.y));
    vase->SetVisible(true);
    PlayShopBuyEffect(point.x, point.y);
    // The vase's picture flies from its place to the down panel.
    try {
        LaunchFlyingIcon(static_cast<float>(point.x), static_cast<float>(point.y))->SetSprite(placeObject);
    } catch (const Ostrel::CException& exception) {
        // The purchase stands without its flight.
        Ostrel::LogError("WARNING: %s", exception.GetMessage().c_str());
    }
    SetCameraTarget(CGameObjectTarget(vase.get(), 0, 0), CAMERA_GO_TO_LOCKED);
}

void CKXLevel::PlayShopBuyEffect(int32_t x, int32_t y)
{
    try {
        m_glintManager->CreateEffect(kBuyEffectFile, kBuyEffectName,
                                     CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), true, 0.0f);
    } catch (const Ostrel::CException& exception) {
        // The purchase stands without its burst.
        Ostrel::LogError("WARNING: %s", exception.GetMessage().c_str());
    }
}

// --- What the shop offers ----------------------------------------------------------------------------

bool CKXLevel::IsShopItemAvailable(int32_t item) const
{
    const CShopBaseItem* record = m_shop != nullptr ? m_shop->GetItem(item) : nullptr;
    if (record == nullptr) {
        return true;
    }
    if (!record->unlimited) {
        return record->bought;
    }
    if (item == EShopItems::SHOP_CHICKEN) {
        const KXObjects::CUserData* chickens = m_valueSlots.Peek(CValueSlots::kChickensCounted);
        return chickens != nullptr && chickens->IsLive() && chickens->GetInt() > 0;
    }
    if (item == EShopItems::SHOP_NEW_UNIT) {
        return GetUnitCount() >= GetUnitCapacity();
    }
    return record->bought;
}

void CKXLevel::UpdateShopLimits()
{
    if (m_shop == nullptr) {
        return;
    }
    if (CShopBaseItem* villager = m_shop->GetItem(EShopItems::SHOP_NEW_UNIT)) {
        villager->limitReached = GetUnitCount() >= GetUnitCapacity();
    }
    const KXObjects::CUserData* counted = m_valueSlots.Peek(CValueSlots::kChickensCounted);
    const int32_t chickens = counted != nullptr ? counted->GetInt() : 0;
    if (chickens > 0) {
        if (CShopBaseItem* chicken = m_shop->GetItem(EShopItems::SHOP_CHICKEN)) {
            chicken->bought = chickens >= CDef::Get(KXDef::MAX_NUM_CHICKENS).intValue;
        }
    }
}

bool CKXLevel::CanBuyShopItem(int32_t item) const
{
    const CShopBaseItem* record = m_shop != nullptr ? m_shop->GetItem(item) : nullptr;
    return record != nullptr && CShopBaseItem::IsAvailable(*record) && record->price <= GetMoney() &&
           static_cast<float>(record->techPrice) <= m_techpoints;
}

KXObjects::CKXKorovnik* CKXLevel::GetCowHouse() const
{
    return dynamic_cast<KXObjects::CKXKorovnik*>(m_registry.Find(KOROVNIK));
}

KXMenu::IMenuStateStack* CKXLevel::GetMenuStateStack() const noexcept
{
    if (m_menuStateStack != nullptr) {
        return m_menuStateStack;
    }
    return dynamic_cast<KXMenu::IMenuStateStack*>(m_desktopReference.get());
}

// --- The level's own telegrams ---------------------------------------------------------------------

bool CKXLevel::HandleTelegram(KXObjects::CTelegram* telegram)
{
    if (telegram == nullptr) {
        return true;
    }
    namespace ETelegramID = KXObjects::ETelegramID;
    const int32_t id = telegram->GetId();
    switch (id) {
    case ETelegramID::REMOVE_SMALL_OBJECT: {
        const auto* payload = telegram->GetUserDataAs<Ostrel::ref_ptr<KXObjects::IGameObject>>();
        if (payload == nullptr || payload->Get() == nullptr) {
            Ostrel::LogError("WARNING: telegram %d without the object to remove is ignored", id);
            break;
        }
        // The payload keeps the object alive while it leaves.
        const Ostrel::ref_ptr<KXObjects::IGameObject> object = payload->Get();
        RemoveObject(object.get());
        break;
    }
    case ETelegramID::REBUILD_WALK_GRID:
        MarkWalkGridDirty();
        break;
    case ETelegramID::BUY_SHOP_ITEM: {
        const Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
        if (payload == nullptr || payload->GetKind() != KXObjects::CUserData::kInt) {
            Ostrel::LogError("WARNING: telegram %d without a shop item is ignored", id);
            break;
        }
        BuyShopItem(payload->GetInt());
        break;
    }
    case ETelegramID::SHOW_FOOD_TRAFFIC: {
        if (telegram->GetUserDataAs<ShowTraffic_t>() == nullptr) {
            Ostrel::LogError("WARNING: telegram %d without its sign is ignored", id);
            break;
        }
        ShowTraffic_t traffic = telegram->GetUserDataValue<ShowTraffic_t>();
        const Ostrel::Geometry::CPoint point = traffic.target.GetPoint();
        if (CKXShowTrafficBase* signs = m_signLists[SIGNS_MONEY].get()) {
            signs->AddMoneyItemAt(traffic.value, point.x, point.y, traffic.tag);
        }
        break;
    }
    default:
        break;
    }
    return true;
}
