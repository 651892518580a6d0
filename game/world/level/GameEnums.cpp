/*
 * Translates enumeration names used in data into int32_t values and back. The name/value pairs sit
 * in compile-time arrays private to this file, except the sound ids, which come from KXData. Each
 * getter wraps one set in a function-local static on its first call and returns that same object
 * afterwards, so callers share it and need no setup order. Lookups use the map built from the
 * pairs; EnumValueToName adds a strict variant that throws where FindName would return null.
 */
#include "game/world/level/GameEnums.h"

#include "engine/foundation/Exception.h"
#include "game/world/level/SoundID.h"

namespace {

// The pairs run in value order from 0 to 68, with NONE (-1) last. The two RECEIPT markers have
// names like the goods, so looking up RECEIPT_SECTION_BEGIN succeeds with 18. Code that walks the
// products has to stay strictly between 18 and 57, which leaves the 38 values 19 to 56. COUNT is
// found as well, as 68, so a successful lookup does not prove that the value is a usable item.
constexpr Ostrel::SEnumName kFoodItemNames[] = {
    {"FOOD_APPLE", EFoodItem::FOOD_APPLE},
    {"FOOD_MUSHROOM", EFoodItem::FOOD_MUSHROOM},
    {"FOOD_GRAPE", EFoodItem::FOOD_GRAPE},
    {"FOOD_CORN", EFoodItem::FOOD_CORN},
    {"FOOD_SUGAR", EFoodItem::FOOD_SUGAR},
    {"FOOD_SUNFLOWER", EFoodItem::FOOD_SUNFLOWER},
    {"FOOD_SUNFLOWER_OIL", EFoodItem::FOOD_SUNFLOWER_OIL},
    {"FOOD_WHEAT", EFoodItem::FOOD_WHEAT},
    {"FOOD_FLOUR", EFoodItem::FOOD_FLOUR},
    {"FOOD_FISH", EFoodItem::FOOD_FISH},
    {"FOOD_POTATO", EFoodItem::FOOD_POTATO},
    {"FOOD_EGG", EFoodItem::FOOD_EGG},
    {"FOOD_MILK", EFoodItem::FOOD_MILK},
    {"FOOD_PEPPER", EFoodItem::FOOD_PEPPER},
    {"FOOD_WOOL", EFoodItem::FOOD_WOOL},
    {"FOOD_ONION", EFoodItem::FOOD_ONION},
    {"FOOD_THREADS", EFoodItem::FOOD_THREADS},
    {"FOOD_ORANGE", EFoodItem::FOOD_ORANGE},
    {"RECEIPT_SECTION_BEGIN", EFoodItem::RECEIPT_SECTION_BEGIN},
    {"RC_APPLE_CAKE", EFoodItem::RC_APPLE_CAKE},
    {"RC_APPLE_PIE", EFoodItem::RC_APPLE_PIE},
    {"RC_BLUE_CHEESE", EFoodItem::RC_BLUE_CHEESE},
    {"RC_CANDY", EFoodItem::RC_CANDY},
    {"RC_CARAMEL", EFoodItem::RC_CARAMEL},
    {"RC_CARPET", EFoodItem::RC_CARPET},
    {"RC_CHEESE", EFoodItem::RC_CHEESE},
    {"RC_CIDER", EFoodItem::RC_CIDER},
    {"RC_COOKIE", EFoodItem::RC_COOKIE},
    {"RC_DONUTS", EFoodItem::RC_DONUTS},
    {"RC_DRESS", EFoodItem::RC_DRESS},
    {"RC_FABRIC", EFoodItem::RC_FABRIC},
    {"RC_FISHCAKE", EFoodItem::RC_FISHCAKE},
    {"RC_FISH_AND_CHIPS", EFoodItem::RC_FISH_AND_CHIPS},
    {"RC_FRENCH_FRIES", EFoodItem::RC_FRENCH_FRIES},
    {"RC_FRESH_JUICE", EFoodItem::RC_FRESH_JUICE},
    {"RC_FRIED_FISH", EFoodItem::RC_FRIED_FISH},
    {"RC_FRUIT_BUTTER", EFoodItem::RC_FRUIT_BUTTER},
    {"RC_FRUIT_SALAD", EFoodItem::RC_FRUIT_SALAD},
    {"RC_GRAPE_CANDY", EFoodItem::RC_GRAPE_CANDY},
    {"RC_GREEN_SALAD", EFoodItem::RC_GREEN_SALAD},
    {"RC_ICECREAM", EFoodItem::RC_ICECREAM},
    {"RC_ICECREAM_CAKE", EFoodItem::RC_ICECREAM_CAKE},
    {"RC_JAM", EFoodItem::RC_JAM},
    {"RC_JUICE", EFoodItem::RC_JUICE},
    {"RC_LUNCH_PACKAGE", EFoodItem::RC_LUNCH_PACKAGE},
    {"RC_ORANGE_COOKIE", EFoodItem::RC_ORANGE_COOKIE},
    {"RC_PIZZA", EFoodItem::RC_PIZZA},
    {"RC_POPCORN", EFoodItem::RC_POPCORN},
    {"RC_POTATO_SALAD", EFoodItem::RC_POTATO_SALAD},
    {"RC_POWDERED_DONUTS", EFoodItem::RC_POWDERED_DONUTS},
    {"RC_RAISINS", EFoodItem::RC_RAISINS},
    {"RC_SCRAMBLED_EGGS", EFoodItem::RC_SCRAMBLED_EGGS},
    {"RC_SOUR_CREAM", EFoodItem::RC_SOUR_CREAM},
    {"RC_SPARKLING_WINE", EFoodItem::RC_SPARKLING_WINE},
    {"RC_VEGETABLE_SALAD", EFoodItem::RC_VEGETABLE_SALAD},
    {"RC_WINE", EFoodItem::RC_WINE},
    {"RC_YOGURT", EFoodItem::RC_YOGURT},
    {"RECEIPT_SECTION_END", EFoodItem::RECEIPT_SECTION_END},
    {"FIND_BIRD", EFoodItem::FIND_BIRD},
    {"FIND_HERB", EFoodItem::FIND_HERB},
    {"FIND_PERL", EFoodItem::FIND_PERL},
    {"FIND_RING", EFoodItem::FIND_RING},
    {"FIND_ROCK", EFoodItem::FIND_ROCK},
    {"FIND_SPAM", EFoodItem::FIND_SPAM},
    {"FIND_SQUIRELL", EFoodItem::FIND_SQUIRELL},
    {"FIND_VCARD", EFoodItem::FIND_VCARD},
    {"ICON_DRESS", EFoodItem::ICON_DRESS},
    {"ICON_FIRE", EFoodItem::ICON_FIRE},
    {"COUNT", EFoodItem::COUNT},
    {"NONE", EFoodItem::NONE},
};

// Skill numbers do not follow the food numbers even where the names match: SKILL_ORANGE is 2 while
// FOOD_ORANGE is 17, and SKILL_APPLE is 3 while FOOD_APPLE is 0. Going from one to the other needs
// an explicit mapping, not a cast or a fixed offset. The closing entries carry the prefix, so this
// table knows SKILL_COUNT and SKILL_NONE but neither COUNT nor NONE.
constexpr Ostrel::SEnumName kSkillNames[] = {
    {"SKILL_TRASH", ESkill::SKILL_TRASH},
    {"SKILL_BUILDER", ESkill::SKILL_BUILDER},
    {"SKILL_ORANGE", ESkill::SKILL_ORANGE},
    {"SKILL_APPLE", ESkill::SKILL_APPLE},
    {"SKILL_CORN", ESkill::SKILL_CORN},
    {"SKILL_SUGAR", ESkill::SKILL_SUGAR},
    {"SKILL_GRAPE", ESkill::SKILL_GRAPE},
    {"SKILL_WHEAT", ESkill::SKILL_WHEAT},
    {"SKILL_FLOUR", ESkill::SKILL_FLOUR},
    {"SKILL_MUSHROOM", ESkill::SKILL_MUSHROOM},
    {"SKILL_POTATO", ESkill::SKILL_POTATO},
    {"SKILL_SUNFLOWER", ESkill::SKILL_SUNFLOWER},
    {"SKILL_SUNFLOWER_OIL", ESkill::SKILL_SUNFLOWER_OIL},
    {"SKILL_MILK", ESkill::SKILL_MILK},
    {"SKILL_FISH", ESkill::SKILL_FISH},
    {"SKILL_EGG", ESkill::SKILL_EGG},
    {"SKILL_WOOL", ESkill::SKILL_WOOL},
    {"SKILL_THREADS", ESkill::SKILL_THREADS},
    {"SKILL_ONION", ESkill::SKILL_ONION},
    {"SKILL_PEPPER", ESkill::SKILL_PEPPER},
    {"SKILL_SCIENCE", ESkill::SKILL_SCIENCE},
    {"SKILL_COUNT", ESkill::SKILL_COUNT},
    {"SKILL_NONE", ESkill::SKILL_NONE},
};

// The empty state is CARRY_NOTHING, value 0, so a zeroed field means empty hands. No entry has -1:
// FindName returns null for it and EnumValueToName throws.
constexpr Ostrel::SEnumName kCarryItemNames[] = {
    {"CARRY_NOTHING", ECarryItem::CARRY_NOTHING},
    {"CARRY_DUMMY", ECarryItem::CARRY_DUMMY},
    {"CARRY_APPLE", ECarryItem::CARRY_APPLE},
    {"CARRY_BAG_1", ECarryItem::CARRY_BAG_1},
    {"CARRY_BAG_2", ECarryItem::CARRY_BAG_2},
    {"CARRY_BAG_3", ECarryItem::CARRY_BAG_3},
    {"CARRY_BUILD_MATER", ECarryItem::CARRY_BUILD_MATER},
    {"CARRY_BUILD_MATER2", ECarryItem::CARRY_BUILD_MATER2},
    {"CARRY_BUILD_TRASH", ECarryItem::CARRY_BUILD_TRASH},
    {"CARRY_CORN", ECarryItem::CARRY_CORN},
    {"CARRY_EGG", ECarryItem::CARRY_EGG},
    {"CARRY_FISH", ECarryItem::CARRY_FISH},
    {"CARRY_FLOUR", ECarryItem::CARRY_FLOUR},
    {"CARRY_FLOWERS", ECarryItem::CARRY_FLOWERS},
    {"CARRY_GRAPE", ECarryItem::CARRY_GRAPE},
    {"CARRY_GRASS", ECarryItem::CARRY_GRASS},
    {"CARRY_LEAVES", ECarryItem::CARRY_LEAVES},
    {"CARRY_MILK", ECarryItem::CARRY_MILK},
    {"CARRY_MUSHROOM", ECarryItem::CARRY_MUSHROOM},
    {"CARRY_ONION", ECarryItem::CARRY_ONION},
    {"CARRY_ORANGE", ECarryItem::CARRY_ORANGE},
    {"CARRY_PEPPER", ECarryItem::CARRY_PEPPER},
    {"CARRY_POTATO", ECarryItem::CARRY_POTATO},
    {"CARRY_ROCKS", ECarryItem::CARRY_ROCKS},
    {"CARRY_SUGAR", ECarryItem::CARRY_SUGAR},
    {"CARRY_SUNFLOWER", ECarryItem::CARRY_SUNFLOWER},
    {"CARRY_SUNFLOWER_OIL", ECarryItem::CARRY_SUNFLOWER_OIL},
    {"CARRY_THREADS", ECarryItem::CARRY_THREADS},
    {"CARRY_TRASH", ECarryItem::CARRY_TRASH},
    {"CARRY_WASH", ECarryItem::CARRY_WASH},
    {"CARRY_WATER", ECarryItem::CARRY_WATER},
    {"CARRY_WHEAT", ECarryItem::CARRY_WHEAT},
    {"CARRY_WOOL", ECarryItem::CARRY_WOOL},
    {"CARRYS_COUNT", ECarryItem::CARRYS_COUNT},
};

// NONE stands first, so an entry's position is one more than its value: CUSTOMER_1 is entry 1 with
// value 0. Go from value to name through the map, not by indexing the pairs. The strings repeat
// the enumerators letter for letter, WHITH included; if a string is respelled here, data that uses
// the old spelling is no longer found.
constexpr Ostrel::SEnumName kCustomerTypeNames[] = {
    {"NONE", ECustomerType::NONE},
    {"CUSTOMER_1", ECustomerType::CUSTOMER_1},
    {"CUSTOMER_WHITH_TICKET", ECustomerType::CUSTOMER_WHITH_TICKET},
    {"COUNT", ECustomerType::COUNT},
};

// The values skip 0 and there is no count entry. A zeroed wish is therefore neither NONE nor a
// wish, and EnumValueToName throws "EnumValueToName: EWish has no name for 0" for it.
// WISH_TO_EAT_SOMETHING (3) and WISH_TO_EAT (10) are separate values.
constexpr Ostrel::SEnumName kWishNames[] = {
    {"NONE", EWish::NONE},
    {"WISH_TO_SAY", EWish::WISH_TO_SAY},
    {"WISH_TO_BUY_SOMETHING", EWish::WISH_TO_BUY_SOMETHING},
    {"WISH_TO_EAT_SOMETHING", EWish::WISH_TO_EAT_SOMETHING},
    {"WISH_TO_DRINK", EWish::WISH_TO_DRINK},
    {"WISH_TO_SING", EWish::WISH_TO_SING},
    {"WISH_TO_SIT_ON_BENCH", EWish::WISH_TO_SIT_ON_BENCH},
    {"WISH_TO_LAY_ON_DAYBED", EWish::WISH_TO_LAY_ON_DAYBED},
    {"WISH_TO_COMMUNICATE", EWish::WISH_TO_COMMUNICATE},
    {"WISH_TO_BUILD", EWish::WISH_TO_BUILD},
    {"WISH_TO_EAT", EWish::WISH_TO_EAT},
    {"WISH_MEDIKIT", EWish::WISH_MEDIKIT},
    {"WISH_SAD", EWish::WISH_SAD},
    {"WISH_TRASH_CLEAN", EWish::WISH_TRASH_CLEAN},
    {"WISH_SCIENTING", EWish::WISH_SCIENTING},
    {"WISH_FLOWER", EWish::WISH_FLOWER},
    {"WISH_CUST_EMPTY_MARKET", EWish::WISH_CUST_EMPTY_MARKET},
    {"WISH_CUST_PRICE_HIGH", EWish::WISH_CUST_PRICE_HIGH},
    {"WISH_QUESTION", EWish::WISH_QUESTION},
    {"WISH_NOTE", EWish::WISH_NOTE},
    {"WISH_COFFE", EWish::WISH_COFFE},
};

// Positions are again one ahead of the values: ARKA_OLD_CENTER (0) is entry 1 and CURTAIN_LADDER
// (93) is entry 94. An array indexed by piece needs COUNT, that is 94, elements, and NONE (-1)
// must be filtered out before indexing.
constexpr Ostrel::SEnumName kInterierItemNames[] = {
    {"NONE", EInterierItemID::NONE},
    {"ARKA_OLD_CENTER", EInterierItemID::ARKA_OLD_CENTER},
    {"ARKA_OLD_LEFT", EInterierItemID::ARKA_OLD_LEFT},
    {"ARKA_OLD_RIGHT", EInterierItemID::ARKA_OLD_RIGHT},
    {"BASE", EInterierItemID::BASE},
    {"BF_PANNEL", EInterierItemID::BF_PANNEL},
    {"BUTTERFLIES", EInterierItemID::BUTTERFLIES},
    {"BIRD", EInterierItemID::BIRD},
    {"BRACELET", EInterierItemID::BRACELET},
    {"CAKE", EInterierItemID::CAKE},
    {"CANDLE_1", EInterierItemID::CANDLE_1},
    {"CANDLE_2", EInterierItemID::CANDLE_2},
    {"CANDLE_TABLE", EInterierItemID::CANDLE_TABLE},
    {"CARPET", EInterierItemID::CARPET},
    {"CARPET_FLOUR", EInterierItemID::CARPET_FLOUR},
    {"CHEST", EInterierItemID::CHEST},
    {"CLOCK", EInterierItemID::CLOCK},
    {"COINS", EInterierItemID::COINS},
    {"COL_NEW_CENT", EInterierItemID::COL_NEW_CENT},
    {"COL_NEW_LEFT", EInterierItemID::COL_NEW_LEFT},
    {"COL_NEW_RIGHT", EInterierItemID::COL_NEW_RIGHT},
    {"COLLECTIONS", EInterierItemID::COLLECTIONS},
    {"CURTAINS_OLD", EInterierItemID::CURTAINS_OLD},
    {"DOOR_OLD_LEFT", EInterierItemID::DOOR_OLD_LEFT},
    {"DOOR_OLD_RIGHT", EInterierItemID::DOOR_OLD_RIGHT},
    {"DRUGS", EInterierItemID::DRUGS},
    {"EXPL_HOLE_1", EInterierItemID::EXPL_HOLE_1},
    {"EXPL_HOLE_2", EInterierItemID::EXPL_HOLE_2},
    {"EXPL_HOLE_3", EInterierItemID::EXPL_HOLE_3},
    {"EXPL_HOLE_4", EInterierItemID::EXPL_HOLE_4},
    {"EXPL_SMOKE_1", EInterierItemID::EXPL_SMOKE_1},
    {"EXPL_SMOKE_2", EInterierItemID::EXPL_SMOKE_2},
    {"EXPL_SMOKE_3", EInterierItemID::EXPL_SMOKE_3},
    {"EXPL_SMOKE_4", EInterierItemID::EXPL_SMOKE_4},
    {"EXPL_SMOKE_5", EInterierItemID::EXPL_SMOKE_5},
    {"FABRIC_1", EInterierItemID::FABRIC_1},
    {"FABRIC_2", EInterierItemID::FABRIC_2},
    {"FABRIC_3", EInterierItemID::FABRIC_3},
    {"FABRIC_4", EInterierItemID::FABRIC_4},
    {"FIREPLACE_NEW", EInterierItemID::FIREPLACE_NEW},
    {"FLOUR_HOLE_BIG", EInterierItemID::FLOUR_HOLE_BIG},
    {"FLOUR_HOLE_SMALL", EInterierItemID::FLOUR_HOLE_SMALL},
    {"FLOUR_OLD", EInterierItemID::FLOUR_OLD},
    {"FLOWER_BASKET", EInterierItemID::FLOWER_BASKET},
    {"FLOWERS_LAD_LEFT", EInterierItemID::FLOWERS_LAD_LEFT},
    {"FLOWERS_LAD_RIGHT", EInterierItemID::FLOWERS_LAD_RIGHT},
    {"GLOBUS", EInterierItemID::GLOBUS},
    {"HANDPRINT", EInterierItemID::HANDPRINT},
    {"HELMET", EInterierItemID::HELMET},
    {"KAMIN_FIRE", EInterierItemID::KAMIN_FIRE},
    {"LADDER_BROKEN", EInterierItemID::LADDER_BROKEN},
    {"LADDER_NEW", EInterierItemID::LADDER_NEW},
    {"LADDER_OLD", EInterierItemID::LADDER_OLD},
    {"LAMP_BROKEN", EInterierItemID::LAMP_BROKEN},
    {"LAMP_GLINT", EInterierItemID::LAMP_GLINT},
    {"MARK_BOOK", EInterierItemID::MARK_BOOK},
    {"MEBEL_LEFT", EInterierItemID::MEBEL_LEFT},
    {"MEBEL_RIGHT", EInterierItemID::MEBEL_RIGHT},
    {"NECKLACE", EInterierItemID::NECKLACE},
    {"NEFERTITI", EInterierItemID::NEFERTITI},
    {"OLD_LETTER", EInterierItemID::OLD_LETTER},
    {"OLD_BOOKS", EInterierItemID::OLD_BOOKS},
    {"PANNEL_OLD", EInterierItemID::PANNEL_OLD},
    {"PHOTO_PICTURE", EInterierItemID::PHOTO_PICTURE},
    {"PICTURE_LEFT", EInterierItemID::PICTURE_LEFT},
    {"PLANT_1", EInterierItemID::PLANT_1},
    {"PLANT_2", EInterierItemID::PLANT_2},
    {"PLANT_3", EInterierItemID::PLANT_3},
    {"POCKET_WATCH", EInterierItemID::POCKET_WATCH},
    {"SCULPT_LADDER_LEFT", EInterierItemID::SCULPT_LADDER_LEFT},
    {"SCULPT_LADDER_RIGHT", EInterierItemID::SCULPT_LADDER_RIGHT},
    {"SHIP", EInterierItemID::SHIP},
    {"SQUIRELL", EInterierItemID::SQUIRELL},
    {"TABLE_LEFT", EInterierItemID::TABLE_LEFT},
    {"TABLE_RIGHT", EInterierItemID::TABLE_RIGHT},
    {"TULLE", EInterierItemID::TULLE},
    {"VASE", EInterierItemID::VASE},
    {"VITRAZH", EInterierItemID::VITRAZH},
    {"VITRAZH_GLINT", EInterierItemID::VITRAZH_GLINT},
    {"VITRAZH_FULL", EInterierItemID::VITRAZH_FULL},
    {"WALL_MASK", EInterierItemID::WALL_MASK},
    {"WEAPON_1", EInterierItemID::WEAPON_1},
    {"WEAPON_2", EInterierItemID::WEAPON_2},
    {"DIRT_FLOUR", EInterierItemID::DIRT_FLOUR},
    {"DIRT_LADDER", EInterierItemID::DIRT_LADDER},
    {"DIRT_TABLE_LEFT", EInterierItemID::DIRT_TABLE_LEFT},
    {"DIRT_KAMIN", EInterierItemID::DIRT_KAMIN},
    {"DIRT_TABLE_RIGHT", EInterierItemID::DIRT_TABLE_RIGHT},
    {"SUITCASE_LEFT", EInterierItemID::SUITCASE_LEFT},
    {"SUITCASE_RIGHT", EInterierItemID::SUITCASE_RIGHT},
    {"WEB_1", EInterierItemID::WEB_1},
    {"WEB_2", EInterierItemID::WEB_2},
    {"WEB_3", EInterierItemID::WEB_3},
    {"WEB_4", EInterierItemID::WEB_4},
    {"CURTAIN_LADDER", EInterierItemID::CURTAIN_LADDER},
    {"COUNT", EInterierItemID::COUNT},
};

// Every shop item id by its name in the data files, including the section markers.
constexpr Ostrel::SEnumName kShopItemNames[] = {
    {"NONE", 0},
    {"SHOP_ADS_CALL", 1},
    {"SHOP_ADS_NEWSPAPER", 2},
    {"SHOP_ADS_RADIO", 3},
    {"SHOP_ADS_TVSET", 4},
    {"SHOP_BAKERY", 5},
    {"SHOP_BAR", 6},
    {"SHOP_BEE_HOUSE_1", 7},
    {"SHOP_BEE_HOUSE_2", 8},
    {"SHOP_BEE_HOUSE_3", 9},
    {"SHOP_BENCH_1", 10},
    {"SHOP_BENCH_2", 11},
    {"SHOP_BENCH_3", 12},
    {"SHOP_BRIDGE", 13},
    {"SHOP_CHICKEN", 14},
    {"SHOP_COFFE_MACHINE", 15},
    {"SHOP_CLOAKROOM", 16},
    {"SHOP_FISH_DOM", 17},
    {"SHOP_FAST_FOOD", 18},
    {"SHOP_GAME_MACHINE", 19},
    {"SHOP_GRADKA_1", 20},
    {"SHOP_GRADKA_2", 21},
    {"SHOP_GRADKA_3", 22},
    {"SHOP_GRADKA_4", 23},
    {"SHOP_GRADKA_CORN", 24},
    {"SHOP_GRADKA_SUNFLOWER", 25},
    {"SHOP_FIGURINE_1", 26},
    {"SHOP_FIGURINE_2", 27},
    {"SHOP_FIGURINE_3", 28},
    {"SHOP_FIGURINE_4", 29},
    {"SHOP_FIGURINE_5", 30},
    {"SHOP_FIGURINE_6", 31},
    {"SHOP_FENCE_FLOWERS", 32},
    {"SHOP_HOUSE_1", 33},
    {"SHOP_HOUSE_1_DECOR", 34},
    {"SHOP_HOUSE_2", 35},
    {"SHOP_HOUSE_2_DECOR", 36},
    {"SHOP_HOUSE_3", 37},
    {"SHOP_HOUSE_3_DECOR", 38},
    {"SHOP_KOROVNIK", 39},
    {"SHOP_KOROVNIK_UP0", 40},
    {"SHOP_KOROVNIK_UP1", 41},
    {"SHOP_MEDICAL", 42},
    {"SHOP_AMBULANCE", 43},
    {"SHOP_MILL", 44},
    {"SHOP_MILL_BAKERY", 45},
    {"SHOP_MILL_BAKERY_UP", 46},
    {"SHOP_MILL_APPLE_PIE", 47},
    {"SHOP_NEW_UNIT", 48},
    {"SHOP_STORAGE_UPGRADE_1", 49},
    {"SHOP_STORAGE_UPGRADE_2", 50},
    {"SHOP_STORAGE_UPGRADE_3", 51},
    {"SHOP_COW_1", 52},
    {"SHOP_COW_2", 53},
    {"SHOP_SCIENCE_BASE", 54},
    {"SHOP_SCIENCE_UPGRADE_0", 55},
    {"SHOP_SCIENCE_UPGRADE_1", 56},
    {"SHOP_SCIENCE_UPGRADE_2", 57},
    {"SHOP_SCIENCE_UPGRADE_3", 58},
    {"SHOP_SCIENCE_UPGRADE_4", 59},
    {"SHOP_COOK_FLAVOURS", 60},
    {"SHOP_CREAMERY", 61},
    {"SHOP_CREAMERY_UP0", 62},
    {"SHOP_CREAMERY_UP1", 63},
    {"SHOP_CHURCH", 64},
    {"SHOP_CHEST_BRIDGE", 65},
    {"SHOP_FISHING_RODS", 66},
    {"SHOP_FIREPAN", 67},
    {"SHOP_FIREPAN_UP0", 68},
    {"SHOP_FIREPAN_UP1", 69},
    {"SHOP_FIREPAN_UP2", 70},
    {"SHOP_HEN_HOUSE", 71},
    {"SHOP_KUBOK_SCIENCE", 72},
    {"SHOP_MARKET", 73},
    {"SHOP_MARKET_UP_1", 74},
    {"SHOP_MARKET_UP_2", 75},
    {"SHOP_MARKET_UP_3", 76},
    {"SHOP_MARKET_UP_4", 77},
    {"SHOP_MARKET_UP_5", 78},
    {"SHOP_MARKET_UP_6", 79},
    {"SHOP_MARKET_UP_7", 80},
    {"SHOP_MARKET_UP_DECOR", 81},
    {"SHOP_JUICE_MACHINE", 82},
    {"SHOP_SHEEPFOLD", 83},
    {"SHOP_SHEEPFOLD_UP", 84},
    {"SHOP_TELEPHONE", 85},
    {"SHOP_PALACE_REPAIR", 86},
    {"SHOP_PALACE_UP_FLOWERS", 87},
    {"SHOP_PALACE_UP_COLOR", 88},
    {"SHOP_PALACE_UP_DECOR", 89},
    {"SHOP_POPCORN_MACHINE", 90},
    {"SHOP_PIER", 91},
    {"SHOP_RECYLED_BIN", 92},
    {"SHOP_SQUARE_FLOWERS", 93},
    {"SHOP_VINEYARD_1", 94},
    {"SHOP_VINEYARD_2", 95},
    {"SHOP_VINEYARD_3", 96},
    {"SHOP_VINEYARD_4", 97},
    {"SHOP_VAZON_UNLIM", 98},
    {"SHOP_WINERY", 99},
    {"SHOP_WINERY_UPGRADE_1", 100},
    {"SHOP_WINERY_UPGRADE_2", 101},
    {"SHOP_WEAVER", 102},
    {"SHOP_WEAVER_UP0", 103},
    {"SHOP_WEAVER_UP1", 104},
    {"__SHOP_SECTION_END__", 105},
    {"__SHOP_INTER_ITEMS_START__", 106},
    {"SHOPINT_FIREPLACE_NEW", 107},
    {"SHOPINT_CARPET_FLOUR", 108},
    {"SHOPINT_CLOCK", 109},
    {"SHOPINT_COLUMN_NEW", 110},
    {"SHOPINT_FURNITURE", 111},
    {"SHOPINT_FLOUR_NEW", 112},
    {"SHOPINT_LADDER_NEW", 113},
    {"SHOPINT_SCULPT_LADDER", 114},
    {"SHOPINT_LAMP_NEW", 115},
    {"__SHOP_INTER_ITEMS_END__", 116},
    {"MAX_COUNT", 117},
};

// The values are plain numbers, so the compiler does not compare them with an enumeration: a wrong
// digit still compiles and changes the lookups in both directions. Persons take 0 to 5.
constexpr Ostrel::SEnumName kPersonNames[] = {
    {"PERS_MIRA", 0},
    {"PERS_OSKAR", 1},
    {"PERS_EX_OWNER", 2},
    {"PERS_SOSED", 3},
    {"PERS_COOK", 4},
    {"PERS_DESIGNER", 5},
    {"COUNT", 6},
    {"NONE", -1},
};

// 70 is the 68 values from 0 to 67 plus COUNT and NONE. Only the array is measured, so a new
// enumerator in the header does not trip this by itself; its pair has to be added here and the
// number raised with it.
static_assert(std::size(kFoodItemNames) == 70);
// 21 skills, 0 to 20, plus SKILL_COUNT and SKILL_NONE.
static_assert(std::size(kSkillNames) == 23);
// Values 0 to 32 plus CARRYS_COUNT; there is no NONE to add.
static_assert(std::size(kCarryItemNames) == 34);
static_assert(std::size(kCustomerTypeNames) == 4);
// Twenty wishes, 1 to 20, plus NONE.
static_assert(std::size(kWishNames) == 21);
// 94 pieces, 0 to 93, plus NONE and COUNT. The length alone does not reveal a name paired with the
// wrong enumerator.
static_assert(std::size(kInterierItemNames) == 96);
// Ids 0 to 117 without a gap, with the section markers and MAX_COUNT included. The values are
// literals, so an id inserted in the middle means renumbering the later ones by hand.
static_assert(std::size(kShopItemNames) == 118);

// The shop's pages by their names in the define file.
constexpr Ostrel::SEnumName kShopPageNames[] = {
    {"SHOP_PAGE_FARM", 0}, {"SHOP_PAGE_BUILDING", 1}, {"SHOP_PAGE_DECOR", 2},
    {"SHOP_INTERIER", 3},  {"SHOP_PAGE_COUNT", 4},    {"COUNT", 5},
};
// Six persons plus COUNT and NONE.
static_assert(std::size(kPersonNames) == 8);

} // namespace

