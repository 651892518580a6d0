/*
 * Handles two errands at the food storage: putting carried food away, and asking the player what a
 * villager should eat. For the first, Start builds both outcomes in advance, and a condition picks
 * one when the villager has arrived, so the storage may fill up or empty during the walk. For the
 * second, Start talks to the dialog through two value slots of the level, one for who asks and one
 * for the choice, and waits for a telegram. The storage's fire is checked in the factory and again
 * in Start.
 */
#include "game/world/behaviour/patterns/FoodStoragePatterns.h"

#include <cmath>
#include <cstdint>

#include "engine/foundation/Random.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

constexpr float kPi = 3.1415927f;

// An object without a fire part counts as not burning.
bool IsBurning(const KXObjects::IGameObject& object)
{
    const KXObjects::CObjectFire* fire = object.GetFire();
    return fire != nullptr && fire->IsBurning();
}

// The approach point of the level object, found again by id after loading.
CGameObjectTarget ApproachOf(CKXLevel* level, KXObjects::IGameObject* object)
{
    CGameObjectTarget target(object, 0, 0);
    target.SetLookup(level, object->GetId());
    return target;
}

// The square root is left out because the results are only compared. The coordinates are widened
// before the subtraction: a difference of 60000 squares to 3,600,000,000, more than 32 bits with a
// sign can hold.
int64_t SquaredDistance(Ostrel::Geometry::CPoint a, Ostrel::Geometry::CPoint b)
{
    const int64_t dx = static_cast<int64_t>(a.x) - b.x;
    const int64_t dy = static_cast<int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// The unit's position as a whole-pixel point; a broken position counts as the map's corner.
Ostrel::Geometry::CPoint PointOf(const KXObjects::IGameObject& unit)
{
    const Ostrel::Geometry::CVector2 at = unit.GetPosition();
    // Each axis is checked on its own, so a broken x becomes 0 while a good y is kept. Converting
    // a NaN or too large a float to an integer is undefined in C++, and 1.0e9 lies well inside the
    // 32-bit range. Fractions are cut off: 12.9 becomes 12.
    const auto whole = [](float v) { return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<int32_t>(v) : 0; };
    return {whole(at.x), whole(at.y)};
}

// A missing level, script or desktop counts as no open menu.
bool IsModalMenuOpen(CKXLevel* level)
{
    const KXXMLScript::IScriptDesktop* desktop =
        level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
    return desktop != nullptr && desktop->HasAnyMenuState(MODAL_MENU_STATES);
}

} // namespace

// --- PutFoodToStorage ----------------------------------------------------------------------------

PutFoodToStorage::PutFoodToStorage() : CBasePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE)
{
    SetName("ACT_PUT_FOOD_TO_STORAGE");
}

void PutFoodToStorage::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_PUT_FOOD_TO_STORAGE");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level != nullptr ? level->GetObjectByID(FOOD_STORAGE) : nullptr;
    // FoodOfCarryItem gives a negative number for a load that is no food. With any of these
    // conditions the command list stays empty.
    if (villager == nullptr || storage == nullptr || IsBurning(*storage) ||
        Cmd::FoodOfCarryItem(villager->GetCarryItem()) < 0) {
        return;
    }
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();

    // The bit leaves out only the walk; the check for free space below still runs.
    if ((GetTriggers() & 1u) == 0) {
        CGameObjectTarget goal = ApproachOf(level, storage.get());
        // With the second stage built, half the villagers take whichever side is nearer.
        const Ostrel::ref_ptr<KXObjects::IGameObject> stage = level->GetObjectByID(FOOD_STORAGE_STAGE_LEFT);
        // The random number is drawn last, only when an active stage exists. Its lowest bit splits
        // the villagers in half.
        if (stage != nullptr && stage->IsActive() && (random.Next() & 1u) != 0) {
            CGameObjectTarget side = ApproachOf(level, stage.get());
            const Ostrel::Geometry::CPoint at = PointOf(*villager);
            // Both distances are taken from where the villager stands now. On a tie the main
            // approach point is kept.
            if (SquaredDistance(side.GetPoint(villager), at) < SquaredDistance(goal.GetPoint(villager), at)) {
                goal = side;
            }
        }
        AddCommand(new Cmd::MoveCmd(goal, false));
    }

    // Runs when there is room. The carried food goes in first; the sound, the short work and the
    // step away follow.
    auto* stored = new Cmd::CCommandList();
    stored->AddCommand(new Cmd::PutCarryToStorage());
    stored->AddCommand(new Cmd::PlaySampleCmd(KXData::CROP_DROP, false));
    stored->AddCommand(new Cmd::WorkCmd(1.5f, true, 0, -1, false, false));
    // Gives 30 to 44: the remainder is 0 to 14. The spread keeps villagers from all stopping on
    // one spot below the storage.
    const auto down = static_cast<int32_t>(random.Next() % 15u) + 30;
    stored->AddCommand(new Cmd::MoveCmd(CGameObjectTarget(villager, 0, down), false));
    stored->AddCommand(new Cmd::LookAtCmd(kPi));

    auto* full = new Cmd::CCommandList();
    // First in the list, so the pattern is already blocked if the villager is interrupted during
    // the steps that follow.
    full->AddCommand(new Cmd::DisableCurrentPattern(kFullBlockSeconds));
    // The sidestep is 18 to 27 across and 70 to 89 down, counted from the villager.
    const auto asideX = static_cast<int32_t>(random.Next() % 10u) + 18;
    const auto asideY = static_cast<int32_t>(random.Next() % 20u) + 70;
    full->AddCommand(new Cmd::MoveCmd(CGameObjectTarget(villager, asideX, asideY), false));
    full->AddCommand(new Cmd::SetLevelTrigger(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK, 1, kFullFlickSeconds));
    full->AddCommand(new Cmd::LookAtCmd(kPi));
    CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
    // Two texts for two causes: this one when the food has a slot but the storage has no free
    // space, the other when no slot is left for this kind of food.
    auto* sayFull = new Cmd::CCommandList();
    sayFull->AddCommand(new Cmd::UnitSayCmd(kFullSpeechSeconds, locales.GetString("SAY_STORAGE_IS_FULL")));
    auto* sayNoSlots = new Cmd::CCommandList();
    const SUnitTextPerson person{villager->GetName(), villager->IsMale()};
    sayNoSlots->AddCommand(new Cmd::UnitSayCmd(kFullSpeechSeconds, locales.GetUnitText("SAY_STORAGE_NO_SLOTS", &person)));
    // HasSlotForCarriedFood is passed as a function and called when the condition runs, so it
    // judges the slots and the load at that moment.
    full->AddCommand(new Cmd::CIfCommand(new Cmd::IsCallMethod(villager, &HasSlotForCarriedFood), sayFull, sayNoSlots));
    full->AddCommand(new Cmd::SetLocaleTextCmd("ACT_FOOD_STORAGE_IS_FULL"));
    full->AddCommand(new Cmd::WaitCmd(kFullWaitSeconds));
    // Nothing in this list has emptied the hands, so the food is still there for the next pattern
    // to throw away.
    full->AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, false));

    AddCommand(new Cmd::CIfCommand(new Cmd::IsFreeSpaceInStorage(), stored, full));
}

