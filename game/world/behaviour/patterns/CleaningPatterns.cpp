/*
 * Turns a littered place into a queue of commands for one villager and empties that villager's
 * hands afterwards. The place factories go through CreateWithSettings, which lets
 * CreateCleanObjectTrashPattern decide whether there is work and then sets key, pose and load
 * before Start reads them. A cleaning run hands over to the throw-away pattern by its id, so the
 * two share only the item the villager carries. That item therefore has to be in hand before the
 * second pattern starts. For a child, the throw-away pattern also writes a speed slot, which its
 * Stop sets back.
 */
#include "game/world/behaviour/patterns/CleaningPatterns.h"

#include <cstddef>

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

// Loads from other work that a cleaning run throws away before it cleans.
bool IsLoadToThrowAway(int32_t item) noexcept
{
    // The loads that the cleaning factories below hand out (trash, leaves, rocks) are listed too,
    // so litter left over from an earlier run goes out first. An item outside the list does not
    // delay the cleaning; the CARRY_NOTHING command in CleanObjectTrashBase::Start clears it
    // before the work.
    switch (item) {
    case ECarryItem::CARRY_TRASH:
    case ECarryItem::CARRY_LEAVES:
    case ECarryItem::CARRY_BUILD_MATER:
    case ECarryItem::CARRY_BUILD_MATER2:
    case ECarryItem::CARRY_BUILD_TRASH:
    case ECarryItem::CARRY_ROCKS:
    case ECarryItem::CARRY_GRASS:
        return true;
    default:
        return false;
    }
}

// Null when the pattern has no unit or the unit is not a CKXUnit, so callers test the result. The
// plain pointer holds no reference of its own.
CKXUnit* VillagerOf(const CBasePattern& pattern)
{
    return dynamic_cast<CKXUnit*>(pattern.GetPatternUnit().get());
}

void SetChildSpeed(CKXUnit& villager, float factor)
{
    std::vector<KXObjects::CKXBaseUnit::SpeedModifier>& modifiers = villager.GetSpeedModifiers();
    const auto slot = static_cast<std::size_t>(ThrowTrashToDump::kChildSpeedSlot);
    // The list is not grown here: slot 5 needs at least six entries, otherwise the speed stays as
    // it is. The entry is replaced, not multiplied, so a repeated Start does not slow a child
    // twice.
    if (slot < modifiers.size()) {
        modifiers[slot] = {factor, ThrowTrashToDump::kSpeedSeconds};
    }
}

// The trash can stands in only once the recycling bin is bought, or in a shop that sells none.
bool UsesTrashCan(CKXLevel& level)
{
    const CKXShop* shop = level.GetShop();
    const CShopBaseItem* bin = shop != nullptr ? shop->GetItem(EShopItems::SHOP_RECYLED_BIN) : nullptr;
    // A level without a shop also ends up with a null bin and takes the can. The dump is chosen
    // only while the bin is on sale and not yet bought.
    return bin == nullptr || bin->bought;
}

CBasePattern* CreateWithSettings(CKXLevel* level, int32_t patternId, int32_t objectId, const char* key,
                                 int32_t workPose, int32_t carriedItem, bool standingPose)
{
    CBasePattern* pattern = CreateCleanObjectTrashPattern(level, patternId, objectId);
    // A declined pattern is null, the cast of null is null again, and the caller gets that null
    // back unchanged.
    if (auto* cleaning = dynamic_cast<CleanObjectTrashBase*>(pattern)) {
        cleaning->SetKey(key);
        cleaning->SetSettings(workPose, carriedItem, standingPose);
    }
    return pattern;
}

} // namespace

// --- CleanObjectTrashBase ------------------------------------------------------------------------

CleanObjectTrashBase::CleanObjectTrashBase(int32_t objectId)
    : CBasePattern(0), m_objectId(objectId), m_carriedItem(ECarryItem::CARRY_TRASH)
{
}

void CleanObjectTrashBase::Start()
{
    namespace Cmd = KXCommands;
    SetName(m_key);
    const CKXUnit* villager = VillagerOf(*this);
    // Returning here leaves the throw-away trip as the only command: this run takes off no dirt
    // and adds no skill.
    if (villager != nullptr && IsLoadToThrowAway(villager->GetCarryItem())) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, true));
        return;
    }
    // The pattern keeps only the id, so the object is looked up again; if it has gone since the
    // factory ran, nothing is queued.
    CKXLevel* level = GetPatternLevel();
    KXObjects::IGameObject* object = level != nullptr ? level->FindObjectByID(m_objectId) : nullptr;
    if (object == nullptr) {
        return;
    }
    auto* clean = new Cmd::CCommandList();
    // The check is queued ahead of the walk, so it sees the dirt as it is when the commands run,
    // not when they are built. The block has to come before Abort, which ends the pattern.
    clean->AddCommand(new Cmd::DisableCurrentPattern(kCleanBlockSeconds));
    clean->AddCommand(new Cmd::Abort());
    AddCommand(new Cmd::CIfCommand(new Cmd::IsDirtsRemains(object, 0.0f, 5), clean));
    AddCommand(new Cmd::MoveCmd(CGameObjectTarget(object, 0, 0), false));
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new Cmd::WorkCmd(3.0f, m_standingPose, KXData::UNIT_MACHETE, m_workPose, true, true));
    AddCommand(new Cmd::WorkCmd(1.0f, false, 0, -1, false, false));
    // The dirt goes down only after both work steps, 3 + 1 seconds, so a run stopped during the
    // work leaves the place as littered as before.
    AddCommand(new Cmd::RemoveOneTrashDirt(object));
    // Must stay ahead of ExecutePattern: ThrowTrashToDump::Start reads the carried item and queues
    // nothing for empty hands.
    AddCommand(new Cmd::PickUpCarry(m_carriedItem, 1.0f));
    AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, false));
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_TRASH, 1));
}

