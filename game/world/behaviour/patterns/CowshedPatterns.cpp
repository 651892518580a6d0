/*
 * Builds the command queues for a cowherd's run at the cowshed and for a worm's trip to the food
 * storage. Both Start methods look their objects up by id and queue nothing when a needed one is
 * missing. The milk run prepares a milk branch and a clover branch and leaves the choice to a
 * condition queued behind the door pattern. The worm's goal and pauses are drawn in Start from the
 * unit's random generator, so the order of the draws is part of the behaviour.
 */
#include "game/world/behaviour/patterns/CowshedPatterns.h"

#include <cmath>

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/farm/WormEatCmd.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

namespace Cmd = KXCommands;

constexpr float kPi = 3.1415927f;
// The comparison code handed to IsCropsRemains, not an amount; the amount is the 1 beside it.
constexpr int32_t kAtLeast = 4;
// 50 pixels squared, so the distance test needs no square root.
constexpr float kNearStorageSquared = 2500.0f;
constexpr float kWormWaitSeconds = 5.0f;

// A draw as a fraction in [0, 1).
float UnitDraw(Ostrel::CRandomGenerator& random)
{
    // Scaled in double, which holds every 32-bit value exactly; a draw of 2147483648 gives 0.5.
    return static_cast<float>(static_cast<double>(random.Next()) * (1.0 / 4294967296.0));
}

CGameObjectTarget ApproachOf(CKXLevel* level, KXObjects::IGameObject* object)
{
    // The object must not be null, as its id is read here; callers test it first.
    CGameObjectTarget target(object, 0, 0);
    target.SetLookup(level, object->GetId());
    return target;
}

// Whole pixels towards 0; a value no int holds counts as 0.
int32_t WholePixels(float v)
{
    // Converting a float that does not fit an int is undefined behaviour, so the range is tested
    // before the cast. The cast cuts the fraction: 3.7 gives 3 and -3.7 gives -3.
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<int32_t>(v) : 0;
}

} // namespace

float CowshedDoorSeconds(float workFactor) noexcept
{
    // Linear in the factor: 0 gives 4 seconds, 0.5 gives 2.5 and 1 gives 1. Nothing is clamped
    // here.
    return 4.0f - 3.0f * workFactor;
}

Ostrel::Geometry::CPoint WormFirstGoal(Ostrel::Geometry::CVector2 worm, Ostrel::Geometry::CPoint storage,
                                       Ostrel::CRandomGenerator& random)
{
    float px = static_cast<float>(storage.x);
    float py = static_cast<float>(storage.y);
    const float dx = worm.x - px;
    const float dy = worm.y - py;
    if (dx * dx + dy * dy < kNearStorageSquared) {
        // Two separate statements fix the order of the draws: the first serves y, the second x.
        // Each offset runs from -500 to 499, and the cast to a signed type before the subtraction
        // lets it go negative.
        const uint32_t r1 = random.Next();
        const uint32_t r2 = random.Next();
        px = worm.x + static_cast<float>(static_cast<int32_t>(r2 % 1000u) - 500);
        py = worm.y + static_cast<float>(static_cast<int32_t>(r1 % 1000u) - 500);
    }
    // One fraction for both axes keeps the goal on the straight line. A worm at (0, 0) with its
    // target at (1000, 500) and a draw of 0.5 gets s = 0.4 and crawls to (400, 200). This draw
    // follows the two above, so a worm near the storage uses three draws and a distant one uses
    // one.
    const float s = 0.8f * UnitDraw(random);
    return {WholePixels(worm.x + (px - worm.x) * s), WholePixels(worm.y + (py - worm.y) * s)};
}

// --- KorovnikMilkPtr -----------------------------------------------------------------------------

KorovnikMilkPtr::KorovnikMilkPtr() : CBasePattern(0)
{
    SetName("ACT_COWSHERD_GET_MILK");
}

void KorovnikMilkPtr::CollectUsedObjects(std::vector<int32_t>& ids)
{
    ids.push_back(KOROVNIK);
}

