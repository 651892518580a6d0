/*
 * Applies the effects of behaviour commands to the level and its objects: event flags, menu
 * states, stored values, money, dirt, fire, crops, and a customer's looks and purchase. Nearly all
 * of the work is done in Start, which calls the base Start first and then does nothing more when
 * the level, unit or object part it needs is absent. The menu-state command is the exception and
 * works in Update, where returning false ends it. Dirt and fire both shrink by StepShare, so the
 * object's own parameter sets how many steps a full job takes.
 */
#include "game/world/behaviour/commands/LevelEffectCommands.h"

#include <algorithm>
#include <limits>

#include "game/menu/MenuState.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"

namespace KXCommands {

namespace {

// A counted reference keeps the object in memory but does not keep it in the level, so one marked
// for removal counts as gone, just like null.
bool Alive(const Ostrel::ref_ptr<KXObjects::IGameObject>& object) noexcept
{
    return object != nullptr && !object->IsPendingRemoval();
}

} // namespace

float StepShare(int32_t steps) noexcept
{
    // 4 steps give 0.25 each, so four calls bring 1 down to 0. The test also keeps a step count of
    // 0 out of the division.
    return steps > 0 ? 1.0f / static_cast<float>(steps) : 1.0f;
}

// --- SetLevelTrigger -----------------------------------------------------------------------------

void SetLevelTrigger::Start()
{
    CBaseComand::Start();
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // The negated comparison sends NaN, as well as zero and negative times, down the plain path
    // without a time.
    if (!(m_seconds > 0.0f)) {
        level->SetEventFlag(m_event, m_value);
        return;
    }
    // A timed request for a value the flag already has is dropped, so repeating the command does
    // not set the time again.
    if (level->GetEventFlag(m_event) == m_value) {
        return;
    }
    // Only raising the flag passes the time on: value 0 with 5 seconds clears the flag at once,
    // with no time attached.
    if (m_value != 0) {
        level->SetEventFlagFor(m_event, m_seconds);
    } else {
        level->SetEventFlag(m_event, m_value);
    }
}

// --- SetMenuStateCmd -----------------------------------------------------------------------------

bool SetMenuStateCmd::Update(float dt, float /*t*/)
{
    CKXLevel* level = GetLevel();
    KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
    if (desktop == nullptr) {
        return false;
    }
    if (!m_applied) {
        // The press timer's flag: a second after the last press, or two minutes into a held one.
        const bool clockReached = !m_waitForClock || level->GetPressTracker().expired;
        if (clockReached && !desktop->HasAnyMenuState(MODAL_MENU_STATES)) {
            desktop->PushAndApplyMenuState(m_state);
            // Latched so that later updates, while the command waits, do not push the same state a
            // second time.
            m_applied = true;
        }
    }
    if (m_applied && !m_wait) {
        return false;
    }
    if (!desktop->HasMenuState(m_state)) {
        return false;
    }
    // The default time of -1 skips the countdown, and the command then lasts as long as the state
    // is shown. With 0.05 left and updates of 0.03 it goes on at 0.02 and ends on the next one.
    // Running out ends only the command: neither this branch nor Stop takes the menu state down.
    if (m_time > 0.0f) {
        m_time -= dt;
        if (m_time <= 0.0f) {
            m_time = 0.0f;
            return false;
        }
    }
    return true;
}

// --- SetCustomVarCmd -----------------------------------------------------------------------------

SetCustomVarCmd::SetCustomVarCmd(int32_t slot, Ostrel::ref_ptr<KXObjects::CUserData> value)
    : CBaseComand(0.0f), m_slot(slot), m_value(std::move(value))
{
}

void SetCustomVarCmd::Start()
{
    CBaseComand::Start();
    if (CKXLevel* level = GetLevel()) {
        level->SetUserData(m_slot, m_value);
    }
}

// --- AddMoneyCmd ---------------------------------------------------------------------------------

void AddMoneyCmd::Start()
{
    CBaseComand::Start();
    if (CKXLevel* level = GetLevel()) {
        level->AddMoney(m_amount, m_show);
    }
}

// --- RemoveOneTrashDirt --------------------------------------------------------------------------

RemoveOneTrashDirt::RemoveOneTrashDirt(KXObjects::IGameObject* object) : CBaseComand(0.0f), m_object(object) {}

void RemoveOneTrashDirt::Start()
{
    CBaseComand::Start();
    if (!Alive(m_object) || m_object->GetCounter() == nullptr) {
        return;
    }
    KXObjects::CObjectCounter& dirt = *m_object->GetCounter();
    // The floor of 0 makes extra cleaning steps harmless. With a parameter of 4 the dirt goes 1,
    // 0.75, 0.5, 0.25, 0.
    dirt.remaining = std::max(dirt.remaining - StepShare(dirt.parameter), 0.0f);
}

// --- FireDownCmd ---------------------------------------------------------------------------------

FireDownCmd::FireDownCmd(KXObjects::IGameObject* object) : CBaseComand(0.0f), m_object(object) {}

void FireDownCmd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (Alive(m_object)) {
        ids.push_back(m_object->GetId());
    }
}

