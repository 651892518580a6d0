/*
 * Makes sugar, flour, wool, threads and sunflower oil at the level's buildings. A factory first
 * checks the building and, except for wool, the receipt; the pattern's Start looks them up again
 * and queues the steps. Apart from wool, those steps get the raw item, bring it to the building,
 * add the load to the building's crop store and take a batch out as the product once the store
 * holds enough. The store carries the progress from one run to the next, since a load that does
 * not complete a batch stays there. The receipt sets the batch size.
 */
#include "game/world/behaviour/patterns/ProductionPatterns.h"

#include <optional>

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/CommandSupport.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/GardenBedPatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXPatterns {

namespace {

namespace Cmd = KXCommands;

constexpr float kMissingBlockSeconds = 30.0f;
constexpr float kNoBedBlockSeconds = 60.0f;
constexpr float kShortBatchWorkSeconds = 3.0f;
constexpr int32_t kAtLeast = 4;

// The first ingredient of a product's receipt and the item a villager carries of it.
struct SIngredient {
    int32_t food = EFoodItem::NONE;
    int32_t count = 0;
    int32_t carried = ECarryItem::CARRY_NOTHING;
};

// A food id outside the table gives CARRY_NOTHING instead of a read past its end.
int32_t CarriedItemOf(int32_t food)
{
    const auto& foods = GetFoodTables().foodItems;
    return food >= 0 && static_cast<size_t>(food) < foods.size() ? foods[static_cast<size_t>(food)].carryItem
                                                                   : ECarryItem::CARRY_NOTHING;
}

// None when the receipt is missing, lists nothing, or asks for less than one of its first
// ingredient: a batch of nothing would turn every delivery into a product.
std::optional<SIngredient> FirstIngredientOf(int32_t product)
{
    const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(product);
    if (receipt == nullptr || receipt->ingredients.empty() || receipt->ingredients.front().count < 1) {
        return std::nullopt;
    }
    // Further ingredients are not looked at: a receipt with several is worked by its first alone.
    const EFoodItem::CFoodPair& first = receipt->ingredients.front();
    return SIngredient{first.food, first.count, CarriedItemOf(first.food)};
}

// An object without a fire part counts as not burning.
bool IsBurning(const KXObjects::IGameObject& object)
{
    const KXObjects::CObjectFire* fire = object.GetFire();
    return fire != nullptr && fire->IsBurning();
}

// The object's approach point, found again by id after loading.
CGameObjectTarget ApproachOf(CKXLevel* level, KXObjects::IGameObject* object)
{
    CGameObjectTarget target(object, 0, 0);
    target.SetLookup(level, object->GetId());
    return target;
}

// Makes a new command at each call, so the lists that end with a delivery do not share one.
Cmd::CBaseComand* Delivery()
{
    return new Cmd::ExecutePattern(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false);
}

// Says the key and blocks the pattern when the hands do not hold the raw item.
Cmd::CBaseComand* MissingItemGuard(int32_t rawItem, const char* sayKey, bool abort)
{
    // This list is for the failed check: where CIfCommand gets a single list in these patterns, it
    // is the one to run when the condition does not hold. With two lists, the success list comes
    // first.
    auto* missing = new Cmd::CCommandList();
    missing->AddCommand(new Cmd::UnitSayCmd(sayKey));
    missing->AddCommand(new Cmd::DisableCurrentPattern(kMissingBlockSeconds));
    // The sunflower oil pattern asks for the abort; the sugar and threads patterns do not.
    if (abort) {
        missing->AddCommand(new Cmd::Abort());
    }
    return new Cmd::CIfCommand(new Cmd::IsUnitCarry(rawItem), missing);
}

// Takes a batch of N out of the building's store as the product, which goes to the storage.
Cmd::CBaseComand* BatchToStorage(KXObjects::IGameObject* building, int32_t count, int32_t productItem)
{
    // One batch at most leaves per call. With a count of 5, a store of 12 drops to 7 and gives one
    // product, while a store of 3 takes the empty branch and keeps its 3 for a later run.
    auto* batch = new Cmd::CCommandList();
    batch->AddCommand(new Cmd::AddCropCmd(building, -count));
    batch->AddCommand(new Cmd::CmdSetCarry(productItem, 1.0f));
    batch->AddCommand(Delivery());
    return new Cmd::CIfCommand(new Cmd::IsCropsRemains(building, count, kAtLeast), batch, new Cmd::CCommandList());
}

// The text is looked up here, with the villager's name and gender, so the words are settled when
// the command is made and not when it runs.
Cmd::CBaseComand* SayWithFiasco(const CKXUnit& villager, const char* key)
{
    const SUnitTextPerson person{villager.GetName(), villager.IsMale()};
    return new Cmd::ExecutePattern(new UnitSayWithFiasco(CKXLocaleManager::GetInstance().GetUnitText(key, &person)),
                                   true);
}

// The building a factory needs: a live placed object, with a crop store when it takes loads.
KXObjects::CGamePlaceObject* RequireBuilding(CKXLevel* level, int32_t patternId, int32_t buildingId, bool needsStore)
{
    auto* building = RequirePatternObject<KXObjects::CGamePlaceObject>(level, patternId, buildingId, "CGamePlaceObject");
    // A null building has already been reported by RequirePatternObject. Both warnings share the
    // pattern and building ids, so the log shows only the first problem found for that pair until
    // the warnings are forgotten.
    if (building != nullptr && needsStore && building->GetCrop() == nullptr) {
        WarnPatternObjectMissing(level, patternId, buildingId, "a building with a crop store");
        return nullptr;
    }
    return building;
}

// The registry's level stands in for a null one. The result may still be null, which
// RequirePatternObject treats like a missing object.
CKXLevel* FactoryLevel(CKXLevel* level)
{
    return level != nullptr ? level : CPatternRegistry::Instance().GetLevel();
}

// The building and the receipt the pattern reads; the warning names the building, whose batches
// the receipt sets.
bool CanProduce(CKXLevel* level, int32_t patternId, int32_t buildingId, int32_t product)
{
    level = FactoryLevel(level);
    if (RequireBuilding(level, patternId, buildingId, true) == nullptr) {
        return false;
    }
    // Start would queue nothing without this ingredient, so the receipt is tested before a pattern
    // is made. The building comes first: when both are lacking, the log names the building.
    if (!FirstIngredientOf(product).has_value()) {
        WarnPatternObjectMissing(level, patternId, buildingId, "given a receipt with an ingredient");
        return false;
    }
    return true;
}

} // namespace

// Slides between the two ends of the define's range by the skill factor: 0 gives vectorX and 1
// gives vectorY. With a range of 20 to 10 and a factor of 0.5 the work takes 15. The factor is not
// clamped here, so one outside 0 to 1 would leave the range.
float ProductionWorkTime(const CKXUnit& unit, KXDef::EDefine define, int32_t skill)
{
    const CDefValue& range = CDef::Get(define);
    return range.vectorX + (range.vectorY - range.vectorX) * unit.GetSkillWorkFactor(skill);
}

// --- WinerySugarPtr ------------------------------------------------------------------------------

WinerySugarPtr::WinerySugarPtr() : CBasePattern(0)
{
    // Set here as well as in Start, so the pattern has its name before it is started.
    SetName("ACT_MAKE_SUGAR");
}

void WinerySugarPtr::Start()
{
    SetName("ACT_MAKE_SUGAR");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> winery = level != nullptr ? level->GetObjectByID(WINERY) : nullptr;
    const std::optional<SIngredient> corn = FirstIngredientOf(EFoodItem::FOOD_SUGAR);
    // The factory's checks are repeated because Start runs later, when the objects may have
    // changed. A failed check leaves the command list empty.
    if (villager == nullptr || winery == nullptr || !corn.has_value()) {
        return;
    }
    // Without corn this run only works the corn bed and makes no sugar. The remaining steps are
    // queued only when the villager arrives here with the corn in hand.
    if (villager->GetCarryItem() != corn->carried) {
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_GRADKA_CORN, false));
        return;
    }
    // Start has seen the corn, but the hands are checked again when the command runs, since they
    // may have changed by then.
    AddCommand(MissingItemGuard(corn->carried, "SAY_NO_CORN_ENOUGH", false));
    AddPattern(new DoorEnterPtr(
        winery.get(), ProductionWorkTime(*villager, KXDef::WORK_TIME_SUGAR, ESkill::SKILL_SUGAR)));
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_SUGAR, 1));
    // Start gets this far only with the corn in hand, so the amount read now is the corn's.
    AddCommand(new Cmd::AddCropCmd(winery.get(), Cmd::ToCount(villager->GetCarryAmount())));
    // Queued after the load is added, so that the load counts: with a batch of 3, a store of 2 and
    // a load of 1 give a product and leave 0.
    AddCommand(BatchToStorage(winery.get(), corn->count, ECarryItem::CARRY_SUGAR));
}