void KorovnikMilkPtr::Start()
{
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> cowshed = level != nullptr ? level->GetObjectByID(KOROVNIK) : nullptr;
    if (villager == nullptr || cowshed == nullptr) {
        return;
    }
    // The stay is worked out from the milking skill at Start, so skill gained in this run counts
    // from the next one.
    AddPattern(new DoorEnterPtr(cowshed.get(), CowshedDoorSeconds(villager->GetSkillWorkFactor(ESkill::SKILL_MILK))));
    AddCommand(new Cmd::LookAtCmd(kPi));
    AddCommand(new Cmd::PauseCmd(0.1f));

    auto* milk = new Cmd::CCommandList();
    // The portion leaves the cowshed before it appears in the hands, and the skill is added before
    // the trip to the storage, not on delivery.
    milk->AddCommand(new Cmd::AddCropCmd(cowshed.get(), -1));
    milk->AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_MILK, 1.0f));
    milk->AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_MILK, 1));
    milk->AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));

    auto* clover = new Cmd::CCommandList();
    // Without a meadow only the walk is left out; the villager then works and picks up the grass
    // where he stands.
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> meadow = level->GetObjectByID(KLEVER)) {
        clover->AddCommand(new Cmd::MoveCmd(ApproachOf(level, meadow.get()), false));
    }
    clover->AddCommand(new Cmd::WorkCmd(kCloverWorkSeconds, false, 0, -1, true, true));
    clover->AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_GRASS, 1.0f));
    // The cow place is drawn now and kept as a fixed point.
    Ostrel::Geometry::CPoint place{0, 0};
    if (const auto* korovnik = dynamic_cast<const KXObjects::CKXKorovnik*>(cowshed.get())) {
        place = korovnik->GetMilkingPoint();
    }
    clover->AddCommand(
        new Cmd::MoveCmd(CGameObjectTarget(static_cast<float>(place.x), static_cast<float>(place.y)), false));
    clover->AddCommand(new Cmd::PutCarryItem());
    clover->AddCommand(new Cmd::WorkCmd(kPutCloverSeconds, false, 0, -1, true, true));
    clover->AddCommand(new Cmd::LookAtCmd(kPi));

    // Both lists are built in advance, but the choice falls after the door pattern: one portion in
    // the cowshed is enough for the milk branch.
    AddCommand(new Cmd::CIfCommand(new Cmd::IsCropsRemains(cowshed.get(), 1, kAtLeast), milk, clover));
}

// --- WormsPatternAI ------------------------------------------------------------------------------

WormsPatternAI::WormsPatternAI() : CBasePattern(EPatternID::PATTERN_WORMS)
{
    SetName("ACT_NOTHING");
}

void WormsPatternAI::Start()
{
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> worm = GetPatternUnit();
    const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level != nullptr ? level->GetObjectByID(FOOD_STORAGE) : nullptr;
    if (worm == nullptr || storage == nullptr) {
        return;
    }
    Ostrel::CRandomGenerator& random = GetUnitRandomGenerator();
    // Worked out once from the worm's position at Start and kept as a fixed point. Its draws come
    // before those of the two pauses, and moving them would change the whole trip for the same
    // generator state.
    const Ostrel::Geometry::CPoint goal = WormFirstGoal(worm->GetPosition(), storage->GetApproachPoint(worm.get()), random);
    AddCommand(new Cmd::MoveCmd(CGameObjectTarget(static_cast<float>(goal.x), static_cast<float>(goal.y)), false));
    // Up to 5 seconds: a draw of 0.4 waits 2. The second pause has a draw of its own.
    AddCommand(new Cmd::WaitCmd(kWormWaitSeconds * UnitDraw(random)));
    AddCommand(new Cmd::MoveCmd(ApproachOf(level, storage.get()), false));
    AddCommand(new Cmd::WaitCmd(kWormWaitSeconds * UnitDraw(random)));
    // Has to stay last, since the worm reaches the storage only with the second move.
    AddCommand(new Cmd::WormEatCmd());
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateKorovnikMilkPattern(CKXLevel* level)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    auto* cowshed = RequirePatternObject<KXObjects::CKXKorovnik>(level, EPatternID::PATTERN_COW_HOUSE_MILK, KOROVNIK,
                                                                 "KXObjects::CKXKorovnik");
    // The level is read last, once a cowshed has been found on it, because the registry's level
    // was not tested for null.
    if (cowshed == nullptr || !cowshed->IsActive() || level->GetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK) == 0) {
        return nullptr;
    }
    return new KorovnikMilkPtr();
}

CBasePattern* CreateWormsPattern(CKXLevel* /*level*/)
{
    // Made without any check; a level that has no storage is dealt with in Start.
    return new WormsPatternAI();
}

} // namespace KXPatterns