// Stores the pointer and the span as given, copying neither the string nor the pairs, so both have
// to outlive the table. The getters below pass string literals and, for the arrays of this file,
// static storage. The map is built once, here; the class offers no way to add an entry later.
CGameEnumTable::CGameEnumTable(const char* enumName, std::span<const Ostrel::SEnumName> entries)
    : m_enumName(enumName), m_entries(entries), m_map(entries)
{
}

// Serves values that must have a name. With the food table, 42 returns "RC_JAM" and 69 throws
// "EnumValueToName: EFoodItem has no name for 69". COUNT and NONE have entries there, so 68 and -1
// return those names instead of throwing. A caller that expects unknown values should use FindName
// and test for null.
const char* EnumValueToName(const CGameEnumTable& table, int32_t value)
{
    const char* name = table.FindName(value);
    if (name == nullptr) {
        // The cast matches %d, which reads an int from the variable arguments, whatever type
        // int32_t is an alias of. The exception leaves the function, so the return below sees only
        // a non-null name.
        Ostrel::ThrowException("EnumValueToName: %s has no name for %d", table.GetEnumName(), static_cast<int>(value));
    }
    return name;
}

const CGameEnumTable& GetFoodItemTable()
{
    // Constructed on the first call, and only once even if several threads arrive together, as
    // C++11 guarantees for local statics. The class cannot be copied, so callers have to bind the
    // result to a reference.
    static const CGameEnumTable table("EFoodItem", kFoodItemNames);
    return table;
}

