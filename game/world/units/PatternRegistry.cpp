/*
 * Turns a pattern id, or a skill number, into a new behaviour pattern for a unit. A constant table
 * holds the id, name, work value, skill and action key of each pattern, and a switch pairs ids
 * with factory functions. The first Reset joins the two into the registry's entries, which
 * CreatePattern then indexes directly by id. Factories take only the level, so the unit, flag and
 * id of the current request travel through fields of the single registry object; those fields are
 * overwritten by the next request, so requests must not run concurrently.
 */
#include "game/world/units/PatternRegistry.h"

#include <algorithm>

#include "engine/foundation/Log.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/BuildingPatterns.h"
#include "game/world/behaviour/patterns/CustomerPatterns.h"
#include "game/world/behaviour/patterns/CleaningPatterns.h"
#include "game/world/behaviour/patterns/CowshedPatterns.h"
#include "game/world/behaviour/patterns/EatingPatterns.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/FirePatterns.h"
#include "game/world/behaviour/patterns/FishingPatterns.h"
#include "game/world/behaviour/patterns/FoodStoragePatterns.h"
#include "game/world/behaviour/patterns/GardenBedPatterns.h"
#include "game/world/behaviour/patterns/HarvestPatterns.h"
#include "game/world/behaviour/patterns/HouseholdPatterns.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/behaviour/patterns/PatternObjects.h"
#include "game/world/behaviour/patterns/ProductionPatterns.h"
#include "game/world/behaviour/patterns/SearchPatterns.h"
#include "game/world/behaviour/patterns/SocialPatterns.h"
#include "game/world/behaviour/patterns/StudyPatterns.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXAI.h"