// --- MillFlourMake -------------------------------------------------------------------------------

MillFlourMake::MillFlourMake() : CBasePattern(0)
{
    SetName("ACT_MILL_FLOUR");
}

// Names the wheat bed beside the mill because Start may run the bed's pattern as part of this one.
// The ids are appended, and the base class adds its own.
void MillFlourMake::CollectUsedObjects(std::vector<int32_t>& ids)
{
    ids.push_back(MILL);
    ids.push_back(GRADKA_4);
    CBasePattern::CollectUsedObjects(ids);
}

void MillFlourMake::Start()
{
    SetName("ACT_MILL_FLOUR");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> mill = level != nullptr ? level->GetObjectByID(MILL) : nullptr;
    // The mill always grinds wheat: only the receipt's count is read.
    const std::optional<SIngredient> flour = FirstIngredientOf(EFoodItem::FOOD_FLOUR);
    if (villager == nullptr || mill == nullptr || !flour.has_value()) {
        return;
    }
    const int32_t count = flour->count;
    // The constructor passes id 0, so this reads the id given to the pattern from outside, which
    // has to happen before Start.
    villager->NoteWorkSkill(GetPatternId());
    // The block keeps a burning mill from being chosen again at once; nothing else is queued.
    if (IsBurning(*mill)) {
        AddCommand(new Cmd::DisableCurrentPattern(kMissingBlockSeconds));
        return;
    }

    // A villager already holding wheat skips all the fetching and goes straight to the mill.
    if (villager->GetCarryItem() != ECarryItem::CARRY_WHEAT) {
        // The wheat field's own pattern, without its trip to the storage: the wheat comes here.
        CBasePattern* bed = CreateGradkaPattern(level, GRADKA_4);
        // The factory is called directly here, so the id is set by hand. The cast is needed
        // because the delivery switch belongs to GradkaPtr, not to the base class.
        if (auto* field = dynamic_cast<GradkaPtr*>(bed)) {
            field->SetPatternId(EPatternID::PATTERN_GRADKA_4);
            field->SetFollowUpDelivery(false);
        }
        // The bed is required before the storage is considered: without it the villager complains
        // and the pattern is blocked for 60 seconds.
        if (bed == nullptr) {
            AddCommand(SayWithFiasco(*villager, "SAY_NO_GRADKA_WHEAT"));
            AddCommand(new Cmd::DisableCurrentPattern(kNoBedBlockSeconds));
            return;
        }
        auto* fromStorage = new Cmd::CCommandList();
        const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level->GetObjectByID(FOOD_STORAGE);
        if (storage != nullptr) {
            // The hands are emptied first, so whatever else the villager held is gone before the
            // wheat is taken.
            fromStorage->AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
            fromStorage->AddCommand(new Cmd::MoveCmd(ApproachOf(level, storage.get()), false));
            fromStorage->AddCommand(new Cmd::TakeFoodFromStorage(EFoodItem::FOOD_WHEAT, count, false));
            // The wheat may be gone by the time the villager arrives. The abort then keeps the
            // walk to the mill and the grinding from running without it.
            auto* takeFailed = new Cmd::CCommandList();
            takeFailed->AddCommand(new Cmd::Abort());
            fromStorage->AddCommand(new Cmd::CIfCommand(new Cmd::IsExitCode(), takeFailed));
        } else {
            // With no storage in the level this branch can only give up.
            fromStorage->AddCommand(new Cmd::Abort());
        }
        auto* fromBed = new Cmd::CCommandList();
        fromBed->AddCommand(new Cmd::ExecutePattern(bed, false));
        // The bed's pattern can end without a harvest, so the hands decide whether the run goes
        // on.
        auto* noWheat = new Cmd::CCommandList();
        noWheat->AddCommand(new Cmd::Abort());
        fromBed->AddCommand(new Cmd::CIfCommand(new Cmd::IsUnitCarry(ECarryItem::CARRY_WHEAT), noWheat));
        // Both ways are built now, but the choice between them falls when this command runs. The
        // storage is used only if it holds a whole batch, otherwise the bed is worked.
        AddCommand(new Cmd::CIfCommand(new Cmd::IsHasFoodInStorage(EFoodItem::FOOD_WHEAT, count), fromStorage, fromBed));
    }

    AddCommand(new Cmd::MoveCmd(ApproachOf(level, mill.get()), false));
    AddCommand(new Cmd::AddCropCmd(mill.get(), Cmd::ToCount(villager->GetCarryAmount())));
    // Given before the batch check, so a load too small to grind earns the skill as well.
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_FLOUR, 1));
    auto* batch = new Cmd::CCommandList();
    batch->AddCommand(new Cmd::AddCropCmd(mill.get(), -count));
    // The wheat is put down before the work, leaving the hands free for the flour picked up after
    // it.
    batch->AddCommand(new Cmd::PutCarryItem());
    batch->AddCommand(new Cmd::WorkCmd(ProductionWorkTime(*villager, KXDef::WORK_TIME_MILL_FLOUR, ESkill::SKILL_FLOUR),
                                       true, 0, -1, false, false));
    batch->AddCommand(new Cmd::PickUpCarry(ECarryItem::CARRY_FLOUR, 1.0f));
    batch->AddCommand(Delivery());
    // Too little wheat for a batch: the villager puts its load down and works for 3 seconds
    // without a product. With a batch of 5, a store of 3 ends here and the 3 stay for later
    // visits.
    auto* shortBatch = new Cmd::CCommandList();
    shortBatch->AddCommand(new Cmd::PutCarryItem());
    shortBatch->AddCommand(new Cmd::WorkCmd(kShortBatchWorkSeconds, true, 0, -1, false, false));
    AddCommand(new Cmd::CIfCommand(new Cmd::IsCropsRemains(mill.get(), count, kAtLeast), batch, shortBatch));
}

