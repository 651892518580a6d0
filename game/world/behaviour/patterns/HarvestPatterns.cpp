/*
 * Turns ripe plants into work for villagers, in two stages. The factories at the end decide
 * whether a pattern may exist, by looking its plant up on the level; the pattern's Start then
 * fills an SHarvestPlan and hands it to AddHarvestPlan, which queues walk, crop check, work, pick
 * and delivery. Sunflowers are the exception: they queue their own commands and depend on the fire
 * pan. Skill enters through the work factor, read once in Start, so experience gained by a pick
 * counts from the next Start on.
 */
#include "game/world/behaviour/patterns/HarvestPatterns.h"

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

// Fourth argument of the shared plan's WorkCmd; the sunflower pattern passes -1 there instead.
constexpr int32_t kWorkPose = 3;
// How long the pattern is disabled when the plant has nothing to give, twice the 30 seconds used
// for a missing fire pan.
constexpr float kEmptyBlockSeconds = 60.0f;

// Lets a factory be called without a level; the registry's own level then stands in.
CKXLevel* LevelOrRegistry(CKXLevel* level)
{
    return level != nullptr ? level : CPatternRegistry::Instance().GetLevel();
}

// Null when the pattern has no unit or the unit is not a CKXUnit, so callers must test it before
// use.
CKXUnit* VillagerOf(const CBasePattern& pattern)
{
    return dynamic_cast<CKXUnit*>(pattern.GetPatternUnit().get());
}

// No villager counts as factor 0, which makes DefineWorkSeconds return the first value of its
// range.
float WorkFactorOf(const CKXUnit* villager, int32_t skill)
{
    return villager != nullptr ? villager->GetSkillWorkFactor(skill) : 0.0f;
}

// A null level, an unknown id, an object waiting for removal and an inactive one all answer false,
// so callers need no checks of their own.
bool IsActiveObject(CKXLevel* level, int32_t id)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = level != nullptr ? level->GetObjectByID(id) : nullptr;
    return object != nullptr && !object->IsPendingRemoval() && object->IsActive();
}

// The approach point of the plant, found again by id after loading.
CGameObjectTarget ApproachOf(CKXLevel* level, KXObjects::IGameObject* object)
{
    CGameObjectTarget target(object, 0, 0);
    // Reads the id from the object, so it must not be null; both callers test the plant first.
    target.SetLookup(level, object->GetId());
    return target;
}

} // namespace

// Interpolates linearly between the define's two values. With {4, 10}, factor 0 gives 4, factor
// 0.5 gives 4 + 6 * 0.5 = 7 and factor 1 gives 10. The factor is not clamped, so one outside 0 to
// 1 leads outside the range.
float DefineWorkSeconds(int32_t defineId, float factor)
{
    const CDefValue& range = CDef::Get(static_cast<KXDef::EDefine>(defineId));
    return range.vectorX + (range.vectorY - range.vectorX) * factor;
}

// Called from Start, it appends to whatever the pattern has queued already. The hands and the
// plant's presence are checked now; the crop is checked by a queued command once the villager has
// walked there, because it can change on the way.
void AddHarvestPlan(CBasePattern& pattern, KXObjects::IGameObject* plant, const SHarvestPlan& plan)
{
    namespace Cmd = KXCommands;
    const CKXUnit* villager = VillagerOf(pattern);
    const bool carrying = villager != nullptr && villager->GetCarryItem() == plan.carryItem;
    if (!carrying) {
        if (plant == nullptr || plant->IsPendingRemoval()) {
            // Returning here also skips the delivery below, so nobody is sent to deliver a crop
            // that was never picked. A plant waiting for removal counts as missing.
            return;
        }
        pattern.AddCommand(new Cmd::MoveCmd(ApproachOf(pattern.GetPatternLevel(), plant), false));
        // Whatever else was in hand is given up at the plant, before the pick sets the new item.
        pattern.AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
        auto* empty = new Cmd::CCommandList();
        empty->AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
        empty->AddCommand(new Cmd::UnitSayCmd(plan.emptySpeechKey));
        // The block is queued ahead of the switch to the fiasco pattern, while this harvest is
        // still the one running.
        empty->AddCommand(new Cmd::DisableCurrentPattern(kEmptyBlockSeconds));
        empty->AddCommand(new Cmd::AssignPattern(EPatternID::PATTERN_FIASCO));
        // The condition sits between the walk and the work, so the give-up branch is decided
        // before any work time is spent.
        pattern.AddCommand(new Cmd::CIfCommand(new Cmd::IsCropsRemains(plant, 0, 0), empty));
        pattern.AddCommand(new Cmd::WorkCmd(plan.workSeconds, true, KXData::BUSH_BERRY, kWorkPose, true, true));
        // The plant is passed along with the item and the amount, unlike in the sunflower pattern,
        // which only sets the carried item.
        pattern.AddCommand(new Cmd::PickupCropCmd(plant, plan.carryItem, plan.amount));
        // Queued after the pick, so a harvest broken off during the work earns no skill.
        pattern.AddCommand(new Cmd::AddUnitSkill(plan.skill, 1));
    }
    // Shared by both paths: a villager who came with the crop in hand gets this command alone.
    pattern.AddCommand(new Cmd::AssignPattern(plan.deliveryPattern));
}