// The speech may last 15 seconds but the wait only 10, so the balloon can still be up here. The
// pattern's result, when it is a nonzero number of kind kObject, is the id of the wish to remove.
// The kind is tested first so that no other number is taken for an id.
void PutFoodToStorage::Stop()
{
    const Ostrel::ref_ptr<KXObjects::CUserData>& said = GetResult();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    if (said != nullptr && said->GetKind() == KXObjects::CUserData::kObject && said->GetInt() != 0 &&
        villager != nullptr && !villager->IsPendingRemoval() && villager->GetWishes() != nullptr) {
        villager->GetWishes()->RemoveWishById(said->GetInt());
    }
    CBasePattern::Stop();
}

bool HasSlotForCarriedFood(Ostrel::ref_ptr<KXObjects::IGameObject> unit)
{
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    CKXLevel* level = villager != nullptr ? villager->GetLevel() : nullptr;
    if (level == nullptr) {
        return false;
    }
    const CFoodStorage& storage = level->GetFoodStorage();
    // Below the limit any food can open a new slot, so its kind need not be looked at.
    if (!storage.IsSlotLimitReached()) {
        return true;
    }
    // An item that is no food names food -1, which no slot holds.
    const int32_t food = KXCommands::FoodOfCarryItem(villager->GetCarryItem());
    // With the limit reached, a food with a count of 3 is accepted and one with a count of 0 is
    // not.
    return storage.CountOf(food) > 0;
}

// --- ChooseWhatEat -------------------------------------------------------------------------------

ChooseWhatEat::ChooseWhatEat() : CBasePattern(EPatternID::PATTERN_CHOOSE_WHAT_EAT) {}

void ChooseWhatEat::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_FOOD_STORAGE_CHOOSE_WHAT_TO_EAT");
    CKXLevel* level = GetPatternLevel();
    if (IsModalMenuOpen(level)) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_FIASCO, true));
        return;
    }
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    // Cleared before the dialog opens; a choice left from an earlier dialog would otherwise pass
    // the check at the end and send the villager to eat.
    AddCommand(new Cmd::SetCustomVarCmd(kChoiceSlot, nullptr));
    const int32_t unitId = unit != nullptr ? unit->GetId() : 0;
    // Must be set before the dialog opens, since the dialog reads it to learn who asks. Without a
    // unit the id is 0.
    AddCommand(new Cmd::SetCustomVarCmd(kAskingUnitSlot, new KXObjects::CUserData(unitId, KXObjects::CUserData::kObject)));
    AddCommand(new Cmd::SetMenuStateCmd(WHAT_EAT_DLG, false));
    // The result of the wait is not examined. After a timeout the choice slot is still empty, and
    // that alone keeps the villager from eating.
    AddCommand(new Cmd::WaitForTelegram(kFoodChosenTelegram, kAnswerSeconds));
    auto* eat = new Cmd::CCommandList();
    eat->AddCommand(new Cmd::AssignPattern(EPatternID::PATTERN_EAT_FOOD));
    AddCommand(new Cmd::CIfCommand(new Cmd::IsSetCustomVarCmd(kChoiceSlot), eat));
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreatePutFoodToStoragePattern(CKXLevel* level)
{
    if (level == nullptr) {
        level = CPatternRegistry::Instance().GetLevel();
    }
    // A missing storage is said once; a burning one declines quietly until the fire is out.
    const KXObjects::IGameObject* storage = RequirePatternObject<KXObjects::IGameObject>(
        level, EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, FOOD_STORAGE, "a food storage");
    // No timer is started here, so the factory can succeed again as soon as the fire is out.
    if (storage == nullptr || IsBurning(*storage)) {
        return nullptr;
    }
    return new PutFoodToStorage();
}

// Needs nothing from the level; whether another dialog is open is decided later, in Start.
CBasePattern* CreateChooseWhatEatPattern(CKXLevel* /*level*/)
{
    return new ChooseWhatEat();
}

} // namespace KXPatterns
