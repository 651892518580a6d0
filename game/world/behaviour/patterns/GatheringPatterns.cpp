/*
 * Builds the command lists that send a villager to a thing on the ground, have it taken and carry
 * it off to the dump or the food storage. Each Start first asks Carries whether the item is
 * already in hand, and if so queues only the delivery. Otherwise it queues the walk, the telegram
 * to the item and the pick-up. Start only queues this work: what it checks directly is settled at
 * once, while conditions wrapped in CIfCommand are tested when the list reaches them, so where
 * each one sits decides how late a vanished item is noticed.
 */
#include "game/world/behaviour/patterns/GatheringPatterns.h"

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

// The telegram that tells a ground item it is being taken.
constexpr int32_t kTakenTelegram = 36;

// A pattern without a unit, or whose unit is not a CKXUnit, counts as empty-handed and so gets the
// full pick-up list.
bool Carries(const CBasePattern& pattern, int32_t item)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = pattern.GetPatternUnit();
    const auto* villager = dynamic_cast<const CKXUnit*>(unit.get());
    return villager != nullptr && villager->GetCarryItem() == item;
}

} // namespace

// --- TrashCleanPtr -------------------------------------------------------------------------------

TrashCleanPtr::TrashCleanPtr(KXObjects::IGameObject* trash) : CBasePattern(EPatternID::PATTERN_FIND_TRASH), m_trash(trash)
{
    SetName("ACT_TRASH_CLEAN");
}

TrashCleanPtr::~TrashCleanPtr() = default;

void TrashCleanPtr::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_TRASH_CLEAN");
    if (Carries(*this, ECarryItem::CARRY_TRASH)) {
        // Trash in hand needs no target, so m_trash is not looked at on this path.
        AddCommand(new Cmd::AssignPattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP));
        return;
    }
    KXObjects::IGameObject* trash = m_trash.get();
    if (trash == nullptr) {
        // With no trash to fetch the list stays empty; the egg and mushroom patterns still queue
        // their storage trip in this case.
        return;
    }
    // The walk stays outside the condition so that the test below comes after it, on arrival.
    AddCommand(new Cmd::MoveCmd(CGameObjectTarget(trash, 0, 0), false));
    auto* take = new Cmd::CCommandList();
    take->AddCommand(new Cmd::SendTelegramCmd(trash, kTakenTelegram, nullptr, 0.0f));
    // Trigger index 0 is the bit that kInHandBit masks: 1 << 0 = 1.
    take->AddCommand(new Cmd::SetPatternTrigCmd(0, true));
    take->AddCommand(new Cmd::PickUpCarry(ECarryItem::CARRY_TRASH, 1.0f));
    // The dump trip belongs to the conditional list, so a villager who finds the trash gone is not
    // sent to the dump with empty hands.
    take->AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, true));
    AddCommand(new Cmd::CIfCommand(new Cmd::IsActiveObject(trash), take));
}

// --- EggPickUpPtr --------------------------------------------------------------------------------

EggPickUpPtr::EggPickUpPtr(KXObjects::IGameObject* egg) : CBasePattern(EPatternID::PATTERN_FIND_EGGS), m_egg(egg)
{
    SetName("ACT_PICK_UP_EGG_FROM_SEND");
}

EggPickUpPtr::~EggPickUpPtr() = default;

void EggPickUpPtr::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_PICK_UP_EGG_FROM_SEND");
    if (Carries(*this, ECarryItem::CARRY_EGG)) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
        return;
    }
    if (KXObjects::IGameObject* egg = m_egg.get()) {
        auto* take = new Cmd::CCommandList();
        // Here the walk is inside the condition, so an egg that is already inactive costs no walk
        // at all.
        take->AddCommand(new Cmd::MoveCmd(CGameObjectTarget(egg, 0, 0), false));
        take->AddCommand(new Cmd::SendTelegramCmd(egg, kTakenTelegram, nullptr, 0.0f));
        take->AddCommand(new Cmd::WorkCmd(1.0f, false, 0, -1, true, true));
        // The define holds a whole number, while PickUpCarry takes its count as a float.
        const auto eggs = static_cast<float>(CDef::Get(KXDef::COUNT_PER_ITER_EGG).intValue);
        take->AddCommand(new Cmd::PickUpCarry(ECarryItem::CARRY_EGG, eggs));
        // Skill is gained only on the branch that picks, so a trip without an egg teaches nothing.
        take->AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_EGG, 1));
        AddCommand(new Cmd::CIfCommand(new Cmd::IsActiveObject(egg), take));
    }
    AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
}

// Resets the activity before the base class does its own stopping; a pattern without a unit goes
// straight to the base.
void EggPickUpPtr::Stop()
{
    if (const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit()) {
        unit->SetActivity(1);
    }
    CBasePattern::Stop();
}

// --- PickUpMushroom ------------------------------------------------------------------------------

PickUpMushroom::PickUpMushroom(KXObjects::IGameObject* mushroom, float amount)
    : CBasePattern(EPatternID::PATTERN_FIND_MUSHROOMS), m_mushroom(mushroom), m_amount(amount)
{
    SetName("ACT_PICKUP_MUSHROOM");
}

PickUpMushroom::~PickUpMushroom() = default;

void PickUpMushroom::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_PICKUP_MUSHROOM");
    if (Carries(*this, ECarryItem::CARRY_MUSHROOM)) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
        return;
    }
    if (KXObjects::IGameObject* mushroom = m_mushroom.get()) {
        auto* walk = new Cmd::CCommandList();
        walk->AddCommand(new Cmd::MoveCmd(CGameObjectTarget(mushroom, 0, 0), false));
        // This first condition covers only the walk. If the mushroom is gone by now, both
        // conditional lists are skipped and only the storage trip is left.
        AddCommand(new Cmd::CIfCommand(new Cmd::IsActiveObject(mushroom), walk));
        auto* take = new Cmd::CCommandList();
        // The mushroom is told before the two seconds of work rather than after them, so it knows
        // from the start of the picking that it is being taken.
        take->AddCommand(new Cmd::SendTelegramCmd(mushroom, kTakenTelegram, nullptr, 0.0f));
        take->AddCommand(new Cmd::WorkCmd(2.0f, false, 0, -1, true, true));
        take->AddCommand(new Cmd::PickUpCarry(ECarryItem::CARRY_MUSHROOM, m_amount));
        AddCommand(new Cmd::CIfCommand(new Cmd::IsActiveObject(mushroom), take));
    }
    AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false));
}

} // namespace KXPatterns