// --- VineyardGrapePtr ----------------------------------------------------------------------------

VineyardGrapePtr::VineyardGrapePtr() : CBasePattern(EPatternID::PATTERN_VINEYARD_GRAPES)
{
    SetName("ACT_CATCH_GRAPES");
}

// Finds the vineyard by id at each start instead of keeping a reference. Without a level or a
// vineyard the plan gets null, and then only a villager already carrying grapes is given anything
// to do.
void VineyardGrapePtr::Start()
{
    SetName("ACT_CATCH_GRAPES");
    CKXLevel* level = GetPatternLevel();
    const float f = WorkFactorOf(VillagerOf(*this), ESkill::SKILL_GRAPE);
    SHarvestPlan plan;
    plan.carryItem = ECarryItem::CARRY_GRAPE;
    plan.skill = ESkill::SKILL_GRAPE;
    // Grapes use fixed times instead of a define, and skill shortens them: factor 0 takes 5
    // seconds, 0.5 takes 4 and 1 takes 3.
    plan.workSeconds = 5.0f - 2.0f * f;
    plan.emptySpeechKey = "SAY_NO_BERRIES_ON_BUSH";
    plan.amount = CDef::Get(KXDef::COUNT_PER_ITER_GRAPE).intValue;
    plan.deliveryPattern = EPatternID::PATTERN_PUT_FOOD_TO_STORAGE;
    const Ostrel::ref_ptr<KXObjects::IGameObject> vineyard = level != nullptr ? level->GetObjectByID(VINEYARD_1) : nullptr;
    AddHarvestPlan(*this, vineyard.get(), plan);
}

// --- AppleHarvestPtr, OrangeHarvestPtr ------------------------------------------------------------

AppleHarvestPtr::AppleHarvestPtr(KXObjects::IGameObject* tree)
    : AppleHarvestPtr(tree, EPatternID::PATTERN_APPLE_HARVEST, "ACT_HARVEST_APPLES")
{
}

// Lets the orange harvest reuse the tree and Start while giving the base class its own pattern id
// and name.
AppleHarvestPtr::AppleHarvestPtr(KXObjects::IGameObject* tree, int32_t id, const char* name)
    : CBasePattern(id), m_tree(tree)
{
    SetName(name);
}

AppleHarvestPtr::~AppleHarvestPtr() = default;

// Kept apart from MakePlan because Start needs the skill to work out the factor before a plan
// exists. It must name the same skill as the plan, or the villager would work by one skill and
// learn another.
int32_t AppleHarvestPtr::GetSkill() const
{
    return ESkill::SKILL_APPLE;
}

SHarvestPlan AppleHarvestPtr::MakePlan(float workFactor) const
{
    SHarvestPlan plan;
    plan.carryItem = ECarryItem::CARRY_APPLE;
    plan.skill = ESkill::SKILL_APPLE;
    plan.workSeconds = DefineWorkSeconds(KXDef::WORK_TIME_APPLES, workFactor);
    plan.emptySpeechKey = "SAY_NO_APPLES_ON_TREE";
    plan.amount = CDef::Get(KXDef::COUNT_PER_ITER_APPLE).intValue;
    plan.deliveryPattern = EPatternID::PATTERN_PUT_FOOD_TO_STORAGE;
    return plan;
}

// Shared with the orange harvest: the virtual GetSkill and MakePlan supply the differences, and
// the steps stay the same. A tree that is gone arrives as null and is handled by AddHarvestPlan.
void AppleHarvestPtr::Start()
{
    AddHarvestPlan(*this, m_tree.get(), MakePlan(WorkFactorOf(VillagerOf(*this), GetSkill())));
}

OrangeHarvestPtr::OrangeHarvestPtr(KXObjects::IGameObject* tree)
    : AppleHarvestPtr(tree, EPatternID::PATTERN_ORANGE_HARVEST, "ACT_HARVEST_ORANGES")
{
}

int32_t OrangeHarvestPtr::GetSkill() const
{
    return ESkill::SKILL_ORANGE;
}