namespace {

using namespace EPatternID;

// Placeholder in the skill column for garden beds whose skill is worked out at registration by
// SkillOfBed. It has to differ from -1, which the table and SkillOfBed both use for "no skill",
// and from any real skill index, which starts at 0.
constexpr int32_t kLookedUp = -2;

// Ids, work, skills and action keys of every pattern the registry creates.
constexpr SPatternRow kPatternRows[] = {
    {PATTERN_DEATH, "PATTERN_DEATH", 0, -1, "ACT_DEAD"},
    {PATTERN_FIASCO, "PATTERN_FIASCO", 0, -1, "ACT_FIASCO"},
    {PATTERN_SCIENCE_TRAINING, "PATTERN_SCIENCE_TRAINING", 1, 20, "ACT_TEACH_SCIENCE"},
    {PATTERN_STONE_LETTER, "PATTERN_STONE_LETTER", 1, -1, ""},
    {PATTERN_CLOAKROOM_DRESS_UP, "PATTERN_CLOAKROOM_DRESS_UP", 0, -1, "ACT_CLOAKROOM_DRESSUP"},
    {PATTERN_ANY_BUILD, "PATTERN_ANY_BUILD", 0, 1, ""},
    {PATTERN_BUILD_HOUSE_1, "PATTERN_BUILD_HOUSE_1", 1, 1, "ACT_BUILD_HOUSE"},
    {PATTERN_BUILD_HOUSE_2, "PATTERN_BUILD_HOUSE_2", 1, 1, "ACT_BUILD_HOUSE"},
    {PATTERN_BUILD_HOUSE_3, "PATTERN_BUILD_HOUSE_3", 1, 1, "ACT_BUILD_HOUSE"},
    {PATTERN_BUILD_CLOAKROOM, "PATTERN_BUILD_CLOAKROOM", 1, 1, "ACT_BUILD_CLOACKROOM"},
    {PATTERN_BUILD_CREAMERY, "PATTERN_BUILD_CREAMERY", 1, 1, "ACT_BUILD_CREAMERY"},
    {PATTERN_BUILD_CREAMERY_UP0, "PATTERN_BUILD_CREAMERY_UP0", 1, 1, "ACT_BUILD_CREAMERY_UP0"},
    {PATTERN_BUILD_CREAMERY_UP1, "PATTERN_BUILD_CREAMERY_UP1", 1, 1, "ACT_BUILD_CREAMERY_UP1"},
    {PATTERN_BUILD_CHURCH, "PATTERN_BUILD_CHURCH", 1, 1, "ACT_BUILD_CHURCH"},
    {PATTERN_BUILD_CHEST_BRIDGE, "PATTERN_BUILD_CHEST_BRIDGE", 1, 1, "ACT_BUILD_CHEST_BRIDGE"},
    {PATTERN_BUILD_HEN_HOUSE, "PATTERN_BUILD_HEN_HOUSE", 1, 1, "ACT_BUILD_HEN_HOUSE"},
    {PATTERN_BUILD_BRIDGE, "PATTERN_BUILD_BRIDGE", 1, 1, "ACT_BUILD_BRIDGE"},
    {PATTERN_BUILD_COW_HOUSE, "PATTERN_BUILD_COW_HOUSE", 1, 1, "ACT_BUILD_COW_HOUSE"},
    {PATTERN_BUILD_WINERY, "PATTERN_BUILD_WINERY", 1, 1, "ACT_BUILD_WINERY"},
    {PATTERN_BUILD_WINERY_UP1, "PATTERN_BUILD_WINERY_UP1", 1, 1, "ACT_BUILD_WINERY_UP1"},
    {PATTERN_BUILD_WINERY_UP2, "PATTERN_BUILD_WINERY_UP2", 1, 1, "ACT_BUILD_WINERY_UP2"},
    {PATTERN_BUILD_MARKET, "PATTERN_BUILD_MARKET", 1, 1, "ACT_BUILD_MARKET"},
    {PATTERN_BUILD_MILL, "PATTERN_BUILD_MILL", 1, 1, "ACT_BUILD_MILL"},
    {PATTERN_BUILD_MILL_BAKERY, "PATTERN_BUILD_MILL_BAKERY", 1, 1, "ACT_BUILD_MILL_BAKERY"},
    {PATTERN_BUILD_MILL_BAKERY_UP, "PATTERN_BUILD_MILL_BAKERY_UP", 1, 1, "ACT_BUILD_MILL_BAKERY_UP1"},
    {PATTERN_BUILD_PALACE_REPAIR, "PATTERN_BUILD_PALACE_REPAIR", 1, 1, "ACT_BUILD_PALACE_REPAIR"},
    {PATTERN_BUILD_FAST_FOOD, "PATTERN_BUILD_FAST_FOOD", 1, 1, "ACT_BUILD_FAST_FOOD"},
    {PATTERN_BUILD_FIREPAN, "PATTERN_BUILD_FIREPAN", 1, 1, "ACT_BUILD_FIREPAN"},
    {PATTERN_BUILD_FIREPAN_UP0, "PATTERN_BUILD_FIREPAN_UP0", 1, 1, "ACT_BUILD_FIREPAN_UP0"},
    {PATTERN_BUILD_FIREPAN_UP1, "PATTERN_BUILD_FIREPAN_UP1", 1, 1, "ACT_BUILD_FIREPAN_UP1"},
    {PATTERN_BUILD_SHEEPFOLD, "PATTERN_BUILD_SHEEPFOLD", 1, 1, "ACT_BUILD_SHEEPFOLD"},
    {PATTERN_BUILD_PIER, "PATTERN_BUILD_PIER", 1, 1, "ACT_BUILD_PIER"},
    {PATTERN_BUILD_WEAVER, "PATTERN_BUILD_WEAVER", 1, 1, "ACT_BUILD_WEAVER"},
    {PATTERN_BUILD_WEAVER_UP0, "PATTERN_BUILD_WEAVER_UP0", 1, 1, "ACT_BUILD_WEAVER_UP0"},
    {PATTERN_BUILD_WEAVER_UP1, "PATTERN_BUILD_WEAVER_UP1", 1, 1, "ACT_BUILD_WEAVER_UP1"},
    {PATTERN_SCIENCE_FIGURINE_1, "PATTERN_SCIENCE_FIGURINE_1", 1, 20, "ACT_TEACH_FIGURINE_1"},
    {PATTERN_SCIENCE_FIGURINE_2, "PATTERN_SCIENCE_FIGURINE_2", 1, 20, "ACT_TEACH_FIGURINE_2"},
    {PATTERN_SCIENCE_FIGURINE_4, "PATTERN_SCIENCE_FIGURINE_4", 1, 20, "ACT_TEACH_FIGURINE_4"},
    {PATTERN_SCIENCE_FIGURINE_5, "PATTERN_SCIENCE_FIGURINE_5", 1, 20, "ACT_TEACH_FIGURINE_5"},
    {PATTERN_SCIENCE_FIGURINE_6, "PATTERN_SCIENCE_FIGURINE_6", 1, 20, "ACT_TEACH_FIGURINE_6"},
    {PATTERN_SCIENCE_KUBOK, "PATTERN_SCIENCE_KUBOK", 1, 20, "ACT_SCIENCE_KUBOK"},
    {PATTERN_SCIENCE_CHEST, "PATTERN_SCIENCE_CHEST", 1, 20, "ACT_SCIENCE_CHEST"},
    {PATTERN_VINEYARD_GRAPES, "PATTERN_VINEYARD_GRAPES", 1, 6, "ACT_CATCH_GRAPES"},
    {PATTERN_GRADKA_1, "PATTERN_GRADKA_1", 1, kLookedUp, "", GRADKA_1},
    {PATTERN_GRADKA_2, "PATTERN_GRADKA_2", 1, kLookedUp, "", GRADKA_2},
    {PATTERN_GRADKA_3, "PATTERN_GRADKA_3", 1, kLookedUp, "", GRADKA_3},
    {PATTERN_GRADKA_4, "PATTERN_GRADKA_4", 1, kLookedUp, "", GRADKA_4},
    {PATTERN_GRADKA_CORN, "PATTERN_GRADKA_CORN", 1, 4, "ACT_HARVEST_CORN"},
    {PATTERN_GRADKA_SUNFLOWER, "PATTERN_GRADKA_SUNFLOWER", 1, 11, "ACT_HARVEST_SUNFLOWERS"},
    {PATTERN_ORANGE_HARVEST, "PATTERN_ORANGE_HARVEST", 1, 2, ""},
    {PATTERN_ORANGE_HARVEST_ANY, "PATTERN_ORANGE_HARVEST_ANY", 1, -1, ""},
    {PATTERN_APPLE_HARVEST, "PATTERN_APPLE_HARVEST", 1, 3, ""},
    {PATTERN_APPLE_HARVEST_ANY, "PATTERN_APPLE_HARVEST_ANY", 1, -1, ""},
    {PATTERN_COW_HOUSE_MILK, "PATTERN_COW_HOUSE_MILK", 1, 13, "ACT_COWSHERD_GET_MILK"},
    {PATTERN_MILL_FLOUR, "PATTERN_MILL_FLOUR", 1, 8, "ACT_MILL_FLOUR"},
    {PATTERN_FIRE_DOWN_SCIENCE_HOUSE, "PATTERN_FIRE_DOWN_SCIENCE_HOUSE", 1, -1, ""},
    {PATTERN_FIRE_DOWN_FOOD_STORAGE, "PATTERN_FIRE_DOWN_FOOD_STORAGE", 1, -1, ""},
    {PATTERN_FIRE_DOWN_MILL, "PATTERN_FIRE_DOWN_MILL", 1, -1, ""},
    {PATTERN_MAKE_WOOL, "PATTERN_MAKE_WOOL", 1, 16, "ACT_MAKE_WOOL"},
    {PATTERN_MAKE_SUNFLOWER_OIL, "PATTERN_MAKE_SUNFLOWER_OIL", 1, 12, "ACT_MAKE_SUNFLOWER_OIL"},
    {PATTERN_MAKE_THREADS, "PATTERN_MAKE_THREADS", 1, 17, "ACT_MAKE_THREADS"},
    {PATTERN_CLEAN_CHURCH_TRASH, "PATTERN_CLEAN_CHURCH_TRASH", 1, 0, "ACT_CLEAN_CHURCH_TRASH"},
    {PATTERN_CLEAN_PALACE_TRASH, "PATTERN_CLEAN_PALACE_TRASH", 1, 0, "ACT_CLEAN_PALACE_TRASH"},
    {PATTERN_CLEAN_WELL_TRASH, "PATTERN_CLEAN_WELL_TRASH", 1, 0, "ACT_CLEAN_WELL_TRASH"},
    {PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, "PATTERN_CLEAN_SCIENCE_HOUSE_TRASH", 1, 0, "ACT_CLEAN_SCIENCE_HOUSE_TRASH"},
    {PATTERN_CLEAN_FOUNTAIN_TRASH, "PATTERN_CLEAN_FOUNTAIN_TRASH", 1, 0, "ACT_CLEAN_FOUNTAIN_TRASH"},
    {PATTERN_CLEAN_CAVE_TRASH, "PATTERN_CLEAN_CAVE_TRASH", 1, 0, "ACT_CLEAN_CAVE_TRASH"},
    {PATTERN_CLEAN_RELIEF_TRASH, "PATTERN_CLEAN_RELIEF_TRASH", 1, 0, "ACT_CLEAN_RELIEF_TRASH"},
    {PATTERN_MAKE_SUGAR, "PATTERN_MAKE_SUGAR", 1, 5, "ACT_MAKE_SUGAR"},
    {PATTERN_PUT_FOOD_TO_STORAGE, "PATTERN_PUT_FOOD_TO_STORAGE", 0, -1, "ACT_PUT_FOOD_TO_STORAGE"},
    {PATTERN_FIND_MUSHROOMS, "PATTERN_FIND_MUSHROOMS", 1, 9, "ACT_FIND_MUSHROOMS"},
    {PATTERN_FIND_EGGS, "PATTERN_FIND_EGGS", 1, 15, "ACT_FIND_EGGS"},
    {PATTERN_FIND_TRASH, "PATTERN_FIND_TRASH", 1, 0, "ACT_FIND_TRASH"},
    {PATTERN_THROW_TRASH_TO_DUMP, "PATTERN_THROW_TRASH_TO_DUMP", 0, -1, "ACT_THROW_TRASH_TO_DUMP"},
    {PATTERN_EAT_FOOD, "PATTERN_EAT_FOOD", 0, -1, "ACT_EAT_FOOD"},
    {PATTERN_EAT_FAST_FOOD, "PATTERN_EAT_FAST_FOOD", 0, -1, "ACT_EAT_FAST_FOOD"},
    {PATTERN_EAT_FAST_FOOD_ALT, "PATTERN_EAT_FAST_FOOD_ALT", 0, -1, "ACT_EAT_FAST_FOOD"},
    {PATTERN_CHOOSE_WHAT_EAT, "PATTERN_CHOOSE_WHAT_EAT", 0, -1, ""},
    {PATTERN_DRINK_COFFEE, "PATTERN_DRINK_COFFEE", 0, -1, "ACT_DRINK_COFFE"},
    {PATTERN_DRINK_WATER, "PATTERN_DRINK_WATER", 0, -1, "ACT_DRINK_WATER"},
    {PATTERN_BENCH, "PATTERN_BENCH", 0, -1, ""},
    {PATTERN_SICK, "PATTERN_SICK", 0, -1, ""},
    {PATTERN_LAY_ON_GROUND, "PATTERN_LAY_ON_GROUND", 0, -1, "ACT_LAY_ON_GROUND"},
    {PATTERN_CHILD_SEEK_PARENTS, "PATTERN_CHILD_SEEK_PARENTS", 0, -1, ""},
    {PATTERN_PLAY_ON_GAME_MACHINE, "PATTERN_PLAY_ON_GAME_MACHINE", 0, -1, "ACT_PLAY_ON_GAME_MACHINE"},
    {PATTERN_CUSTOMER_GO_AWAY, "PATTERN_CUSTOMER_GO_AWAY", 0, -1, ""},
    {PATTERN_CUSTOMER_GO_SHOPPING, "PATTERN_CUSTOMER_GO_SHOPPING", 0, -1, ""},
    {PATTERN_CUSTOMER_WANDER, "PATTERN_CUSTOMER_WANDER", 0, -1, ""},
    {PATTERN_CUSTOMER_TICKET_WALK, "PATTERN_CUSTOMER_TICKET_WALK", 0, -1, ""},
    {PATTERN_CUSTOMER_REDRESS, "PATTERN_CUSTOMER_REDRESS", 0, -1, ""},
    {PATTERN_CUSTOMER_COFFEE, "PATTERN_CUSTOMER_COFFEE", 0, -1, ""},
    {PATTERN_CUSTOMER_BENCH, "PATTERN_CUSTOMER_BENCH", 0, -1, ""},
    {PATTERN_CUSTOMER_TALK, "PATTERN_CUSTOMER_TALK", 0, -1, ""},
    {PATTERN_PIER_FISHING, "PATTERN_PIER_FISHING", 1, 14, "ACT_PIER_FISHING"},
    {PATTERN_MEDICAL_HEALING, "PATTERN_MEDICAL_HEALING", 0, -1, "ACT_MEDICAL_POMOST_HEALING"},
    {PATTERN_WANDER, "PATTERN_WANDER", 0, -1, ""},
    {PATTERN_RUN_TO_TOILET, "PATTERN_RUN_TO_TOILET", 0, -1, "ACT_RUN_TO_TOILET"},
    {PATTERN_TALK_TO, "PATTERN_TALK_TO", 0, -1, ""},
    {PATTERN_BENCH_ANY, "PATTERN_BENCH_ANY", 0, -1, ""},
    {PATTERN_BENCH_1, "PATTERN_BENCH_1", 0, -1, ""},
    {PATTERN_BENCH_2, "PATTERN_BENCH_2", 0, -1, ""},
    {PATTERN_BENCH_3, "PATTERN_BENCH_3", 0, -1, ""},
    {PATTERN_WORMS, "PATTERN_WORMS", 0, -1, ""},
    {PATTERN_LAUNDER_WASHING, "PATTERN_LAUNDER_WASHING", 0, -1, "ACT_LAUNDER_WASHING"},
    {PATTERN_WATCH_RIVER, "PATTERN_WATCH_RIVER", 0, -1, ""},
    {PATTERN_WATCH_VENERA_LEFT, "PATTERN_WATCH_VENERA_LEFT", 0, -1, "ACT_WATCH_ON_STATUE"},
    {PATTERN_WATCH_VENERA_RIGHT, "PATTERN_WATCH_VENERA_RIGHT", 0, -1, "ACT_WATCH_ON_STATUE"},
    {PATTERN_WATCH_EAGLE_LEFT, "PATTERN_WATCH_EAGLE_LEFT", 0, -1, "ACT_WATCH_ON_STATUE"},
    {PATTERN_WATCH_EAGLE_RIGHT, "PATTERN_WATCH_EAGLE_RIGHT", 0, -1, "ACT_WATCH_ON_STATUE"},
    {PATTERN_WATCH_CAT, "PATTERN_WATCH_CAT", 0, -1, "ACT_WATCH_ON_STATUE"},
    {PATTERN_WATCH_FOUNTAIN, "PATTERN_WATCH_FOUNTAIN", 0, -1, "ACT_WATCH_ON_FOUNTAIN"},
    {PATTERN_WATCH_SQUARE_FLOWERS, "PATTERN_WATCH_SQUARE_FLOWERS", 0, -1, "ACT_WATCH_ON_STATUE"},
};

// The crop a garden bed grows; -1 for any other object.
int32_t CropOfBed(int32_t bed) noexcept
{
    // Only the four numbered beds are mapped. The corn and sunflower patterns carry fixed skills
    // (4 and 11) in the table, so they never come through here.
    switch (bed) {
    case GRADKA_1:
        return EFoodItem::FOOD_POTATO;
    case GRADKA_2:
        return EFoodItem::FOOD_PEPPER;
    case GRADKA_3:
        return EFoodItem::FOOD_ONION;
    case GRADKA_4:
        return EFoodItem::FOOD_WHEAT;
    default:
        // SkillOfBed tests for a negative crop, so this value must stay below zero and outside the
        // food ids.
        return -1;
    }
}

// The skill whose food is the bed's crop, -1 when none.
int32_t SkillOfBed(int32_t bed)
{
    const int32_t crop = CropOfBed(bed);
    // Stops before the search, so that -1 is never compared with the food field of a skill.
    if (crop < 0) {
        return -1;
    }
    // The position in this list is the skill number itself, so reordering the skills changes what
    // the garden bed patterns are registered with.
    const auto& skills = GetFoodTables().skills;
    for (size_t skill = 0; skill < skills.size(); ++skill) {
        // The flag is tested first because the food value counts only for a skill that has food.
        // If several skills name the same crop, the lowest index wins: with matches at 7 and 9 the
        // result is 7.
        if (skills[skill].hasFood && skills[skill].food == crop) {
            return static_cast<int32_t>(skill);
        }
    }
    // A crop that no skill produces gives the same result as an object that is not a bed, so the
    // pattern is registered without a skill and can still be created by its id.
    return -1;
}

// The stone letter is found, but its pattern is made by the letter itself.
KXPatterns::CBasePattern* CreateStoneLetterPattern(CKXLevel* level)
{
    if (level != nullptr) {
        (void)level->GetObjectByID(STONE_LETTER);
    }
    // The null passes through CreatePattern unchanged, so a caller asking for this id must expect
    // no pattern even though the id is registered.
    return nullptr;
}

// The first pattern the decision maker's build candidates yield for the unit, in their order.
KXPatterns::CBasePattern* CreateAnyBuildPattern(CKXLevel* level)
{
    // A null level, or a level without a decision maker, ends in a null pattern and not in an
    // error.
    CKXAI* decisions = level != nullptr ? level->GetDecisionMaker() : nullptr;
    // The factory signature has no unit parameter, so the unit is fetched from the registry, where
    // CreatePattern stored it just before this call. It is read into a local before the decision
    // maker runs: a nested CreatePattern would overwrite the field and set it back to null, but
    // could not change the argument already taken.
    KXObjects::IGameObject* unit = CPatternRegistry::Instance().GetCurrentUnit();
    return decisions != nullptr ? decisions->StartAnyBuildCandidate(unit) : nullptr;
}

// Gives the function that builds the pattern for an id. It is consulted only while the table is
// being registered; afterwards CreatePattern uses the pointer stored in the entry. Each row of the
// table has a case here, and a new pattern needs both: a row without a case is registered with a
// null factory and yields no pattern, while a case without a row is never reached.
CPatternRegistry::PatternFactory FactoryOf(int32_t id) noexcept
{
    switch (id) {
    case PATTERN_STONE_LETTER:
        return &CreateStoneLetterPattern;
    case PATTERN_ANY_BUILD:
        return &CreateAnyBuildPattern;
    case PATTERN_DEATH:
        return &KXPatterns::CreateDeathPattern;
    case PATTERN_FIASCO:
        return &KXPatterns::CreateFiascoPattern;
    case PATTERN_LAY_ON_GROUND:
        return &KXPatterns::CreateLayOnGroundPattern;
    // Talks
    case PATTERN_CUSTOMER_TALK:
        return &KXPatterns::CreateTalkToCustomerPattern;
    case PATTERN_TALK_TO:
        return &KXPatterns::CreateTalkToPartnerPattern;
    // Eating and the food storage.
    case PATTERN_PUT_FOOD_TO_STORAGE:
        return &KXPatterns::CreatePutFoodToStoragePattern;
    case PATTERN_EAT_FOOD:
        return &KXPatterns::CreateEatFoodFromStoragePattern;
    // Both ids lead to one factory and share an action key in the table, yet they remain separate
    // entries, and a pattern that comes back without an id is stamped with the one that was
    // requested.
    case PATTERN_EAT_FAST_FOOD:
    case PATTERN_EAT_FAST_FOOD_ALT:
        return &KXPatterns::CreateEatFastFoodPattern;
    case PATTERN_CHOOSE_WHAT_EAT:
        return &KXPatterns::CreateChooseWhatEatPattern;
    // Harvests.
    case PATTERN_VINEYARD_GRAPES:
        return &KXPatterns::CreateVineyardGrapePattern;
    // The two apple ids share a factory but differ in the table: the first has skill 3 and the
    // second has -1, so a search for skill 3 does not pick the second one.
    case PATTERN_APPLE_HARVEST:
    case PATTERN_APPLE_HARVEST_ANY:
        return &KXPatterns::CreateAppleHarvestPattern;
    // Unlike the apple pair, the orange ids have a factory each, so they must not be merged into
    // one case.
    case PATTERN_ORANGE_HARVEST:
        return &KXPatterns::CreateOrangeHarvestWithFruitPattern;
    case PATTERN_ORANGE_HARVEST_ANY:
        return &KXPatterns::CreateOrangeHarvestPattern;
    case PATTERN_GRADKA_CORN:
        return &KXPatterns::CreateGradkaCornPattern;
    case PATTERN_GRADKA_SUNFLOWER:
        return &KXPatterns::CreateGradkaSunflowerPattern;
    // Garden beds.
    case PATTERN_GRADKA_1:
        return &KXPatterns::CreateGradka1Pattern;
    case PATTERN_GRADKA_2:
        return &KXPatterns::CreateGradka2Pattern;
    case PATTERN_GRADKA_3:
        return &KXPatterns::CreateGradka3Pattern;
    case PATTERN_GRADKA_4:
        return &KXPatterns::CreateGradka4Pattern;
    // Production at the winery, mill, sheepfold, weaver and fire pan.
    case PATTERN_MAKE_SUGAR:
        return &KXPatterns::CreateWinerySugarPattern;
    case PATTERN_MILL_FLOUR:
        return &KXPatterns::CreateMillFlourPattern;
    case PATTERN_MAKE_WOOL:
        return &KXPatterns::CreateMakeWoolPattern;
    case PATTERN_MAKE_THREADS:
        return &KXPatterns::CreateMakeThreadsPattern;
    case PATTERN_MAKE_SUNFLOWER_OIL:
        return &KXPatterns::CreateMakeSunflowerOilPattern;
    // Leisure, needs and household.
    case PATTERN_WANDER:
        return &KXPatterns::CreateWanderPattern;
    case PATTERN_SICK:
        return &KXPatterns::CreateSickPattern;
    case PATTERN_RUN_TO_TOILET:
        return &KXPatterns::CreateRunToToiletPattern;
    case PATTERN_CHILD_SEEK_PARENTS:
        return &KXPatterns::CreateChildSeekParentsPattern;
    case PATTERN_MEDICAL_HEALING:
        return &KXPatterns::CreateMedicalHealingPattern;
    case PATTERN_DRINK_WATER:
        return &KXPatterns::CreateDrinkWaterPattern;
    case PATTERN_BENCH:
    case PATTERN_BENCH_ANY:
        return &KXPatterns::CreateBenchPattern;
    case PATTERN_CUSTOMER_BENCH:
        return &KXPatterns::CreateCustomerBenchPattern;
    // The numbered benches are kept apart from the two general bench ids above, which use a
    // different factory.
    case PATTERN_BENCH_1:
    case PATTERN_BENCH_2:
    case PATTERN_BENCH_3:
        return &KXPatterns::CreateBenchByIdPattern;
    case PATTERN_WATCH_VENERA_LEFT:
    case PATTERN_WATCH_VENERA_RIGHT:
    case PATTERN_WATCH_EAGLE_LEFT:
    case PATTERN_WATCH_EAGLE_RIGHT:
    case PATTERN_WATCH_CAT:
    case PATTERN_WATCH_SQUARE_FLOWERS:
        return &KXPatterns::CreateWatchStatuePattern;
    case PATTERN_WATCH_FOUNTAIN:
        return &KXPatterns::CreateWatchFountainPattern;
    case PATTERN_DRINK_COFFEE:
        return &KXPatterns::CreateDrinkCoffePattern;
    case PATTERN_PLAY_ON_GAME_MACHINE:
        return &KXPatterns::CreatePlayOnGameMachinePattern;
    case PATTERN_LAUNDER_WASHING:
        return &KXPatterns::CreateLaunderWashingPattern;
    case PATTERN_WATCH_RIVER:
        return &KXPatterns::CreateWatchRiverPattern;
    // Customers
    case PATTERN_CUSTOMER_GO_AWAY:
        return &KXPatterns::CreateCustomerGoAwayPattern;
    case PATTERN_CUSTOMER_GO_SHOPPING:
        return &KXPatterns::CreateCustomerGoShoppingPattern;
    case PATTERN_CUSTOMER_WANDER:
        return &KXPatterns::CreateCustomerWanderPattern;
    case PATTERN_CUSTOMER_TICKET_WALK:
        return &KXPatterns::CreateCustomerTicketWalkPattern;
    case PATTERN_CUSTOMER_REDRESS:
        return &KXPatterns::CreateCustomerReDressUp;
    case PATTERN_CUSTOMER_COFFEE:
        return &KXPatterns::CreateCustomerCoffeeOrWander;
    // Cleaning the littered places and throwing loads away.
    case PATTERN_CLEAN_CHURCH_TRASH:
        return &KXPatterns::CreateCleanChurchTrashPattern;
    case PATTERN_CLEAN_PALACE_TRASH:
        return &KXPatterns::CreateCleanPalaceTrashPattern;
    case PATTERN_CLEAN_WELL_TRASH:
        return &KXPatterns::CreateCleanWellTrashPattern;
    case PATTERN_CLEAN_SCIENCE_HOUSE_TRASH:
        return &KXPatterns::CreateCleanScienceHouseTrashPattern;
    case PATTERN_CLEAN_FOUNTAIN_TRASH:
        return &KXPatterns::CreateCleanFountainTrashPattern;
    case PATTERN_CLEAN_CAVE_TRASH:
        return &KXPatterns::CreateCleanCaveTrashPattern;
    case PATTERN_CLEAN_RELIEF_TRASH:
        return &KXPatterns::CreateCleanReliefTrashPattern;
    case PATTERN_THROW_TRASH_TO_DUMP:
        return &KXPatterns::CreateThrowTrashToDumpPattern;
    // Building, research and searching the map.
    case PATTERN_BUILD_HOUSE_1:
    // One factory serves all these building ids, and its only argument is the level. The id that
    // was asked for is therefore not passed to it; CreatePattern records it in m_currentId before
    // the call. PATTERN_ANY_BUILD is not in this group, because it lets the decision maker choose
    // the building.
    case PATTERN_BUILD_HOUSE_2:
    case PATTERN_BUILD_HOUSE_3:
    case PATTERN_BUILD_CLOAKROOM:
    case PATTERN_BUILD_CREAMERY:
    case PATTERN_BUILD_CREAMERY_UP0:
    case PATTERN_BUILD_CREAMERY_UP1:
    case PATTERN_BUILD_CHURCH:
    case PATTERN_BUILD_CHEST_BRIDGE:
    case PATTERN_BUILD_HEN_HOUSE:
    case PATTERN_BUILD_BRIDGE:
    case PATTERN_BUILD_COW_HOUSE:
    case PATTERN_BUILD_WINERY:
    case PATTERN_BUILD_WINERY_UP1:
    case PATTERN_BUILD_WINERY_UP2:
    case PATTERN_BUILD_MARKET:
    case PATTERN_BUILD_MILL:
    case PATTERN_BUILD_MILL_BAKERY:
    case PATTERN_BUILD_MILL_BAKERY_UP:
    case PATTERN_BUILD_PALACE_REPAIR:
    case PATTERN_BUILD_FAST_FOOD:
    case PATTERN_BUILD_FIREPAN:
    case PATTERN_BUILD_FIREPAN_UP0:
    case PATTERN_BUILD_FIREPAN_UP1:
    case PATTERN_BUILD_SHEEPFOLD:
    case PATTERN_BUILD_PIER:
    case PATTERN_BUILD_WEAVER:
    case PATTERN_BUILD_WEAVER_UP0:
    case PATTERN_BUILD_WEAVER_UP1:
        return &KXPatterns::CreateBuildPattern;
    case PATTERN_SCIENCE_FIGURINE_1:
    case PATTERN_SCIENCE_FIGURINE_2:
    case PATTERN_SCIENCE_FIGURINE_4:
    case PATTERN_SCIENCE_FIGURINE_5:
    case PATTERN_SCIENCE_FIGURINE_6:
    case PATTERN_SCIENCE_KUBOK:
    case PATTERN_SCIENCE_CHEST:
        return &KXPatterns::CreateScienceWorkPattern;
    case PATTERN_FIND_MUSHROOMS:
        return &KXPatterns::CreateFindMushroomsPattern;
    case PATTERN_FIND_EGGS:
        return &KXPatterns::CreateFindEggsPattern;
    case PATTERN_FIND_TRASH:
        return &KXPatterns::CreateFindTrashPattern;
    // Work at the pier, the fires, the cowshed, the science house and the cloakroom; the worms.
    case PATTERN_PIER_FISHING:
        return &KXPatterns::CreatePierFishingPattern;
    case PATTERN_FIRE_DOWN_SCIENCE_HOUSE:
        return &KXPatterns::CreateFireDownScienceHousePattern;
    case PATTERN_FIRE_DOWN_FOOD_STORAGE:
        return &KXPatterns::CreateFireDownFoodStoragePattern;
    case PATTERN_FIRE_DOWN_MILL:
        return &KXPatterns::CreateFireDownMillPattern;
    case PATTERN_COW_HOUSE_MILK:
        return &KXPatterns::CreateKorovnikMilkPattern;
    case PATTERN_WORMS:
        return &KXPatterns::CreateWormsPattern;
    case PATTERN_SCIENCE_TRAINING:
        return &KXPatterns::CreateScienceTrainingPattern;
    case PATTERN_CLOAKROOM_DRESS_UP:
        return &KXPatterns::CreateCloackroomDressUpPattern;
    // Register accepts the null pointer, and CreatePattern checks for it before calling, so an id
    // without a case gives a null pattern with no log message.
    default:
        return nullptr;
    }
}

} // namespace