const CGameEnumTable& GetSkillTable()
{
    // The enumeration name is a label for messages and takes no part in lookups: "SKILL_CORN"
    // gives 4, while "ESkill::SKILL_CORN" is not an entry.
    static const CGameEnumTable table("ESkill", kSkillNames);
    return table;
}

const CGameEnumTable& GetCarryItemTable()
{
    // ValueOf("NONE") throws with this table, although it gives -1 with the food, customer, wish,
    // interior and person tables and 0 with the shop items.
    static const CGameEnumTable table("ECarryItem", kCarryItemNames);
    return table;
}

const CGameEnumTable& GetCustomerTypeTable()
{
    // The same string can mean different numbers: COUNT is 2 here, 68 for foods and 94 for
    // interior pieces. Passing the wrong table can thus succeed with a wrong value instead of
    // failing.
    static const CGameEnumTable table("ECustomerType", kCustomerTypeNames);
    return table;
}

const CGameEnumTable& GetWishTable()
{
    static const CGameEnumTable table("EWish", kWishNames);
    return table;
}

const CGameEnumTable& GetInterierItemTable()
{
    // These ids are not shop ids: CLOCK is 15 here, while SHOPINT_CLOCK is 109 in the shop table,
    // so the two numbers must not be exchanged.
    static const CGameEnumTable table("EInterierItemID", kInterierItemNames);
    return table;
}