// Replaces the apple plan as a whole, so every field has to be set here; one left out would fall
// back to the struct's default, not to the apple value.
SHarvestPlan OrangeHarvestPtr::MakePlan(float workFactor) const
{
    SHarvestPlan plan;
    plan.carryItem = ECarryItem::CARRY_ORANGE;
    plan.skill = ESkill::SKILL_ORANGE;
    plan.workSeconds = DefineWorkSeconds(KXDef::WORK_TIME_ORANGES, workFactor);
    plan.emptySpeechKey = "SAY_NO_ORANGES_ON_TREE";
    plan.amount = CDef::Get(KXDef::COUNT_PER_ITER_ORANGE).intValue;
    plan.deliveryPattern = EPatternID::PATTERN_PUT_FOOD_TO_STORAGE;
    return plan;
}

// --- GradkaCornPtr -------------------------------------------------------------------------------

GradkaCornPtr::GradkaCornPtr() : CBasePattern(EPatternID::PATTERN_GRADKA_CORN)
{
    SetName("ACT_HARVEST_CORN");
}

// The destination is chosen at the start, not after the pick. A villager who starts with corn in
// hand gets the same choice, since the plan's delivery is used on both paths. A winery that
// becomes active during the work changes nothing until the next start.
void GradkaCornPtr::Start()
{
    SetName("ACT_HARVEST_CORN");
    CKXLevel* level = GetPatternLevel();
    CKXUnit* villager = VillagerOf(*this);
    SHarvestPlan plan;
    plan.carryItem = ECarryItem::CARRY_CORN;
    plan.skill = ESkill::SKILL_CORN;
    plan.workSeconds = DefineWorkSeconds(KXDef::WORK_TIME_CORN, WorkFactorOf(villager, ESkill::SKILL_CORN));
    plan.emptySpeechKey = "SAY_NO_CORN_ENOUGH";
    plan.amount = CDef::Get(KXDef::COUNT_PER_ITER_CORN).intValue;
    plan.deliveryPattern = EPatternID::PATTERN_PUT_FOOD_TO_STORAGE;
    if (IsActiveObject(level, WINERY)) {
        if (villager != nullptr) {
            // Told at once rather than through a queued command, so it holds even if the harvest
            // is never finished.
            villager->NoteWorkSkill(EPatternID::PATTERN_MAKE_SUGAR);
        }
        plan.deliveryPattern = EPatternID::PATTERN_MAKE_SUGAR;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> bed = level != nullptr ? level->GetObjectByID(GRADKA_CORN) : nullptr;
    AddHarvestPlan(*this, bed.get(), plan);
}

void GradkaCornPtr::CollectUsedObjects(std::vector<int32_t>& ids)
{
    ids.push_back(GRADKA_CORN);
    // The winery is listed whether or not it is active, although Start uses it only when it is.
    ids.push_back(WINERY);
    CBasePattern::CollectUsedObjects(ids);
}

// --- GradkaSunflower -----------------------------------------------------------------------------

GradkaSunflower::GradkaSunflower() : CBasePattern(EPatternID::PATTERN_GRADKA_SUNFLOWER)
{
    SetName("ACT_HARVEST_SUNFLOWERS");
}

// Three outcomes: without an active fire pan the villager complains and the pattern is blocked;
// with sunflowers already in hand, or no usable bed, nothing is queued; otherwise the villager
// walks, works and ends up holding the flowers. No delivery command follows, so carrying them on
// is not part of this list.
void GradkaSunflower::Start()
{
    namespace Cmd = KXCommands;
    SetName("ACT_HARVEST_SUNFLOWERS");
    CKXLevel* level = GetPatternLevel();
    CKXUnit* villager = VillagerOf(*this);
    if (!IsActiveObject(level, FIREPAN)) {
        // Queued before the complaint, so the block is in place before the speech pattern starts.
        AddCommand(new Cmd::DisableCurrentPattern(kNoFirepanBlockSeconds));
        Ostrel::CString text;
        if (villager != nullptr) {
            // The villager's name and sex go to the text lookup so the line can fit the speaker;
            // without a villager the plain text is fetched.
            const SUnitTextPerson person{villager->GetName(), villager->IsMale()};
            text = CKXLocaleManager::GetInstance().GetUnitText("SAY_NO_FIREPAN_BUILDED", &person);
        } else {
            text = CKXLocaleManager::GetInstance().GetUnitText("SAY_NO_FIREPAN_BUILDED");
        }
        AddCommand(new Cmd::ExecutePattern(new UnitSayWithFiasco(text), true));
        return;
    }
    // The fire pan test above fails for a null level, so the level can be used here without
    // another check.
    const Ostrel::ref_ptr<KXObjects::IGameObject> bed = level->GetObjectByID(GRADKA_SUNFLOWER);
    if (villager == nullptr || villager->GetCarryItem() == ECarryItem::CARRY_SUNFLOWER || bed == nullptr ||
        bed->IsPendingRemoval() || !bed->IsActive()) {
        return;
    }
    const float f = WorkFactorOf(villager, ESkill::SKILL_SUNFLOWER);
    AddCommand(new Cmd::MoveCmd(ApproachOf(level, bed.get()), false));
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
    AddCommand(new Cmd::WorkCmd(DefineWorkSeconds(KXDef::WORK_TIME_SUNFLOWERS, f), true, KXData::BUSH_BERRY, -1, true, true));
    // Sets the hands directly and does not name the bed, so this command takes nothing from the
    // bed's crop.
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_SUNFLOWER,
                                    static_cast<float>(CDef::Get(KXDef::COUNT_PER_ITER_SUNFLOWERS).intValue)));
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_SUNFLOWER, 1));
}

