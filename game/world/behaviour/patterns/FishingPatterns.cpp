/*
 * Takes a villager through a fishing trip as a conversation with the rods manager, then hands the
 * catch to the food storage pattern. Start queues the whole trip in advance: reserve a rod, go to
 * it, report the start, wait for readiness, send the bite time, wait for the catch. The
 * reservation is answered through a CUserData box that the request and the refusal condition
 * share; the later answers come as telegrams. A refusal or a silent manager aborts the trip. Stop
 * returns the rod by telegram however far the trip got.
 */
#include "game/world/behaviour/patterns/FishingPatterns.h"

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

namespace Cmd = KXCommands;
using KXObjects::ETelegramID::FISHING_BITE_TIME;
using KXObjects::ETelegramID::FISHING_CATCH_DONE;
using KXObjects::ETelegramID::FISHING_ROD_BACK;
using KXObjects::ETelegramID::FISHING_ROD_RESERVE;
using KXObjects::ETelegramID::FISHING_START;
using KXObjects::ETelegramID::FISHING_STARTED;

constexpr float kPi = 3.1415927f;
constexpr float kAtOnce = -1.0f;

// The manager's approach point (the unit's rod), found again by id after loading.
CGameObjectTarget RodsTarget(CKXLevel* level, KXObjects::IGameObject* rods)
{
    CGameObjectTarget target(rods, 0, 0);
    target.SetLookup(level, rods->GetId());
    return target;
}

} // namespace

// Falls in a straight line with the factor: 0 gives 4.5, 0.5 gives 3.75 and 1 gives 3.0 seconds.
float PierFishingSeconds(float workFactor) noexcept
{
    return 4.5f - 1.5f * workFactor;
}

bool IsRodRefused(const KXObjects::CUserData* box) noexcept
{
    // The kind is tested before the value is read, so a box holding a float 0 is no refusal, and
    // neither is a null box.
    return box != nullptr && box->GetKind() == KXObjects::CUserData::kInt && box->GetInt() == 0;
}

// Keeps a reference to the box, so it stays alive until the condition has run.
IsRodRefusedCmd::IsRodRefusedCmd(Ostrel::ref_ptr<KXObjects::CUserData> box) : m_box(std::move(box)) {}

IsRodRefusedCmd::~IsRodRefusedCmd() = default;

bool IsRodRefusedCmd::Evaluate()
{
    return IsRodRefused(m_box.get());
}

// --- PierRodFishing ------------------------------------------------------------------------------

PierRodFishing::PierRodFishing() : CBasePattern(0)
{
    SetName("ACT_PIER_FISHING");
}

void PierRodFishing::Start()
{
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    if (level == nullptr || villager == nullptr) {
        return;
    }
    // A villager who already holds fish skips the pier and goes straight to the delivery at the
    // end.
    if (villager->GetCarryItem() != ECarryItem::CARRY_FISH) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> rods = level->GetObjectByID(FISHING_RODS);
        if (rods == nullptr) {
            // The pier went away after the factory saw it: nothing to fish with.
            return;
        }
        // One object is given to both the telegram and the condition below, so an answer written
        // into it later is seen by the condition. It starts at -1 because 0 would read as a
        // refusal before the manager has answered.
        const Ostrel::ref_ptr<KXObjects::CUserData> request(new KXObjects::CUserData(-1));
        AddCommand(new Cmd::PursuitCmd(RodsTarget(level, rods.get())));
        AddCommand(new Cmd::SendTelegramCmd(villager, rods.get(), FISHING_ROD_RESERVE, request, kAtOnce));
        // Abort stands last, so the head shake and the pause play out before the trip ends. The
        // commands queued after this condition run only when there was no refusal.
        auto* refused = new Cmd::CCommandList();
        refused->AddCommand(new Cmd::LookAtCmd(kPi));
        refused->AddCommand(new Cmd::WaitCmd(kRefusalSeconds));
        refused->AddCommand(new Cmd::Abort());
        AddCommand(new Cmd::CIfCommand(new IsRodRefusedCmd(request), refused));
        // Heads for the manager a second time, now after the reservation, because the approach
        // point depends on the rod the unit holds.
        AddCommand(new Cmd::MoveCmd(RodsTarget(level, rods.get()), false));
        AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
        AddCommand(new Cmd::SendTelegramCmd(villager, rods.get(), FISHING_START, nullptr, kAtOnce));
        AddCommand(new Cmd::WaitForTelegram(FISHING_STARTED, kReadySeconds));
        auto* timedOut = new Cmd::CCommandList();
        timedOut->AddCommand(new Cmd::Abort());
        // Exit code 0 of the wait just before means that no FISHING_STARTED came in time, and the
        // trip is aborted. Keep this condition right behind the wait it judges.
        auto* noAnswer = new Cmd::IsExitCode();
        noAnswer->SetExpectedCode(0);
        AddCommand(new Cmd::CIfCommand(noAnswer, timedOut));
        // Computed while the list is built, so the skill point added at the end of this trip
        // shortens the next one, not this one.
        const float seconds = PierFishingSeconds(villager->GetSkillWorkFactor(ESkill::SKILL_FISH));
        AddCommand(new Cmd::SendTelegramCmd(villager, rods.get(), FISHING_BITE_TIME,
                                            Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(seconds)),
                                            0.0f));
        // No bite within the minute: the villager goes on as if it had caught something.
        AddCommand(new Cmd::WaitForTelegram(FISHING_CATCH_DONE, kBiteSeconds));
        // The amount is read from the define when Start runs, not when the fish is taken.
        AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_FISH,
                                        static_cast<float>(CDef::Get(KXDef::COUNT_PER_ITER_FISH).intValue)));
        AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_FISH, 1));
    }
    // Stands outside the condition above, so it serves both a fresh catch and fish brought along
    // from before.
    AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
}

void PierRodFishing::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    if (villager == nullptr || villager->GetRefCount() == 0) {
        return;
    }
    // Real fish is left in the hands, so a later Start finds CARRY_FISH and goes on to the
    // delivery.
    if (villager->GetCarryItem() == ECarryItem::CARRY_DUMMY) {
        villager->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    }
    CKXLevel* level = GetPatternLevel();
    if (level == nullptr) {
        return;
    }
    // Looked up again by id because the pattern keeps no pointer to the manager between Start and
    // Stop.
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> rods = level->GetObjectByID(FISHING_RODS)) {
        level->PostTelegram(villager, rods.get(), FISHING_ROD_BACK, nullptr, kAtOnce);
    }
    CBasePattern::Stop();
}

// --- Factory -------------------------------------------------------------------------------------

CBasePattern* CreatePierFishingPattern(CKXLevel* level)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    // The manager is only checked here and not passed on; Start looks it up once more and copes
    // with its absence.
    if (RequirePatternObject<KXObjects::IGameObject>(level, EPatternID::PATTERN_PIER_FISHING, FISHING_RODS,
                                                     "a fishing rods manager") == nullptr) {
        return nullptr;
    }
    return new PierRodFishing();
}

} // namespace KXPatterns