// --- MakeWool ------------------------------------------------------------------------------------

MakeWool::MakeWool() : CBasePattern(0)
{
    SetName("ACT_MAKE_WOOL");
}

// The weaver is listed although the work happens in the sheepfold, because Start refuses to run
// without an active weaver.
void MakeWool::CollectUsedObjects(std::vector<int32_t>& ids)
{
    ids.push_back(WEAVER);
    ids.push_back(SHEEPFOLD);
    CBasePattern::CollectUsedObjects(ids);
}

void MakeWool::Start()
{
    SetName("ACT_MAKE_WOOL");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> sheepfold = level != nullptr ? level->GetObjectByID(SHEEPFOLD) : nullptr;
    if (villager == nullptr || sheepfold == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> weaver = level->GetObjectByID(WEAVER);
    // The factory looks only at the sheepfold, so a missing or inactive weaver is first noticed
    // here. The block lasts 30 seconds.
    if (weaver == nullptr || !weaver->IsActive()) {
        AddCommand(new Cmd::DisableCurrentPattern(kMissingBlockSeconds));
        AddCommand(SayWithFiasco(*villager, "SAY_NO_WEAVER_BUILDED"));
        return;
    }
    // The wool is for the weaver: the villager's next work is the threads.
    villager->NoteWorkSkill(EPatternID::PATTERN_MAKE_THREADS);
    AddPattern(new DoorEnterPtr(sheepfold.get(),
                                ProductionWorkTime(*villager, KXDef::WORK_TIME_WOOL, ESkill::SKILL_WOOL)));
    // The wool appears in the hands only after the work inside. No delivery follows: it stays in
    // hand, where MakeThreadsPtr looks for its raw item first.
    AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_WOOL, 1.0f));
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_WOOL, 1));
}