// Exposes the raw table in its written order, valid for the whole run of the program. The skill
// column is not resolved here: the four garden bed rows still show kLookedUp (-2), and their real
// skill is found only in the registry entry. Names and action keys, in turn, are not copied into
// the registry, so this table is where to read them.
std::span<const SPatternRow> GetPatternRows()
{
    return kPatternRows;
}

// Searches the table row by row, so it works before the registry has been filled. The text belongs
// to the constant table and must not be freed. An id without a row gives null, which a caller has
// to check before printing it.
const char* GetPatternIdName(int32_t id) noexcept
{
    for (const SPatternRow& row : kPatternRows) {
        if (row.id == id) {
            return row.name;
        }
    }
    return nullptr;
}

// The registry is created on the first call and lives until the program ends. Creating it does not
// fill it: that is left to the first Reset. RegisterAllPatterns also writes through this function,
// so the entries always land in this one object.
CPatternRegistry& CPatternRegistry::Instance()
{
    static CPatternRegistry registry;
    return registry;
}

// Empties all entries and forgets the last request. m_built and m_level keep their values, so
// after an earlier Reset another one does not fill the table again; RegisterAllPatterns has to be
// called for that.
void CPatternRegistry::Clear() noexcept
{
    m_entries.fill(SEntry{});
    m_currentUnit = nullptr;
    m_flag = 0;
    m_currentId = 0;
}