const CGameEnumTable& GetSoundIdTable()
{
    // The table keeps the span it receives, so the pairs behind GetSoundIdNames have to stay in
    // place until the program ends.
    static const CGameEnumTable table("ESoundID", KXData::GetSoundIdNames());
    return table;
}

const CGameEnumTable& GetShopItemTable()
{
    // NONE is 0 here, not -1, so a test for a negative id does not catch it. The markers are found
    // like items: "__SHOP_SECTION_END__" gives 105 and "MAX_COUNT" gives 117. A caller that needs
    // a real item has to check the range after the lookup.
    static const CGameEnumTable table("EShopItems", kShopItemNames);
    return table;
}

const CGameEnumTable& GetShopPageTable()
{
    // Two entries look like a count: SHOP_PAGE_COUNT is 4, one past the last page SHOP_INTERIER
    // (3), while COUNT is 5 because it also counts SHOP_PAGE_COUNT. Loops over the pages should
    // stop at 4.
    static const CGameEnumTable table("EShopPage", kShopPageNames);
    return table;
}

const CGameEnumTable& GetPersonTable()
{
    // FindValue returns true for "NONE" and sets -1, so the result needs a range check before it
    // indexes anything.
    static const CGameEnumTable table("EPerson", kPersonNames);
    return table;
}
