/*
 * Builds the text of the game's global settings file in memory and, in a separate step, checks
 * that the game's own reader accepts the result. MakeGlobalXml passes one growing string through a
 * helper for each section, so the order of its calls is the order of the sections in the file. The
 * list of defines in KXDef drives both halves: it decides which values are written and, later,
 * which ones must have been read. CheckGlobalXml looks at tables that OpenDefineFile fills, so the
 * text must already be on disk where that reader finds it. A mismatch at either stage is thrown as
 * a CGenerationError that names the file.
 */
#include "tools/demo_data/DemoGlobalXml.h"
#include "tools/demo_data/DemoShop.h"
#include "tools/demo_data/DemoEating.h"
#include "tools/demo_data/DemoFoodStorage.h"

#include <map>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoFoodData.h"

namespace DemoData {

namespace {

// Labels the errors thrown here and is handed to the food check for the same file. Nothing here
// opens the file by this path: OpenDefineFile takes no argument.
constexpr const char* kFileName = "xml/global.xml";

// Every define's value as the file writes it. The debug switches are off and the mirrors of game
// state that the level keeps start at 0; everything else is non-zero, since much of it divides.
// Growth and production times are short, so that a demo game shows them.
const std::map<std::string, std::string>& GetDefineValues()
{
    // Built on the first call and kept for the life of the process. The values are text because
    // they go into the file unchanged, between double quotes and without escaping, so a quote, an
    // ampersand or a less-than sign would break the XML. A name entered twice in this list raises
    // no error: std::map keeps just one of the entries. A name that also stands in the eating
    // values does stop the run, in AppendDefines.
    static const std::map<std::string, std::string> values = {
        // Integers.
        {"TREE_APPLES_MAX_ON_TREE", "6"},
        {"TREE_ORANGES_MAX_ON_TREE", "6"},
        {"VINEYARD_GROWS_INTERVAL_COUNT", "4"},
        {"VINEYARD_BERRY_MAX", "12"},
        {"VINEYARD_BERRY_START_GAME", "4"},
        {"CAVE_STONE_BLOCK_CLEAN_NUM_ITERS", "5"},
        {"BUILD_BAKERY_VOLUME", "60"},
        {"BUILD_BAR_VOLUME", "50"},
        {"BUILD_BEE_HOUSE_VOLUME", "30"},
        {"BUILD_BRIDGE_VOLUME", "40"},
        {"BUILD_CLOACKROOM_VOLUME", "40"},
        {"BUILD_CHURCH_VOLUME", "120"},
        {"BUILD_CREAMERY_UP0_VOLUME", "50"},
        {"BUILD_CREAMERY_UP1_VOLUME", "70"},
        {"BUILD_CREAMERY_VOLUME", "60"},
        {"BUILD_FAST_FOOD_VOLUME", "50"},
        {"BUILD_FIREPAN_UP0_VOLUME", "40"},
        {"BUILD_FIREPAN_UP1_VOLUME", "60"},
        {"BUILD_FIREPAN_UP2_VOLUME", "80"},
        {"BUILD_FIREPAN_VOLUME", "50"},
        {"BUILD_FISHDOM_VOLUME", "40"},
        {"BUILD_HOUSE_1_VOLUME", "40"},
        // Two new villagers build the second house in about a minute.
        {"BUILD_HOUSE_2_VOLUME", "6"},
        {"BUILD_HOUSE_3_VOLUME", "80"},
        {"BUILD_HEN_HOUSE_VOLUME", "6"},
        {"BUILD_KORVNIK_VOLUME", "60"},
        {"BUILD_MARKET_VOLUME", "80"},
        {"BUILD_MILL_BAKERY_UP_VOLUME", "80"},
        {"BUILD_MILL_BAKERY_VOLUME", "60"},
        {"BUILD_MILL_VOLUME", "60"},
        {"BUILD_PIER_VOLUME", "40"},
        {"BUILD_PALACE_REPAIR_VOLUME", "2"},
        {"BUILD_SHEEPFOLD_VOLUME", "60"},
        {"BUILD_VOLUME_BIG_HOUSE", "100"},
        {"BUILD_WEAVER_UP0_VOLUME", "50"},
        {"BUILD_WEAVER_UP1_VOLUME", "70"},
        {"BUILD_WEAVER_VOLUME", "60"},
        {"BUILD_WINERY_VOLUME", "60"},
        {"BUILD_WINERY_UP1_VOLUME", "70"},
        {"BUILD_WINERY_UP2_VOLUME", "90"},
        {"COFFE_PRICE", "5"},
        {"CLOAKROOM_PRICE", "10"},
        {"COUNT_PER_ITER_APPLE", "2"},
        {"COUNT_PER_ITER_BANANA", "2"},
        {"COUNT_PER_ITER_BERRY", "3"},
        {"COUNT_PER_ITER_EGG", "1"},
        {"COUNT_PER_ITER_GRAPE", "3"},
        {"COUNT_PER_ITER_FLOWER", "2"},
        {"COUNT_PER_ITER_GRADKA", "3"},
        {"COUNT_PER_ITER_CORN", "3"},
        {"COUNT_PER_ITER_POTATO", "3"},
        {"COUNT_PER_ITER_FISH", "1"},
        {"COUNT_PER_ITER_MILK", "2"},
        {"COUNT_CORN_PER_MILK_BEDON", "2"},
        {"COUNT_PER_ITER_ORANGE", "2"},
        {"COUNT_PER_ITER_SUNFLOWERS", "3"},
        {"DEBUG_DRESS_OFF", "0"},
        {"DEBUG_HAIR_FEATURE", "0"},
        {"FOOD_STORAGE_SLOTS_0", "4"},
        {"FOOD_STORAGE_SLOTS_1", "6"},
        {"FOOD_STORAGE_SLOTS_2", "8"},
        {"FOOD_STORAGE_SLOTS_3", "10"},
        {"FOOD_STORAGE_SLOT_SIZE_0", "10"},
        {"FOOD_STORAGE_SLOT_SIZE_1", "15"},
        {"FOOD_STORAGE_SLOT_SIZE_2", "20"},
        {"FOOD_STORAGE_SLOT_SIZE_3", "30"},
        {"FIRE_SCIENCE_HOUSE_ITER", "6"},
        {"FIRE_MILL_ITER", "6"},
        {"FIRE_TRASH_CAN_ITER", "4"},
        {"FIRE_FOOD_STORAGE_ITER", "6"},
        {"FIRE_MARKET_ITER", "6"},
        {"GRADKA_COUNT_MAX_CORN", "6"},
        {"G_POPULATION", "0"},
        {"G_MAX_POPULATION", "3"},
        {"G_MONEY", "0"},
        {"G_TECHPOINTS", "0"},
        {"G_MARKET_SLOTS", "4"},
        {"G_MARKET_SLOT_SIZE", "10"},
        {"G_NUM_TASKS", "0"},
        {"G_NUM_TRASHES", "0"},
        {"G_NUM_VITRAZH_COLLECTED", "0"},
        {"G_NUM_HIDDEN_OBJECTS_FOUND", "0"},
        {"G_NUM_BUTTERFLY_FOUND", "0"},
        {"G_NUM_COINS_FOUND", "0"},
        {"G_LAST_UNIT_ID", "0"},
        {"FR_TREE_GROWS_INTERVAL_COUNT", "4"},
        {"IS_DEBUG_MODE", "0"},
        {"RESERVED_INT_89", "1"},
        {"MASTER_PICKUP_HONEY_COUNT", "3"},
        {"MAX_NUM_CHICKENS", "6"},
        {"NEW_GAME_MONEY_NUM", "300"},
        {"NEW_GAME_TECHPOINTS_NUM", "10"},
        {"NUM_GAME_MUSIC_TRACKS", "4"},
        {"POPULATION_MAX_START", "3"},
        {"POPULATION_ADD_HOUSE_1", "2"},
        {"POPULATION_ADD_HOUSE_2", "3"},
        {"POPULATION_ADD_HOUSE_3", "4"},
        {"TRASH_SMELL_RADIUS", "120"},
        {"UNIT_PICKUP_CROPS_COUNT", "3"},
        {"SHOP_UNIT_PRICE_BASE", "100"},
        {"SHOP_UNIT_PRICE_MULTIPLIER", "2"},
        {"SHOP_UNIT_PRICE_POPULATION_FROM", "3"},
        {"TRASH_CLEAN_ITERS_SCIENCE_HOUSE", "4"},
        {"TRASH_CLEAN_ITERS_PALACE", "6"},
        {"TRASH_CLEAN_ITERS_FOUNTAIN", "3"},
        {"TRASH_CLEAN_ITERS_CHURCH", "4"},
        {"TRASH_CLEAN_ITERS_WELL", "3"},
        {"TREE_BRANCH_CUTS_NUM", "3"},
        {"CHICKEN_EGGS_MAX", "3"},
        {"CUSTOMERS_COUNT", "3"},
        {"CUSTOMERS_COUNT_MAX", "6"},
        {"_DEBUG_TALKS_OFF", "0"},
        // Floats.
        {"VINEYARD_GROWS_INTERVAL_MINUTE", "0.5"},
        {"CHILD_CAN_WORK", "15"},
        {"FR_TREE_GROWS_INTERVAL_MINUTE", "0.75"},
        {"FUN_REST_PER_SEC", "0.02"},
        {"FUN_TALK_PER_SEC", "0.03"},
        {"FUN_TALK_WITH_UNIT_DURATION", "6"},
        {"FUN_WORK_PER_SEC", "0.005"},
        {"FUN_STATUE_WATCH_PER_SEC", "0.03"},
        {"FUN_CURIOUSING_PER_SEC", "0.02"},
        {"FUN_GAME_MACHINE_PER_SEC", "0.05"},
        {"MEDICAL_APTHEK_HEALTH", "0.5"},
        {"MEDICAL_POMOST_HEALING_TIME", "20"},
        {"MUSHROOM_SHOW_TIME", "60"},
        // As slow as hunger: a village that works the whole level through still has fun left
        // for its chapters, and only trash and rain make it sad within one.
        {"NEEDS_FUN_FULL_SEC", "3600"},
        // A game hour from fed to hungry, and the slow last quarter as long again: the one garden
        // bed, worked between the chapters' tasks, feeds the first village.
        {"NEEDS_HUNGRY_FULL_IN_SEC", "3600"},
        {"NEEDS_THIRST_FULL_SEC", "360"},
        {"NEEDS_TIRED_FULL_SEC", "720"},
        {"RAIN_NONE_MAX", "90"},
        {"RAIN_NONE_MIN", "60"},
        {"RAIN_RAINING_MAX", "30"},
        {"RAIN_RAINING_MIN", "24"},
        {"RAIN_THUNDER_TIME", "6"},
        {"SICK_HEALTH_FULL_SEC", "300"},
        {"SPELL_DRUNK_DURATION", "30"},
        {"SPELL_RAISE_FUN", "0.5"},
        {"SPELL_RAISE_HEALTH", "0.5"},
        {"SPELL_RAISE_HUNGER", "0.5"},
        {"SPELL_RAISE_TIRED", "0.5"},
        {"SPELL_SPEEDUP_DURATION", "30"},
        {"TECHPOINT_MASTER_PER_SEC", "0.1"},
        {"SCIENCE_TECHPOINTS_FACTOR_UPGRADE", "1.5"},
        {"THIRST_DRINK_FULL_SEC", "6"},
        {"EGG_DISAPPEAR_TIME", "90"},
        {"VITRAZH_PIECE_DISAPPEAR_TIME", "60"},
        {"TIRED_REST_PER_SEC", "0.02"},
        {"TIRED_STAY_PER_SEC", "0.001"},
        {"TIRED_WALK_PER_SEC", "0.002"},
        {"TIRED_WORK_PER_SEC", "0.003"},
        {"TRASH_SMELL_FUN_DEC_PERSEC", "0.01"},
        {"ILLNESS_ONE_TRASH_INC_PRC", "0.5"},
        {"FIRE_DECREASE_TECHPOINTS_PER_SEC", "0.2"},
        {"FIRE_DECREASE_FOOD_PER_SEC", "0.2"},
        {"RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT", "2"},
        {"GLOBAL_DEMAND", "1"},
        {"GLOBAL_PRICE_MUL", "1"},
        {"GLOBAL_CUSTOMER_PATIENCE_MINS", "2"},
        // Points.
        {"RANDOM_TRASH_INTERVAL", "60,120"},
        {"UNIT_WISH_INTERVAL", "30,90"},
        // Vectors: a minimum and a maximum.
        {"MUSHROOM_APPEAR_INTERVAL", "30,60"},
        {"CHICKEN_EGG_APPEAR_INTERVAL", "20,40"},
        {"COW_MILKED_TIME_INTERVAL", "30,60"},
        {"CUSTOMERS_INTERVAL", "10,20"},
        {"UNIT_PERSONALITY_RANGE_HEALTH", "0.8,1.2"},
        {"UNIT_PERSONALITY_RANGE_HUNGRY", "0.8,1.2"},
        {"UNIT_PERSONALITY_RANGE_TIRED", "0.8,1.2"},
        {"UNIT_PERSONALITY_RANGE_FUN", "0.8,1.2"},
        {"UNIT_PERSONALITY_RANGE_THIRST", "0.8,1.2"},
        {"HIDDEN_COLLECTION_APPEAR_INTERVAL", "60,120"},
        {"HIDDEN_BUTTERFLY_APPER_INTERVAL", "60,120"},
        {"HIDDEN_COINS_APPEAR_INTERVAL", "45,90"},
        {"WORK_TIME_APPLES", "4,6"},
        {"WORK_TIME_ORANGES", "4,6"},
        {"WORK_TIME_POTATOS", "5,8"},
        {"WORK_TIME_PEPPER", "5,8"},
        {"WORK_TIME_WHEAT", "5,8"},
        {"WORK_TIME_ONION", "5,8"},
        {"WORK_TIME_SUGAR", "5,8"},
        {"WORK_TIME_CORN", "5,8"},
        {"WORK_TIME_MILK_PER_COW", "4,6"},
        {"WORK_TIME_MILK_GRASS_FOR_COWS", "3,5"},
        {"WORK_TIME_WOOL", "5,7"},
        {"WORK_TIME_MILL_FLOUR", "6,9"},
        {"WORK_TIME_SUNFLOWER_OIL", "6,9"},
        {"WORK_TIME_SUNFLOWERS", "5,8"},
        {"WORK_TIME_THREADS", "6,9"},
        {"WORK_TIME_FISH", "8,12"},
        {"VITRAZH_PIECE_APPEAR_INTERVAL", "6,12"},
        // Times: "h:m:s", "m:s" or seconds.
        {"CUSTOMERS_SHOPPING_TIME", "0:20"},
        {"KLUMBA_GROWTH_TIME_SEC", "1:00"},
        {"KLUMBA_FLOWERING_TIME", "2:00"},
        {"ILLNESS_PERIOD_MAX", "10:00"},
        {"ILLNESS_PERIOD_MIN", "4:00"},
        {"GRADKA_GROWS_TIME", "1:30"},
        {"GRADKA_GROWS_TIME_POTATO", "1:30"},
        {"GRADKA_GROWS_TIME_PEPPER", "2:00"},
        {"GRADKA_GROWS_TIME_WHEAT", "1:45"},
        {"GRADKA_GROWS_TIME_ONION", "1:15"},
        {"COFFE_ACTIVITY_TIME", "60"},
        {"TREE_APPLES_GROWTH_TIME", "2:00"},
        {"TREE_ORANGES_GROWTH_TIME", "2:30"},
        {"G_PLAY_TIME", "0"},
        {"GRADKS_GROWTH_TIME_CORN", "2:00"},
        {"ADS_TIME_NEWSPAPER", "3:00"},
        {"ADS_TIME_RADIO", "5:00"},
        {"ADS_TIME_TV", "0:08:00"},
    };
    return values;
}

// One point of a graph, written as the x and y attributes of a key element.
struct SGraphKey {
    float x;
    float y;
};

// A graph's name becomes its XML element name, so it must be valid as one. The keys are written in
// the order held here, without sorting.
struct SGraph {
    const char* name;
    std::vector<SGraphKey> keys;
};

// A skilled potato grower works faster and needs fewer rounds to learn; builders and scientists
// start half able.
const std::vector<SGraph>& GetGraphs()
{
    // The keys of each graph start at x = 0 and rise in x; keep that order when adding one, since
    // nothing later sorts or checks them. The two axes have no common range: SKILL_POTATO_ITERS
    // runs to x = 120, and SKILL_BUILDER_FACTOR reaches y = 1.25.
    static const std::vector<SGraph> graphs = {
        {"SKILL_POTATO_FACTOR", {{0.0f, 0.5f}, {0.5f, 0.8f}, {1.0f, 1.0f}}},
        {"SKILL_POTATO_ITERS", {{0.0f, 0.0f}, {40.0f, 0.5f}, {120.0f, 1.0f}}},
        {"SKILL_BUILDER_FACTOR", {{0.0f, 0.5f}, {1.0f, 1.25f}}},
        {"SKILL_SCIENCE_FACTOR", {{0.0f, 0.5f}, {1.0f, 1.0f}}},
    };
    return graphs;
}

// Gives a float its shortest fixed-point text, to six decimals at most: 0.8 becomes "0.8" and 120
// becomes "120". Anything finer than six decimals is rounded away, so a tiny value such as
// 0.0000001 comes out as "0". It expects a point as the decimal separator, as std::to_string
// writes under the default C locale.
std::string FloatText(float value)
{
    std::string text = std::to_string(value);
    // Zeros of the whole part are in no danger, because std::to_string writes six decimals for a
    // finite value and the loop halts at the point: "40.000000" shrinks to "40." and no further.
    while (text.size() > 1 && text.back() == '0') {
        text.pop_back();
    }
    // Must follow the loop, since the point is last only once all the decimals were zeros: "40."
    // becomes "40", while "0.8" is left as it is.
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// Writes one element for each define that has a type, and holds the values and the game's list of
// defines to an exact match in both directions. A define without a value stops the run inside the
// loop, and a value without a define stops it after the loop.
void AppendDefines(std::string& xml)
{
    // A copy, because the eating values are merged into it. Merging into the shared table instead
    // would make a second call fail on names that the first had added.
    std::map<std::string, std::string> values = GetDefineValues();
    for (const auto& [name, value] : GetEatingDefineValues()) {
        // emplace leaves an existing entry alone and reports false, so a name given in both tables
        // is refused rather than one value silently winning.
        if (!values.emplace(name, value).second) {
            throw CGenerationError(kFileName, "gives the define " + name + " twice");
        }
    }
    size_t written = 0;
    xml += "  <DEFINES>\n";
    // Walks the game's defines and not the map, so the file follows their order instead of the
    // map's alphabetical one, and a define added to the game without a value here is noticed.
    for (const Ostrel::SEnumName& define : KXDef::GetDefineNames()) {
        // A name without a type gets no element and needs no value. It is not counted either, so a
        // value listed for such a name fails the count below.
        if (KXDef::GetDefineType(define.value) == KXDef::DEF_TYPE_NONE) {
            continue;
        }
        const auto value = values.find(define.name);
        if (value == values.end()) {
            throw CGenerationError(kFileName, std::string("has no value for the define ") + define.name);
        }
        xml += "    <" + std::string(define.name) + " v=\"" + value->second + "\"/>\n";
        ++written;
    }
    xml += "  </DEFINES>\n";
    // Each typed define has found its value by now, so with unique define names a lower count
    // means the map holds a name the loop never took, through a misspelling or a missing type. If
    // the map has 10 entries and 9 were written, one is such a stray. The count can't tell which
    // name it is.
    if (written != values.size()) {
        throw CGenerationError(kFileName, "lists a value for a name that is no typed define");
    }
}

// The customer types are fixed text, not a table. CheckGlobalXml expects exactly two of them after
// reading, so adding or removing one here means changing the number there as well.
void AppendCustomers(std::string& xml)
{
    xml += "  <CUSTOMERS>\n";
    xml += "    <CUSTOMER_1 money=\"20,60\" patience_mins=\"1,3\" varity=\"3\"/>\n";
    xml += "    <CUSTOMER_WHITH_TICKET money=\"40,100\" patience_mins=\"2,4\" varity=\"1\"/>\n";
    xml += "  </CUSTOMERS>\n";
}

// Nests the key elements of a graph inside an element named after it. The numbers go through
// FloatText, so the key {0.5f, 0.8f} is written as x="0.5" y="0.8".
void AppendGraphs(std::string& xml)
{
    xml += "  <GRAPHS>\n";
    for (const SGraph& graph : GetGraphs()) {
        xml += "    <" + std::string(graph.name) + ">\n";
        for (const SGraphKey& key : graph.keys) {
            xml += "      <key x=\"" + FloatText(key.x) + "\" y=\"" + FloatText(key.y) + "\"/>\n";
        }
        xml += "    </" + std::string(graph.name) + ">\n";
    }
    xml += "  </GRAPHS>\n";
}

} // namespace

// Returns the whole document and writes nothing to disk. An error in a section leaves through here
// and drops the partly built string, so a caller never receives half a file.
std::string MakeGlobalXml()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<global>\n";
    AppendDefines(xml);
    AppendCustomers(xml);
    AppendGraphs(xml);
    // The food and shop sections come from their own modules but must land inside the root
    // element, so they are appended before it is closed. The two spaces match the depth of the
    // sections above.
    AppendFoodSections(xml, "  ");
    AppendShopItems(xml, "  ");
    xml += "</global>\n";
    return xml;
}

// Reads the file back through the game's reader and checks what arrived in the game's tables. It
// returns quietly on success and throws at the first mismatch.
void CheckGlobalXml()
{
    try {
        // Has to come first: the checks below look at the define table and the customer types as
        // this read leaves them.
        OpenDefineFile();
    } catch (const Ostrel::CException& exception) {
        // Turns the engine's exception into the generator's own type, so that a reading failure is
        // reported with the file name like the other errors here. Exceptions of other types pass
        // through unchanged.
        throw CGenerationError(kFileName, exception.GetMessage().c_str());
    }
    for (const Ostrel::SEnumName& define : KXDef::GetDefineNames()) {
        const KXDef::EDefineType type = KXDef::GetDefineType(define.value);
        // The define's number is its index in the table, and the type stored there must equal the
        // declared one. Just the types are compared, so this shows that an entry was filled, not
        // that its number is the one written. Names without a type are passed over, as they were
        // when writing.
        if (type != KXDef::DEF_TYPE_NONE && CDef::GetTable()[static_cast<size_t>(define.value)].type != type) {
            throw CGenerationError(kFileName, std::string("the define ") + define.name + " was not read");
        }
    }
    // The two elements that AppendCustomers writes.
    if (KXObjects::GetCustomerTypes().size() != 2) {
        throw CGenerationError(kFileName, "the customer types were not read");
    }
    CheckFoodStorageFoods(kFileName);
}

} // namespace DemoData