// Writes the entry into the slot whose index equals the id, which is what lets CreatePattern go
// straight to it without a search. Registering an id a second time silently replaces the first
// entry. An id outside the array is logged and dropped, and the remaining registrations carry on.
void CPatternRegistry::Register(int32_t id, PatternFactory factory, int32_t work, int32_t skill)
{
    SEntry* entry = GetEntry(id);
    if (entry == nullptr) {
        Ostrel::LogError("WARNING: pattern id %d is outside the registry", id);
        return;
    }
    *entry = {id, factory, work, skill};
}

// Prepares the registry for a level. The entries do not depend on the level, so they are built on
// the first call only; later calls just replace the level pointer and clear the object warnings.
// Since the bed skills are looked up during that first call, the food tables must already hold
// their skills by then.
void CPatternRegistry::Reset(CKXLevel* level)
{
    if (!m_built) {
        m_built = true;
        RegisterAllPatterns();
    }
    // The pointer is stored without taking ownership. The creation methods do not read it:
    // CreatePattern uses the level it is given, and CreatePatternBySkill asks the unit for one.
    m_level = level;
    KXPatterns::ForgetPatternObjectWarnings();
}

// Null means that the index is out of range, not that the slot is empty: an unregistered slot
// still gives a valid pointer, so the caller has to look at the entry itself. The pointer leads
// into the registry's own array, and its contents change with Clear or a new Register.
const CPatternRegistry::SEntry* CPatternRegistry::GetEntry(int index) const noexcept
{
    // The test for a negative index must come before the cast, since -1 converted to size_t
    // becomes a huge position.
    return index >= 0 && index < kEntryCount ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

// The writable twin, used by Register; its bounds must stay equal to those of the const version.
CPatternRegistry::SEntry* CPatternRegistry::GetEntry(int index) noexcept
{
    return index >= 0 && index < kEntryCount ? &m_entries[static_cast<std::size_t>(index)] : nullptr;
}

// Builds a new pattern through the factory registered for the id. The registry keeps no pointer to
// the result, so each call runs the factory again. Null is an ordinary answer: it comes back for
// id 0, for an id out of range, for an empty entry and for a factory that declines.
KXPatterns::CBasePattern* CPatternRegistry::CreatePattern(int32_t id, CKXLevel* level, KXObjects::IGameObject* unit,
                                                          int32_t flag)
{
    // Id 0 stands for "no pattern" and is answered quietly, before the range check that would log
    // it. The fields of the previous request stay untouched.
    if (id == 0) {
        return nullptr;
    }
    // Ids come from saves and telegrams too: one outside the table names no pattern.
    if (id < 1 || id >= kEntryCount) {
        Ostrel::LogError("WARNING: pattern id %d is outside the registry", id);
        return nullptr;
    }
    // These three must be set before the factory runs, because its only parameter is the level.
    // CreateAnyBuildPattern, for one, reads the unit back from here.
    m_currentUnit = unit;
    m_flag = flag;
    m_currentId = id;
    const SEntry& entry = m_entries[static_cast<std::size_t>(id)];
    KXPatterns::CBasePattern* pattern = nullptr;
    // A slot with id 0 counts as unregistered, which is why 0 cannot be used for a real pattern.
    if (entry.id != 0 && entry.factory != nullptr) {
        pattern = entry.factory(level);
        // An id the factory has already set is kept. A request for PATTERN_ANY_BUILD may bring
        // back a pattern that carries the id of a particular building, and overwriting it would
        // lose which one was chosen. The stamp uses the parameter and not m_currentId, which a
        // nested request may have changed in the meantime.
        if (pattern != nullptr && pattern->GetPatternId() == 0) {
            pattern->SetPatternId(id);
        }
        // Once the factory has returned, the unit pointer is dropped so that it cannot outlive the
        // unit. Code that needs the unit must fetch it inside the factory; the flag and the id
        // stay until the next request.
        m_currentUnit = nullptr;
    }
    return pattern;
}

// Tries the patterns of one skill in ascending id order, not in table order, and returns the first
// that a factory agrees to create. Skill 20, for example, covers the science training and the
// figurine, kubok and chest research; if the lowest of those ids yields null, the next one is
// tried. Changing the numeric ids therefore changes the priority.
KXPatterns::CBasePattern* CPatternRegistry::CreatePatternBySkill(int32_t skill, KXObjects::IGameObject* unit)
{
    // Without a unit the search still runs, and the factories receive a null level.
    CKXLevel* level = unit != nullptr ? unit->GetLevel() : nullptr;
    // Starting at slot 0 does no harm, since CreatePattern answers id 0 with null and no message.
    // Empty slots that happen to match the skill are passed over in the same way.
    for (int32_t id = 0; id < kEntryCount; ++id) {
        if (m_entries[static_cast<std::size_t>(id)].skill != skill) {
            continue;
        }
        // The last argument is the flag; a search by skill always passes 1. Each attempt is a
        // complete request, so m_currentId ends up as the last id tried.
        if (KXPatterns::CBasePattern* pattern = CreatePattern(id, level, unit, 1)) {
            return pattern;
        }
    }
    return nullptr;
}

// Copies the table into the registry, adding the factory of each id. It can be run again, as every
// row simply overwrites its own slot.
void RegisterAllPatterns()
{
    CPatternRegistry& registry = CPatternRegistry::Instance();
    for (const SPatternRow& row : kPatternRows) {
        // Only rows marked kLookedUp are resolved; the others keep their number, including -1. For
        // PATTERN_GRADKA_2 the bed gives FOOD_PEPPER, and if the first skill producing it is at
        // index 7, then 7 is stored. The result is fixed at this moment, so a later change in the
        // food tables is not seen until the patterns are registered again.
        const int32_t skill = row.skill == kLookedUp ? SkillOfBed(row.gardenBed) : row.skill;
        registry.Register(row.id, FactoryOf(row.id), row.work, skill);
    }
}