// --- MakeThreadsPtr ------------------------------------------------------------------------------

MakeThreadsPtr::MakeThreadsPtr() : CBasePattern(0)
{
    SetName("ACT_MAKE_THREADS");
}

void MakeThreadsPtr::Start()
{
    SetName("ACT_MAKE_THREADS");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> weaver = level != nullptr ? level->GetObjectByID(WEAVER) : nullptr;
    const std::optional<SIngredient> wool = FirstIngredientOf(EFoodItem::FOOD_THREADS);
    if (villager == nullptr || weaver == nullptr || !wool.has_value()) {
        return;
    }
    // Wool already in hand skips both the storage and the sheepfold.
    if (villager->GetCarryItem() != wool->carried) {
        auto* fromStorage = new Cmd::CCommandList();
        const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level->GetObjectByID(FOOD_STORAGE);
        // Without a storage this list stays empty, and the guard below is what notices the missing
        // wool.
        if (storage != nullptr) {
            fromStorage->AddCommand(new Cmd::CmdSetCarry(ECarryItem::CARRY_NOTHING, 1.0f));
            fromStorage->AddCommand(new Cmd::MoveCmd(ApproachOf(level, storage.get()), false));
            fromStorage->AddCommand(new Cmd::TakeFoodFromStorage(wool->food, wool->count, false));
        }
        auto* makeWool = new Cmd::CCommandList();
        makeWool->AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_MAKE_WOOL, false));
        // The storage must hold the receipt's full count; with less, the wool pattern runs inside
        // this one and the threads go on after it.
        AddCommand(new Cmd::CIfCommand(new Cmd::IsHasFoodInStorage(wool->food, wool->count), fromStorage, makeWool));
    }
    // The one check after either way of getting the wool, since both can end with the wrong item
    // in hand.
    AddCommand(MissingItemGuard(wool->carried, "SAY_NO_WOOL_ENOUGH", false));
    AddPattern(new DoorEnterPtr(weaver.get(),
                                ProductionWorkTime(*villager, KXDef::WORK_TIME_THREADS, ESkill::SKILL_THREADS)));
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_THREADS, 1));
    AddCommand(new Cmd::AddCropCmd(weaver.get(), Cmd::ToCount(villager->GetCarryAmount())));
    // The product's carried item comes from the food table, whereas the sugar pattern names its
    // item directly.
    AddCommand(BatchToStorage(weaver.get(), wool->count, CarriedItemOf(EFoodItem::FOOD_THREADS)));
}

