/*
 * Moves goods between a villager's hands and the level's stores, and lets the villager eat and
 * drink. Hands hold a carry item with an amount while the stores count by food index, so
 * FoodOfCarryItem and FoodInfo translate between the two. Steps that take time run a clock down in
 * Update, whereas setting the carry, storing it and testing for space happen wholly in Start. The
 * unit and the level are looked up on each call and may be missing. Outcomes leave as telegrams,
 * as the owner pattern's exit code or as the command's result.
 */
#include "game/world/behaviour/commands/CarryCommands.h"

#include <algorithm>

#include "engine/foundation/Archive.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXCommands {

namespace {

constexpr float kPickUpSeconds = 2.0f;
constexpr float kPutDownSeconds = 2.0f;
constexpr float kTakeFoodSeconds = 1.5f;
constexpr float kDrinkSeconds = 4.0f;
// Needs rise towards satisfied, so a shown hunger value at or above this ends the meal before
// another portion is taken.
constexpr float kFullHunger = 0.95f;
// Below this thirst value drinking still raises the need; from here on only the minimum time keeps
// the step going.
constexpr float kQuenched = 0.98f;

// Answers null for an index outside the table, so it also serves as the test for a known food. The
// entry belongs to the shared table.
const CFoodItemInfo* FoodInfo(int32_t food) noexcept
{
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    return food >= 0 && static_cast<size_t>(food) < items.size() ? &items[static_cast<size_t>(food)] : nullptr;
}

Ostrel::ref_ptr<KXObjects::CUserData> TextPayload(const char* key)
{
    return new KXObjects::CUserDataEx<Ostrel::CString>(CKXLocaleManager::GetInstance().GetString(key));
}

// The count is signed: food put into the storage is sent as a positive number, a portion leaving
// the market as -1.
Ostrel::ref_ptr<KXObjects::CUserData> FoodPair(int32_t food, int32_t count)
{
    return new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{food, count});
}

void PlayAt(CKXLevel* level, int32_t soundId, KXObjects::IGameObject* unit)
{
    if (level != nullptr && unit != nullptr) {
        level->PlayLoopedSound(soundId, CGameObjectTarget(unit, 0, 0), 0, false);
    }
}

} // namespace

int32_t FoodOfCarryItem(int32_t carryItem) noexcept
{
    // Empty hands are answered before the search, or a table entry without a carry item of its own
    // could match them.
    if (carryItem == ECarryItem::CARRY_NOTHING) {
        return -1;
    }
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    // The first match wins, so of two foods sharing a carry item the one with the lower index is
    // answered.
    for (size_t food = 0; food < items.size(); ++food) {
        if (items[food].carryItem == carryItem) {
            return static_cast<int32_t>(food);
        }
    }
    return -1;
}

// --- CmdSetCarry ---------------------------------------------------------------------------------

void CmdSetCarry::Start()
{
    CBaseComand::Start();
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->SetCarry(m_item, m_amount);
    }
}

// --- PickUpCarry ---------------------------------------------------------------------------------

void PickUpCarry::Start()
{
    CBaseComand::Start();
    // A NaN amount picks nothing.
    if (!(m_amount > 0.0f)) {
        m_timeLeft = 0.0f;
        return;
    }
    m_timeLeft = kPickUpSeconds;
    if (CKXUnit* unit = VillagerOf(*this)) {
        // The goods are in hand from the start; the time that follows is only the work shown.
        unit->SetCarry(m_item, m_amount);
        unit->SetActivity(EUnitActivity::WORK_FIRST);
    }
    // Cleared once handed over, so another Start would not give the unit the same goods again.
    m_item = ECarryItem::CARRY_NOTHING;
}

bool PickUpCarry::Update(float dt, float /*t*/)
{
    // PickupCropCmd sets the amount to 0 when the crop gave nothing, which ends the step here
    // without any work shown.
    if (!(m_amount > 0.0f)) {
        return false;
    }
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->WorkStep(dt);
    }
    // From 2.0 seconds with a dt of 0.5, three updates go on and the fourth, reaching 0.0, ends
    // the step.
    m_timeLeft -= dt;
    return m_timeLeft > 0.0f;
}