void FireDownCmd::Start()
{
    CBaseComand::Start();
    if (!Alive(m_object) || m_object->GetFire() == nullptr) {
        return;
    }
    KXObjects::CObjectFire& fire = *m_object->GetFire();
    // The last step of a fire that needs n steps could leave a rounding rest: it counts as out.
    float intensity = fire.GetIntensity() - StepShare(fire.GetParameter());
    // The snap to exactly 0 matters because the comparison with 0.0f further down decides whether
    // the telegram goes out. It also catches a step larger than what was left, so the intensity
    // never turns negative.
    if (intensity < 1.0e-5f) {
        intensity = 0.0f;
    }
    // Stored before the telegram is posted, so a listener that looks at the fire already finds it
    // out.
    fire.SetIntensity(intensity);
    CKXLevel* level = GetLevel();
    KXObjects::IGameObject* listener = level != nullptr ? level->GetTelegramListenerPtr() : nullptr;
    if (intensity == 0.0f && listener != nullptr) {
        level->PostTelegram(m_object.get(), listener, KXObjects::ETelegramID::FIRE_DOWN, nullptr, 0.0f);
    }
}

// --- AddCropCmd ----------------------------------------------------------------------------------

AddCropCmd::AddCropCmd(KXObjects::IGameObject* object, int32_t count) : CBaseComand(0.0f), m_object(object), m_count(count)
{
}

void AddCropCmd::Start()
{
    CBaseComand::Start();
    if (!Alive(m_object) || m_object->GetCrop() == nullptr) {
        return;
    }
    KXObjects::CKXBaseCrop& crop = *m_object->GetCrop();
    // Added in 64 bits because the sum may not fit 32: 2147483647 + 1 is capped at 2147483647
    // instead of overflowing. A negative count takes crops away, but not below 0.
    const int64_t sum = static_cast<int64_t>(crop.current) + m_count;
    int64_t capped = std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max());
    // A maximum of 0 or less sets no limit of its own. With a maximum of 10, a count of 8 plus 5
    // ends at 10.
    if (crop.maximum > 0) {
        capped = std::min<int64_t>(capped, crop.maximum);
    }
    crop.current = static_cast<int32_t>(capped);
}

// --- CustomerDressUpCmd --------------------------------------------------------------------------

void CustomerDressUpCmd::Start()
{
    CBaseComand::Start();
    CKXUnit* unit = VillagerOf(*this);
    KXObjects::CKXUnitRender* looks = unit != nullptr ? unit->GetRender() : nullptr;
    if (looks == nullptr) {
        return;
    }
    looks->PickCustomerHairColor();
    looks->PickCustomerBagColor();
    looks->PickCustomerClothesColor();
}

// --- CustomerMarketBuy ---------------------------------------------------------------------------

void CustomerMarketBuy::Start()
{
    CBaseComand::Start();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetUnit();
    auto* customer = dynamic_cast<KXObjects::CCustomerUnit*>(unit.get());
    CKXLevel* level = GetLevel();
    if (customer == nullptr || level == nullptr) {
        return;
    }
    const int32_t atArrival = customer->GetMoneyAtArrival();
    const int32_t left = customer->GetMoneyLeft();
    // Worked out before the sale, because selling changes the customer's money. Arriving with 100
    // and having 70 left gives 30, whatever is bought next.
    const int64_t spentBefore = static_cast<int64_t>(atArrival) - left;
    CMarketStorage& market = level->GetMarketStorage();
    // The sale pays the village and takes the customer's money itself.
    if (market.SellToCustomer(*customer)) {
        // The bag lookup gets a value from 0 to 101, so 250 spent picks the same bag as 101, and a
        // customer with more money than at arrival counts as having spent 0.
        const auto bagFor = static_cast<int32_t>(std::clamp<int64_t>(spentBefore, 0, 101));
        customer->SetCarry(KXObjects::CCustomerUnit::BagForSpent(bagFor), 1.0f);
        // A customer who bought leaves its litter by the market.
        if (KXObjects::IGameObject* trash = level->FindObjectByID(LEVEL_TRASH_MANAGER)) {
            level->PostTelegram(customer, trash, KXObjects::ETelegramID::DROP_TRASH, nullptr, 0.0f);
        }
        return;
    }
    // The wish is recorded only together with the one given to the customer, so GetWish stays -1
    // after a sale and also for a customer without a wishes object.
    if (CKXUnitWishes* wishes = customer->GetWishes()) {
        m_wish = market.GetTotalValue() > 0 ? EWish::WISH_CUST_PRICE_HIGH : EWish::WISH_CUST_EMPTY_MARKET;
        wishes->AddWish(kWishSeconds, m_wish);
    }
}

} // namespace KXCommands