// --- MakeSunflowerOil ----------------------------------------------------------------------------

MakeSunflowerOil::MakeSunflowerOil() : CBasePattern(0)
{
    SetName("ACT_MAKE_SUNFLOWER_OIL");
}

void MakeSunflowerOil::Start()
{
    SetName("ACT_MAKE_SUNFLOWER_OIL");
    CKXLevel* level = GetPatternLevel();
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = GetPatternUnit();
    auto* villager = dynamic_cast<CKXUnit*>(unit.get());
    const Ostrel::ref_ptr<KXObjects::IGameObject> firePan = level != nullptr ? level->GetObjectByID(FIREPAN) : nullptr;
    const std::optional<SIngredient> seeds = FirstIngredientOf(EFoodItem::FOOD_SUNFLOWER_OIL);
    if (villager == nullptr || firePan == nullptr || !seeds.has_value()) {
        return;
    }
    if (villager->GetCarryItem() != seeds->carried) {
        // Start does not return here, unlike in the sugar pattern: the steps below are queued
        // behind the bed's work, so one run can both harvest and make oil.
        AddCommand(new Cmd::ExecutePattern(EPatternID::PATTERN_GRADKA_SUNFLOWER, false));
    }
    // The abort matters because the harvest may have failed: it stops the skill gain and the work
    // that follow.
    AddCommand(MissingItemGuard(seeds->carried, "SAY_NO_SUNFLOWER_ENOUGH", true));
    // Queued ahead of the work, so the skill is gained on starting and not on finishing.
    AddCommand(new Cmd::AddUnitSkill(ESkill::SKILL_SUNFLOWER_OIL, 1));
    AddPattern(new DoorEnterPtr(
        firePan.get(), ProductionWorkTime(*villager, KXDef::WORK_TIME_SUNFLOWER_OIL, ESkill::SKILL_SUNFLOWER_OIL)));
    AddCommand(new Cmd::AddCropCmd(firePan.get(), Cmd::ToCount(villager->GetCarryAmount())));
    AddCommand(BatchToStorage(firePan.get(), seeds->count, CarriedItemOf(EFoodItem::FOOD_SUNFLOWER_OIL)));
}