void PickUpCarry::Stop()
{
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->SetActivity(EUnitActivity::STAND);
    }
    CBaseComand::Stop();
}

// --- PickupCropCmd -------------------------------------------------------------------------------

PickupCropCmd::PickupCropCmd(KXObjects::IGameObject* cropObject, int32_t item, int32_t amount)
    : PickUpCarry(item, static_cast<float>(amount)), m_crop(cropObject)
{
}

void PickupCropCmd::CollectUsedObjects(std::vector<int32_t>& ids)
{
    if (m_crop != nullptr) {
        ids.push_back(m_crop->GetId());
    }
}

void PickupCropCmd::Start()
{
    // An object marked for removal counts as no crop, and so takes the same path as an empty one.
    KXObjects::CKXBaseCrop* crop = m_crop != nullptr && !m_crop->IsPendingRemoval() ? m_crop->GetCrop() : nullptr;
    int32_t taken = 0;
    if (crop != nullptr && crop->current > 0) {
        const int32_t wanted = std::max(ToCount(m_amount), 0);
        // With 5 wanted and 3 left, 3 are taken, the crop drops to 0 and the unit carries 3.0.
        // Wanted is held at 0 or more, so a negative amount cannot make the crop grow.
        taken = std::min(wanted, crop->current);
        // Taken off at the start, before the work time runs, so a second unit cannot be promised
        // the same yield.
        crop->current -= taken;
    }
    if (taken > 0) {
        // Must be set before PickUpCarry::Start, which gives the unit exactly this amount.
        m_amount = static_cast<float>(taken);
        PickUpCarry::Start();
        return;
    }
    // PickUpCarry::Start is passed over on this path, so the base start it would have made is
    // called directly.
    CBaseComand::Start();
    m_amount = 0.0f;
    m_timeLeft = 0.0f;
    if (CKXUnit* unit = VillagerOf(*this)) {
        SendUnitTelegram(unit, KXObjects::ETelegramID::NOTHING_TO_PICK, nullptr);
        unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    }
}

// --- PutCarryItem --------------------------------------------------------------------------------

void PutCarryItem::Start()
{
    CBaseComand::Start();
    m_timeLeft = kPutDownSeconds;
    m_elapsed = 0.0f;
    if (CKXUnit* unit = VillagerOf(*this)) {
        // The sound depends on what is carried, so it is chosen here, before Update empties the
        // hands.
        PlayAt(GetLevel(), unit->GetCarryItem() == ECarryItem::CARRY_WATER ? KXData::WATER_DROP : KXData::CROP_DROP,
               unit);
    }
}

bool PutCarryItem::Update(float dt, float /*t*/)
{
    CKXUnit* unit = VillagerOf(*this);
    if (unit != nullptr) {
        unit->SetActivity(EUnitActivity::WORK_FIRST);
    }
    m_timeLeft -= dt;
    m_elapsed += dt;
    // The goods leave the hands about halfway through the two seconds. With a dt of 0.4 that is
    // the third update, at 1.2.
    if (m_elapsed > 1.0f) {
        if (unit != nullptr) {
            unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
        }
        // Far enough below zero that the drop is not repeated in the time the step has left.
        m_elapsed = -1000.0f;
    }
    return m_timeLeft > 0.0f;
}

void PutCarryItem::Stop()
{
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->SetActivity(EUnitActivity::STAND);
    }
    CBaseComand::Stop();
}

// --- PutCarryToStorage ---------------------------------------------------------------------------