// --- ThrowTrashToDump ----------------------------------------------------------------------------

ThrowTrashToDump::ThrowTrashToDump() : CBasePattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP)
{
    SetName("ACT_THROW_TRASH_TO_DUMP");
}

void ThrowTrashToDump::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_THROW_TRASH_TO_DUMP");
    CKXUnit* villager = VillagerOf(*this);
    // Leaves before the speed is touched, so empty hands mean neither commands nor a slower child.
    if (villager == nullptr || villager->GetCarryItem() == ECarryItem::CARRY_NOTHING) {
        return;
    }
    if (villager->IsChild()) {
        SetChildSpeed(*villager, kChildSpeed);
    }
    // Without the can or the dump the load is thrown away where the villager stands.
    if (CKXLevel* level = GetPatternLevel()) {
        // The shop alone picks the branch. When the can is due but not on the level, the dump is
        // not tried instead.
        if (UsesTrashCan(*level)) {
            if (KXObjects::IGameObject* can = level->FindObjectByID(TRASH_CAN)) {
                AddCommand(new Cmd::PursuitCmd(CGameObjectTarget(can, 0, 0)));
            }
        } else if (KXObjects::IGameObject* dump = level->FindObjectByID(TRASH_DUMP)) {
            AddCommand(new Cmd::MoveCmd(CGameObjectTarget(dump, 0, 0), false));
        }
    }
    // The load leaves the hands half a second in, right after the drop sound is started, and one
    // more second of work closes the trip.
    AddCommand(new Cmd::WorkCmd(0.5f, true, 0, -1, false, false));
    AddCommand(new Cmd::PlaySampleCmd(KXData::CROP_DROP, false));
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new Cmd::WorkCmd(1.0f, true, 0, -1, false, false));
}

void ThrowTrashToDump::Stop()
{
    // Runs for any child, even one whose Start returned early, and overwrites whatever slot 5
    // holds with the normal factor 1.0.
    if (CKXUnit* villager = VillagerOf(*this); villager != nullptr && villager->IsChild()) {
        SetChildSpeed(*villager, 1.0f);
    }
    CBasePattern::Stop();
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateCleanObjectTrashPattern(CKXLevel* level, int32_t patternId, int32_t objectId)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    // Any placed object may be littered; a missing one is said once, a clean or hidden one declines
    // quietly.
    const KXObjects::IGameObject* object =
        RequirePatternObject<KXObjects::IGameObject>(level, patternId, objectId, "a littered place");
    // The negated comparison also declines a NaN, which a test for <= 0 would let through. Any
    // positive rest, such as 0.5, still makes a pattern.
    if (object == nullptr || !object->IsActive() || !object->IsVisible() || object->GetCounter() == nullptr ||
        !(object->GetCounter()->remaining > 0.0f)) {
        return nullptr;
    }
    return new CleanObjectTrashBase(objectId);
}

CBasePattern* CreateCleanChurchTrashPattern(CKXLevel* level)
{
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_CHURCH_TRASH, CHURCH_TRASH, "ACT_CLEAN_CHURCH_TRASH", 3, ECarryItem::CARRY_LEAVES, true);
}

CBasePattern* CreateCleanPalaceTrashPattern(CKXLevel* level)
{
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_PALACE_TRASH, PALACE_TRASH, "ACT_CLEAN_PALACE_TRASH", 1, ECarryItem::CARRY_LEAVES, true);
}

CBasePattern* CreateCleanWellTrashPattern(CKXLevel* level)
{
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_WELL_TRASH, WELL_TRASH, "ACT_CLEAN_WELL_TRASH", 3, ECarryItem::CARRY_LEAVES, true);
}

CBasePattern* CreateCleanScienceHouseTrashPattern(CKXLevel* level)
{
    // Resolved here already, because the flag below needs the level before the common factory
    // would look it up.
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    // The hint is raised by the request itself, even if the factory then declines because the
    // place is clean or hidden. Once it is set, later calls leave it alone.
    if (level != nullptr && level->GetEventFlag(ELevelEvent::HINT_SCIENCE_CLEAN) == 0) {
        level->SetEventFlag(ELevelEvent::HINT_SCIENCE_CLEAN, 1);
    }
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, SCIENCE_HOUSE_TRASH, "ACT_CLEAN_SCIENCE_HOUSE_TRASH", 0, ECarryItem::CARRY_TRASH,
                              true);
}

CBasePattern* CreateCleanFountainTrashPattern(CKXLevel* level)
{
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_FOUNTAIN_TRASH, FOUNTAIN_TRASH, "ACT_CLEAN_FOUNTAIN_TRASH", 3, ECarryItem::CARRY_LEAVES, true);
}

CBasePattern* CreateCleanCaveTrashPattern(CKXLevel* level)
{
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_CAVE_TRASH, CAVE_TRASH, "ACT_CLEAN_CAVE_TRASH", 1, ECarryItem::CARRY_ROCKS, true);
}

CBasePattern* CreateCleanReliefTrashPattern(CKXLevel* level)
{
    // The one place worked with standingPose false; Start passes that on to the first WorkCmd.
    return CreateWithSettings(level, EPatternID::PATTERN_CLEAN_RELIEF_TRASH, RELIEF_TRASH, "ACT_CLEAN_RELIEF_TRASH", 3, ECarryItem::CARRY_LEAVES, false);
}

CBasePattern* CreateThrowTrashToDumpPattern(CKXLevel* /*level*/)
{
    // Made without a look at the villager, since only the level is passed in; Start deals with
    // empty hands.
    return new ThrowTrashToDump();
}

} // namespace KXPatterns
