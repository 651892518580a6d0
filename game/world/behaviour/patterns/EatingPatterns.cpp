/*
 * Feeds villagers in two ways: from the storage at the market, or with bought portions at the
 * fast-food stand. The storage meal is a plain list of commands around one eating step. The
 * fast-food meal puts its loop into a single command, EatFastFoodCmd, which buys, eats and chews
 * until the villager is full or the money is short. Running out of money starts a timer on the
 * level under the pattern's id.
 */
#include "game/world/behaviour/patterns/EatingPatterns.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Random.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;

// The short work pose in which the villager is served: standing, no sound of its own, no effect.
KXCommands::WorkCmd* ServingPose()
{
    return new KXCommands::WorkCmd(1.0f, true, 0, -1, true, true);
}

} // namespace

// --- EatFoodFromStorage --------------------------------------------------------------------------

EatFoodFromStorage::EatFoodFromStorage() : CBasePattern(EPatternID::PATTERN_EAT_FOOD)
{
    SetName("ACT_EAT_FOOD");
}

// Walk, serving pose, meal, then a step aside to a random spot and a short wait. The food is
// settled now, while the meal itself happens at the market later.
void EatFoodFromStorage::Start()
{
    // Again now that the villager is known, for a text that names it.
    SetName("ACT_EAT_FOOD");
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), MARKET), false));
    AddCommand(ServingPose());
    // The choice is used once: a later meal lets the storage pick again.
    int32_t food = -1;
    if (villager != nullptr) {
        food = villager->GetChosenFood();
        villager->SetChosenFood(-1);
    }
    AddCommand(new KXCommands::EatFoodInStorage(food));
    Ostrel::CRandomGenerator& random = GetUnitRandomGenerator();
    // Gives 25 to 44 downward and, on the next line, -10 to 19 sideways. A draw of 47 gives 7 + 25
    // = 32, and a draw of 5 then gives 5 - 10 = -5. The remainder is cast to a signed type before
    // the subtraction, so it can go below zero. The spread keeps eaters from all stopping on one
    // spot.
    const auto dy = static_cast<int32_t>(random.Next() % 20u) + 25;
    const auto dx = static_cast<int32_t>(random.Next() % 30u) - 10;
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(unit.get(), dx, dy), false));
    AddCommand(new KXCommands::LookAtCmd(kPi));
    AddCommand(new KXCommands::WaitCmd(3.0f));
}

// --- EatFastFood ---------------------------------------------------------------------------------

EatFastFood::EatFastFood(int32_t patternId) : CBasePattern(patternId)
{
    SetName("ACT_EAT_FAST_FOOD");
}

// The eating command stays current for the whole meal, so the step away below starts only once it
// has finished.
void EatFastFood::Start()
{
    SetName("ACT_EAT_FAST_FOOD");
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    AddCommand(new KXCommands::MoveCmd(LevelObjectTarget(GetPatternLevel(), FAST_FOOD), false));
    AddCommand(ServingPose());
    AddCommand(new EatFastFoodCmd());
    AddCommand(new KXCommands::MoveCmd(CGameObjectTarget(unit.get(), 0, 25), false));
    AddCommand(new KXCommands::LookAtCmd(kPi));
}

// --- EatFastFood::EatFastFoodCmd -----------------------------------------------------------------

void EatFastFood::EatFastFoodCmd::Start()
{
    CBaseComand::Start();
    // A negative wait and portion make the first Update buy at once instead of chewing.
    m_wait = -1.0f;
    m_portion = -1.0f;
}

// Returns true while the meal goes on. With hunger at 0.3 the first call buys 0.4 and eats it at
// once, reaching 0.7; the calls after it only chew. When the wait drops below zero the next 0.3 is
// bought, reaching 1.0, and after that wait nothing is left to buy, so it returns false. This
// assumes nothing else changes the need meanwhile.
bool EatFastFood::EatFastFoodCmd::Update(float dt, float /*t*/)
{
    CKXUnit* unit = KXCommands::VillagerOf(*this);
    if (unit != nullptr) {
        unit->SetActivity(EUnitActivity::WORK_SECOND);
        unit->WorkStep(dt);
    }
    m_wait -= dt;
    // Written so that a wait made NaN by a broken define moves on instead of chewing for ever.
    if (m_wait >= 0.0f) {
        return true;
    }
    // Buying and eating happen in the same call. Without a villager or a level BuyPortion fails,
    // which ends the command.
    if (!(m_portion > 0.0f) && !BuyPortion()) {
        return false;
    }
    if (m_portion > 0.0f && unit != nullptr) {
        if (CKXLevel* level = GetLevel()) {
            level->PlayLoopedSound(KXData::UNIT_EAT, CGameObjectTarget(unit, 0, 0), 0, false);
        }
        // A fed villager may go above 1: the fast food fills past the scale.
        unit->ChangeNeed(EUnitNeed::HUNGRY, m_portion, true);
        // Fun grows by a fifth of the portion: 0.4 of food adds 0.08.
        unit->ChangeNeed(EUnitNeed::FUN, 0.2f * m_portion, true);
    }
    // Marks the portion as eaten, so the next call after the chewing buys a new one rather than
    // eating this one again.
    m_portion = 0.0f;
    return true;
}