void PutCarryToStorage::Start()
{
    CBaseComand::Start();
    CKXUnit* unit = VillagerOf(*this);
    CKXLevel* level = GetLevel();
    if (unit == nullptr || level == nullptr) {
        return;
    }
    const int32_t food = FoodOfCarryItem(unit->GetCarryItem());
    const int32_t count = ToCount(unit->GetCarryAmount());
    // Empty hands, a carry item that is no food and an amount that counts as zero all leave the
    // unit and the storage as they are.
    if (food < 0 || count <= 0) {
        return;
    }
    // Add answers the part that did not fit: with 10 carried and 4 answered, 6 were stored.
    const int32_t stored = count - level->GetFoodStorage().Add(food, count);
    // With nothing stored the unit keeps its goods and no telegram goes out.
    if (stored <= 0) {
        return;
    }
    // A missing receiver would turn either telegram into one to every object.
    if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level->GetTaskManager()) {
        level->PostTelegram(nullptr, tasks.get(), KXObjects::ETelegramID::FOOD_COUNTED, FoodPair(food, stored), 0.0f);
    }
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level->GetObjectByID(FOOD_STORAGE)) {
        SendUnitTelegram(storage.get(), KXObjects::ETelegramID::FOOD_STORAGE_CHANGE, FoodPair(food, stored));
    }
    // Comes last, and empties the hands whole even when only part of the goods was stored.
    unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
}

// --- TakeFoodFromStorage -------------------------------------------------------------------------

void TakeFoodFromStorage::Start()
{
    CBaseComand::Start();
    m_remaining = kTakeFoodSeconds;
}

bool TakeFoodFromStorage::Update(float dt, float /*t*/)
{
    CKXUnit* unit = VillagerOf(*this);
    if (unit != nullptr) {
        unit->SetActivity(EUnitActivity::WORK_SECOND);
    }
    // The update that uses up the time still answers true. With a dt of 0.5 the 1.5 seconds take
    // three updates, and the fourth takes the food.
    if (m_remaining > 0.0f) {
        m_remaining -= dt;
        return true;
    }
    CKXLevel* level = GetLevel();
    KXPatterns::CBasePattern* owner = GetOwner();
    const bool known = FoodInfo(m_food) != nullptr;
    // Stock is checked only once the time is up, so food that others took meanwhile counts. An
    // unknown food is caught before the storage is asked about it. Each of these failures sets
    // exit code 0 and makes the unit refuse.
    if (level == nullptr || !known || level->GetFoodStorage().CountOf(m_food) < m_count) {
        if (owner != nullptr) {
            owner->SetExitCode(0);
            // The block goes under the owner pattern's own id, so it needs both an owner and a
            // level.
            if (m_block && level != nullptr) {
                level->GetTimers().StartTimer(owner->GetPatternId(), kBlockSeconds);
            }
        }
        if (unit != nullptr) {
            SendUnitTelegram(unit, KXObjects::ETelegramID::SAY_REFUSAL, TextPayload("SAY_NO_THIS_FOOD_IN_STORAGE"));
        }
        return false;
    }
    if (owner != nullptr) {
        owner->SetExitCode(1);
    }
    // A negative count would pass the stock test above; held at 0 it cannot add food to the
    // storage.
    level->GetFoodStorage().Add(m_food, -std::max(m_count, 0));
    if (unit != nullptr) {
        // The entry cannot be null here, as an unknown food has already returned.
        unit->SetCarry(FoodInfo(m_food)->carryItem, 1.0f);
    }
    return false;
}

// --- IsFreeSpaceInStorage -----------------------------------------------------------------------

void IsFreeSpaceInStorage::Start()
{
    CBaseComand::Start();
    CKXUnit* unit = VillagerOf(*this);
    CKXLevel* level = GetLevel();
    // With no unit, or with something in hand that is no food, the storage is asked about -1.
    // Without a level the result is false.
    const int32_t food = unit != nullptr ? FoodOfCarryItem(unit->GetCarryItem()) : -1;
    SetResult(new KXObjects::CUserData(level != nullptr && level->GetFoodStorage().CanAdd(food)));
}

// --- EatFoodInStorage ----------------------------------------------------------------------------

