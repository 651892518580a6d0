/*
 * Builds the command lists for science training and for dressing up, deciding in Start between the
 * real action and a substitute. The training walks to the science house and earns points there,
 * unless the house burns. The dress-up opens the cloakroom dialog, unless a modal menu is open or
 * the money is short. The checks are made once, when Start runs, and the factories themselves
 * refuse nothing.
 */
#include "game/world/behaviour/patterns/StudyPatterns.h"

#include "game/menu/MenuState.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/FirePatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

namespace Cmd = KXCommands;

bool IsAnyModalMenuOpen(CKXLevel* level)
{
    const KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
    // A level without a script or a desktop counts as having no menu open.
    return desktop != nullptr && desktop->HasAnyMenuState(MODAL_MENU_STATES);
}

} // namespace

// --- ScienceTrainingPtr --------------------------------------------------------------------------

ScienceTrainingPtr::ScienceTrainingPtr() : CBasePattern(EPatternID::PATTERN_SCIENCE_TRAINING)
{
    SetName("ACT_TEACH_SCIENCE");
}

void ScienceTrainingPtr::Start()
{
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::IGameObject> house = level != nullptr ? level->GetObjectByID(SCIENCE_HOUSE) : nullptr;
    if (house == nullptr) {
        return;
    }
    // A burning house blocks the pattern for a while instead of drawing the villager to it; a
    // missing house queues nothing at all.
    if (IsObjectBurning(house.get())) {
        AddCommand(new Cmd::DisableCurrentPattern(kBurningBlockSeconds));
        return;
    }
    CGameObjectTarget target(house.get(), 0, 0);
    target.SetLookup(level, SCIENCE_HOUSE);
    AddCommand(new Cmd::MoveCmd(target, false));
    // Placed after the walk, so the villager keeps its load until the move is over and starts the
    // training with empty hands.
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new Cmd::ScienceEarnTechpoints());
}

// --- CloackroomDressUp ---------------------------------------------------------------------------

CloackroomDressUp::CloackroomDressUp() : CBasePattern(0)
{
    SetName("ACT_CLOAKROOM_DRESSUP");
}

void CloackroomDressUp::Start()
{
    CKXLevel* level = GetPatternLevel();
    if (level == nullptr) {
        return;
    }
    // Tested before the money, so a villager who could not pay says nothing about it while a menu
    // is open.
    if (IsAnyModalMenuOpen(level)) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_FIASCO, true));
        return;
    }
    // The price is only compared here, not taken: with a price of 50, 49 is refused and 50 is
    // enough.
    if (level->GetMoney() < CDef::Get(KXDef::CLOAKROOM_PRICE).intValue) {
        const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
        const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
        const SUnitTextPerson person{villager != nullptr ? villager->GetName() : Ostrel::CString(),
                                     villager != nullptr && villager->IsMale()};
        // For a unit that is no villager, null is passed instead of the person with the empty
        // name.
        AddCommand(new Cmd::ExecutePattern(
            new UnitSayWithFiasco(CKXLocaleManager::GetInstance().GetUnitText("SAY_NO_MONEY_FOR_REDRESS",
                                                                              villager != nullptr ? &person : nullptr)),
            true));
        return;
    }
    AddCommand(new Cmd::SetMenuStateCmd(SHOW_CLOACKROOM_DLG, true));
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateScienceTrainingPattern(CKXLevel* /*level*/)
{
    return new ScienceTrainingPtr();
}

CBasePattern* CreateCloackroomDressUpPattern(CKXLevel* /*level*/)
{
    return new CloackroomDressUp();
}

} // namespace KXPatterns