// Sets the portion and the chewing time, then pays. The portion is what is missing to 1, at most
// 0.4. If the money is short it blocks the pattern, lets the villager refuse aloud and returns
// false.
bool EatFastFood::EatFastFoodCmd::BuyPortion()
{
    CKXUnit* unit = KXCommands::VillagerOf(*this);
    CKXLevel* level = GetLevel();
    if (unit == nullptr || level == nullptr) {
        return false;
    }
    m_portion = std::min(1.0f - unit->GetNeed(EUnitNeed::HUNGRY), kMaxPortion);
    // Negated so that a NaN need also ends the meal; a need already above 1 gives a negative
    // portion and ends it too.
    if (!(m_portion >= kFullMargin)) {
        return false;
    }
    // Half the time the define sets for a full meal, scaled by the portion: with a define of 60, a
    // portion of 0.4 takes 12 seconds.
    m_wait = m_portion * CDef::Get(KXDef::EAT_FULL_HUNGRY_SEC).floatValue * 0.5f;
    // Rounded up, so that a small portion is not free: at a full price of 10, a portion of 0.25
    // costs 2.5 and is charged as 3.
    const float cost = std::ceil(static_cast<float>(CDef::Get(KXDef::FAST_FOOD_MONEY).intValue) * m_portion);
    const int32_t price = KXCommands::ToCount(cost);
    if (level->GetMoney() >= price) {
        level->AddMoney(-price, false);
        // Without the stand the sale would go to every object.
        if (const Ostrel::ref_ptr<KXObjects::IGameObject> stand = level->GetObjectByID(FAST_FOOD)) {
            SendUnitTelegram(stand.get(), KXObjects::ETelegramID::MONEY_EARNED, new KXObjects::CUserData(-price));
        }
        return true;
    }
    if (KXPatterns::CBasePattern* owner = GetOwner()) {
        // The timer is the level's, so the block concerns all villagers, but only under the id
        // this pattern was created with.
        level->GetTimers().StartTimer(owner->GetPatternId(), kNoMoneyBlockSeconds);
    }
    const Ostrel::CString text = CKXLocaleManager::GetInstance().GetString("SAY_NO_MONEY_FOR_FOOD");
    SendUnitTelegram(unit, KXObjects::ETelegramID::SAY_REFUSAL, MakeStringUserData(text));
    m_portion = 0.0f;
    return false;
}

// Update sets the work activity on every call, so it has to be taken back here, however the
// command ends.
void EatFastFood::EatFastFoodCmd::Stop()
{
    if (CKXUnit* unit = KXCommands::VillagerOf(*this)) {
        unit->SetActivity(EUnitActivity::STAND);
    }
    CBaseComand::Stop();
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateEatFoodFromStoragePattern(CKXLevel* /*level*/)
{
    return new EatFoodFromStorage();
}

CBasePattern* CreateEatFastFoodPattern(CKXLevel* level)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    // The factory serves two ids and asks the registry which one is being created. The pattern
    // must keep that id, because the block after running out of money is stored under it. Anything
    // but the alternative id becomes PATTERN_EAT_FAST_FOOD.
    const int32_t current = CPatternRegistry::Instance().GetCurrentId();
    const int32_t id =
        current == EPatternID::PATTERN_EAT_FAST_FOOD_ALT ? current : EPatternID::PATTERN_EAT_FAST_FOOD;
    // An inactive stand (not built yet) declines quietly; a missing one is said once.
    const KXObjects::IGameObject* stand =
        RequirePatternObject<KXObjects::IGameObject>(level, id, FAST_FOOD, "a fast-food stand");
    if (stand == nullptr || !stand->IsActive()) {
        return nullptr;
    }
    return new EatFastFood(id);
}

} // namespace KXPatterns