void EatFoodInStorage::Serialize(Ostrel::CArchive& archive)
{
    SerializeBase(archive);
    ChunkIO::CScoped chunk(archive, kStateChunkId);
    ChunkIO::SerializeFloat(archive, m_timeLeft);
    // The chosen dish is saved with the time left, so a restored meal goes on with the same food.
    archive.SerializeInt(m_food);
}

void EatFoodInStorage::Start()
{
    CBaseComand::Start();
    // -1 means no dish yet; a food that was given or restored is kept.
    if (m_food == -1) {
        Choose();
    }
}

// Leaves the choice in m_food, with -1 for none; callers test that value, as nothing is returned.
// On failure the unit says so and is told by telegram.
void EatFoodInStorage::Choose()
{
    CKXLevel* level = GetLevel();
    // By taste, and never a dish a task holds back for its sale.
    m_food = level != nullptr ? level->GetMarketStorage().PickByTaste() : -1;
    if (m_food != -1) {
        return;
    }
    CKXUnit* unit = VillagerOf(*this);
    if (unit == nullptr) {
        return;
    }
    if (CKXUnitWishes* wishes = unit->GetWishes()) {
        wishes->SayWish(5.0f, CKXLocaleManager::GetInstance().GetString("SAY_NO_MORE_FOOD"));
    }
    SendUnitTelegram(unit, KXObjects::ETelegramID::NOTHING_TO_PICK, nullptr);
    if (level != nullptr) {
        // The block is set on the eating pattern itself and not on the owner's id, so it holds
        // whichever pattern runs this step.
        level->GetTimers().StartTimer(EPatternID::PATTERN_EAT_FOOD, kBlockSeconds);
    }
}

bool EatFoodInStorage::Update(float dt, float /*t*/)
{
    CKXUnit* unit = VillagerOf(*this);
    if (unit == nullptr || unit->GetActivity() == EUnitActivity::DEAD) {
        return false;
    }
    unit->SetActivity(EUnitActivity::WORK_SECOND);
    unit->WorkStep(dt);
    m_timeLeft -= dt;
    if (m_timeLeft > 0.0f) {
        return true;
    }
    // Asked between portions only: a portion already begun is finished even when the unit is full.
    if (unit->GetShownNeed(EUnitNeed::HUNGRY) >= kFullHunger) {
        return false;
    }
    return EatPortion();
}