void GradkaSunflower::CollectUsedObjects(std::vector<int32_t>& ids)
{
    ids.push_back(GRADKA_SUNFLOWER);
    ids.push_back(FIREPAN);
}

// --- Factories -----------------------------------------------------------------------------------

namespace {

// The plant of a harvest row when it is active. Any placed object may be the plant; a missing one
// is said once, one that is not active (not grown, not bought) declines quietly.
KXObjects::IGameObject* ActivePlant(CKXLevel* level, int32_t patternId, int32_t objectId, const char* needed)
{
    KXObjects::IGameObject* plant =
        RequirePatternObject<KXObjects::IGameObject>(LevelOrRegistry(level), patternId, objectId, needed);
    // Missing and inactive plants both end as null here; the difference is only whether the lookup
    // above reported it.
    return plant != nullptr && plant->IsActive() ? plant : nullptr;
}

// An object without crop data counts as bare, as does one whose current count is 0.
bool HasFruit(const KXObjects::IGameObject& tree)
{
    return tree.GetCrop() != nullptr && tree.GetCrop()->current > 0;
}

} // namespace

// Checks only that the vineyard is there, not that it is active. The object found is not passed
// on, because Start looks it up again.
CBasePattern* CreateVineyardGrapePattern(CKXLevel* level)
{
    level = LevelOrRegistry(level);
    if (RequirePatternObject<KXObjects::IGameObject>(level, EPatternID::PATTERN_VINEYARD_GRAPES, VINEYARD_1,
                                                     "a vineyard") == nullptr) {
        return nullptr;
    }
    return new VineyardGrapePtr();
}

CBasePattern* CreateAppleHarvestPattern(CKXLevel* level)
{
    const int32_t current = CPatternRegistry::Instance().GetCurrentId();
    // Serves two pattern ids. The one being created now is used only for the lookup; the pattern
    // itself carries PATTERN_APPLE_HARVEST either way.
    const int32_t id =
        current == EPatternID::PATTERN_APPLE_HARVEST_ANY ? current : EPatternID::PATTERN_APPLE_HARVEST;
    KXObjects::IGameObject* tree = ActivePlant(level, id, APPLE_TREE_1, "an apple tree");
    return tree != nullptr ? new AppleHarvestPtr(tree) : nullptr;
}

// Fruit is counted when the pattern is created, so a tree picked bare afterwards is left to the
// crop check in the plan.
CBasePattern* CreateOrangeHarvestWithFruitPattern(CKXLevel* level)
{
    KXObjects::IGameObject* tree = ActivePlant(level, EPatternID::PATTERN_ORANGE_HARVEST, ORANGE_TREE, "an orange tree");
    return tree != nullptr && HasFruit(*tree) ? new OrangeHarvestPtr(tree) : nullptr;
}

// The same harvest without the fruit condition: an active but bare tree still yields a pattern,
// which carries the id PATTERN_ORANGE_HARVEST, not the one used for the lookup.
CBasePattern* CreateOrangeHarvestPattern(CKXLevel* level)
{
    KXObjects::IGameObject* tree =
        ActivePlant(level, EPatternID::PATTERN_ORANGE_HARVEST_ANY, ORANGE_TREE, "an orange tree");
    return tree != nullptr ? new OrangeHarvestPtr(tree) : nullptr;
}

// As with the vineyard, the bed only has to exist; the winery is not asked for, since corn can go
// to the storage instead.
CBasePattern* CreateGradkaCornPattern(CKXLevel* level)
{
    level = LevelOrRegistry(level);
    if (RequirePatternObject<KXObjects::IGameObject>(level, EPatternID::PATTERN_GRADKA_CORN, GRADKA_CORN,
                                                     "a corn bed") == nullptr) {
        return nullptr;
    }
    return new GradkaCornPtr();
}

// The fire pan is deliberately not a condition here: Start has to run for the villager to say that
// it is missing.
CBasePattern* CreateGradkaSunflowerPattern(CKXLevel* level)
{
    return ActivePlant(level, EPatternID::PATTERN_GRADKA_SUNFLOWER, GRADKA_SUNFLOWER, "a sunflower bed") != nullptr
               ? new GradkaSunflower()
               : nullptr;
}

} // namespace KXPatterns