// --- Factories -----------------------------------------------------------------------------------

CBasePattern* CreateWinerySugarPattern(CKXLevel* level)
{
    // The product given here must be the one whose receipt Start reads, otherwise a pattern could
    // be made that queues nothing.
    return CanProduce(level, EPatternID::PATTERN_MAKE_SUGAR, WINERY, EFoodItem::FOOD_SUGAR) ? new WinerySugarPtr()
                                                                                             : nullptr;
}

CBasePattern* CreateMillFlourPattern(CKXLevel* level)
{
    return CanProduce(level, EPatternID::PATTERN_MILL_FLOUR, MILL, EFoodItem::FOOD_FLOUR) ? new MillFlourMake()
                                                                                           : nullptr;
}

CBasePattern* CreateMakeWoolPattern(CKXLevel* level)
{
    // The sheepfold only hides the villager while it works: no store is needed.
    return RequireBuilding(FactoryLevel(level), EPatternID::PATTERN_MAKE_WOOL, SHEEPFOLD, false) != nullptr
               ? new MakeWool()
               : nullptr;
}

CBasePattern* CreateMakeThreadsPattern(CKXLevel* level)
{
    // Only the weaver is checked. The sheepfold is left out because the wool may already be in
    // hand or in the storage.
    return CanProduce(level, EPatternID::PATTERN_MAKE_THREADS, WEAVER, EFoodItem::FOOD_THREADS) ? new MakeThreadsPtr()
                                                                                                 : nullptr;
}

CBasePattern* CreateMakeSunflowerOilPattern(CKXLevel* level)
{
    // The sunflower bed is not checked here: a villager who already holds the seeds does not need
    // it.
    return CanProduce(level, EPatternID::PATTERN_MAKE_SUNFLOWER_OIL, FIREPAN, EFoodItem::FOOD_SUNFLOWER_OIL)
               ? new MakeSunflowerOil()
               : nullptr;
}

} // namespace KXPatterns