// Takes one portion and answers whether the meal goes on. The chosen dish comes from the market
// first, is cooked from stored ingredients when the market has none, and is replaced by another
// choice when that fails too.
bool EatFoodInStorage::EatPortion()
{
    CKXUnit* unit = VillagerOf(*this);
    CKXLevel* level = GetLevel();
    if (unit == nullptr || level == nullptr) {
        return false;
    }
    bool cooked = false;
    if (FoodInfo(m_food) == nullptr || level->GetMarketStorage().CountOf(m_food) <= 0) {
        const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt =
            FoodInfo(m_food) != nullptr ? GetFoodTables().receipts.Get(m_food) : nullptr;
        CFoodStorage& storage = level->GetFoodStorage();
        // All ingredients are checked before the first is taken, so a missing one leaves the
        // storage untouched. An empty receipt is refused explicitly, because all_of is true for an
        // empty range and the dish would cost nothing.
        const bool stocked = receipt != nullptr && !receipt->ingredients.empty() &&
                             std::all_of(receipt->ingredients.begin(), receipt->ingredients.end(),
                                         [&storage](const EFoodItem::CFoodPair& part) {
                                             // A negative count is refused, since taking it below
                                             // would add food instead.
                                             return part.count >= 0 && storage.CountOf(part.food) >= part.count;
                                         });
        if (stocked) {
            for (const EFoodItem::CFoodPair& part : receipt->ingredients) {
                storage.Add(part.food, -part.count);
            }
            cooked = true;
        } else {
            m_food = -1;
            Choose();
            if (m_food == -1 || FoodInfo(m_food) == nullptr) {
                return false;
            }
        }
    }
    // Each way to this line has found the food in the table, so the entry can be used without
    // another test.
    const CFoodItemInfo& info = *FoodInfo(m_food);
    // The time grows with how filling the dish is: if the define were 20 seconds, a dish with a
    // hungry value of 0.25 would take 5.
    m_timeLeft = CDef::Get(KXDef::EAT_FULL_HUNGRY_SEC).floatValue * info.hungry;
    SendUnitTelegram(unit, KXObjects::ETelegramID::EAT_FROM_STORAGE,
                     new KXObjects::CUserDataEx<EFoodItem::EFoodItem>(static_cast<EFoodItem::EFoodItem>(m_food)));
    // A cooked portion was not in the market and is not taken from it. If the market cannot give
    // the portion, the unit gains nothing, but the meal goes on and tries again after the time set
    // above.
    if (!cooked && level->GetMarketStorage().Add(m_food, -1) != 0) {
        return true;
    }
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> market = level->GetObjectByID(MARKET)) {
        SendUnitTelegram(market.get(), KXObjects::ETelegramID::MARKET_TRAFFIC, FoodPair(m_food, -1));
    }
    // The unit's need change scales a loss by its personality, and a hunger loss again while
    // hungry.
    unit->ChangeNeed(EUnitNeed::HUNGRY, info.hungry, true);
    unit->ChangeNeed(EUnitNeed::FUN, info.fun);
    PlayAt(level, KXData::UNIT_EAT, unit);
    return true;
}

void EatFoodInStorage::Stop()
{
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->SetActivity(EUnitActivity::STAND);
    }
    CBaseComand::Stop();
}

// --- DrinkWaterCmd -------------------------------------------------------------------------------

void DrinkWaterCmd::Start()
{
    CBaseComand::Start();
    m_remaining = kDrinkSeconds;
}

bool DrinkWaterCmd::Update(float dt, float /*t*/)
{
    CKXUnit* unit = VillagerOf(*this);
    CKXLevel* level = GetLevel();
    if (unit == nullptr) {
        return false;
    }
    // The same key again adds nothing: the sound keeps playing.
    if (level != nullptr) {
        m_soundKey = level->PlayLoopedSound(KXData::UNIT_DRINK, CGameObjectTarget(unit, 0, 0), m_soundKey, true);
    }
    // Read before the time is lowered, so the update that uses up the last of it still goes on.
    bool running = m_remaining > 0.0f;
    if (running) {
        m_remaining -= dt;
    }
    unit->SetActivity(EUnitActivity::WORK_SECOND);
    unit->WorkStep(dt);
    if (unit->GetShownNeed(EUnitNeed::THIRST) < kQuenched) {
        const float seconds = DivisorDefine(KXDef::THIRST_DRINK_FULL_SEC);
        // Without a rate nothing is drunk, so the amount is not waited for either.
        if (seconds > 0.0f) {
            // The share of a full thirst drunk in this update: with a rate of 10 seconds and a dt
            // of 0.5 it is 0.05, added to the need and taken from the amount left.
            const float d = dt / seconds;
            unit->ChangeNeed(EUnitNeed::THIRST, d);
            m_amount -= d;
            // The step lasts until both the minimum time is over and the amount is drunk.
            running = running || m_amount > 0.0f;
        }
    }
    return running;
}

void DrinkWaterCmd::Stop()
{
    // Key 0 means no sound was started. It is reset below, so a second Stop does not stop the
    // sound again.
    if (CKXLevel* level = GetLevel(); level != nullptr && m_soundKey != 0) {
        level->StopLoopedSounds(m_soundKey);
    }
    m_soundKey = 0;
    if (CKXUnit* unit = VillagerOf(*this)) {
        unit->SetActivity(EUnitActivity::WORK_SECOND);
    }
    CBaseComand::Stop();
}

} // namespace KXCommands
