#pragma once

#include <cstdint>
#include <span>

#include "engine/foundation/Archive.h"
#include "engine/reflection/EnumName.h"

// The game's enumerations that data files, layouts and saves name, each with its table of
// {name, value} pairs. Every enumeration sits in a namespace of its own name, so that NONE and
// COUNT of one do not meet those of another.

// What the village grows, makes, finds and sells: the raw foods, the products between the two
// receipt markers, the found objects and two icons.
namespace EFoodItem {
enum EFoodItem : int32_t {
    FOOD_APPLE = 0,
    FOOD_MUSHROOM = 1,
    FOOD_GRAPE = 2,
    FOOD_CORN = 3,
    FOOD_SUGAR = 4,
    FOOD_SUNFLOWER = 5,
    FOOD_SUNFLOWER_OIL = 6,
    FOOD_WHEAT = 7,
    FOOD_FLOUR = 8,
    FOOD_FISH = 9,
    FOOD_POTATO = 10,
    FOOD_EGG = 11,
    FOOD_MILK = 12,
    FOOD_PEPPER = 13,
    FOOD_WOOL = 14,
    FOOD_ONION = 15,
    FOOD_THREADS = 16,
    FOOD_ORANGE = 17,
    RECEIPT_SECTION_BEGIN = 18,
    RC_APPLE_CAKE = 19,
    RC_APPLE_PIE = 20,
    RC_BLUE_CHEESE = 21,
    RC_CANDY = 22,
    RC_CARAMEL = 23,
    RC_CARPET = 24,
    RC_CHEESE = 25,
    RC_CIDER = 26,
    RC_COOKIE = 27,
    RC_DONUTS = 28,
    RC_DRESS = 29,
    RC_FABRIC = 30,
    RC_FISHCAKE = 31,
    RC_FISH_AND_CHIPS = 32,
    RC_FRENCH_FRIES = 33,
    RC_FRESH_JUICE = 34,
    RC_FRIED_FISH = 35,
    RC_FRUIT_BUTTER = 36,
    RC_FRUIT_SALAD = 37,
    RC_GRAPE_CANDY = 38,
    RC_GREEN_SALAD = 39,
    RC_ICECREAM = 40,
    RC_ICECREAM_CAKE = 41,
    RC_JAM = 42,
    RC_JUICE = 43,
    RC_LUNCH_PACKAGE = 44,
    RC_ORANGE_COOKIE = 45,
    RC_PIZZA = 46,
    RC_POPCORN = 47,
    RC_POTATO_SALAD = 48,
    RC_POWDERED_DONUTS = 49,
    RC_RAISINS = 50,
    RC_SCRAMBLED_EGGS = 51,
    RC_SOUR_CREAM = 52,
    RC_SPARKLING_WINE = 53,
    RC_VEGETABLE_SALAD = 54,
    RC_WINE = 55,
    RC_YOGURT = 56,
    RECEIPT_SECTION_END = 57,
    FIND_BIRD = 58,
    FIND_HERB = 59,
    FIND_PERL = 60,
    FIND_RING = 61,
    FIND_ROCK = 62,
    FIND_SPAM = 63,
    FIND_SQUIRELL = 64,
    FIND_VCARD = 65,
    ICON_DRESS = 66,
    ICON_FIRE = 67,
    COUNT = 68,
    NONE = -1,
};
}

// The villagers' skills; all but the trash, builder and science skills work on the food of the
// same name.
namespace ESkill {
enum ESkill : int32_t {
    SKILL_TRASH = 0,
    SKILL_BUILDER = 1,
    SKILL_ORANGE = 2,
    SKILL_APPLE = 3,
    SKILL_CORN = 4,
    SKILL_SUGAR = 5,
    SKILL_GRAPE = 6,
    SKILL_WHEAT = 7,
    SKILL_FLOUR = 8,
    SKILL_MUSHROOM = 9,
    SKILL_POTATO = 10,
    SKILL_SUNFLOWER = 11,
    SKILL_SUNFLOWER_OIL = 12,
    SKILL_MILK = 13,
    SKILL_FISH = 14,
    SKILL_EGG = 15,
    SKILL_WOOL = 16,
    SKILL_THREADS = 17,
    SKILL_ONION = 18,
    SKILL_PEPPER = 19,
    SKILL_SCIENCE = 20,
    SKILL_COUNT = 21,
    SKILL_NONE = -1,
};
}

// What a villager holds in his hands; each has a sprite "carry_...".
namespace ECarryItem {
enum ECarryItem : int32_t {
    CARRY_NOTHING = 0,
    CARRY_DUMMY = 1,
    CARRY_APPLE = 2,
    CARRY_BAG_1 = 3,
    CARRY_BAG_2 = 4,
    CARRY_BAG_3 = 5,
    CARRY_BUILD_MATER = 6,
    CARRY_BUILD_MATER2 = 7,
    CARRY_BUILD_TRASH = 8,
    CARRY_CORN = 9,
    CARRY_EGG = 10,
    CARRY_FISH = 11,
    CARRY_FLOUR = 12,
    CARRY_FLOWERS = 13,
    CARRY_GRAPE = 14,
    CARRY_GRASS = 15,
    CARRY_LEAVES = 16,
    CARRY_MILK = 17,
    CARRY_MUSHROOM = 18,
    CARRY_ONION = 19,
    CARRY_ORANGE = 20,
    CARRY_PEPPER = 21,
    CARRY_POTATO = 22,
    CARRY_ROCKS = 23,
    CARRY_SUGAR = 24,
    CARRY_SUNFLOWER = 25,
    CARRY_SUNFLOWER_OIL = 26,
    CARRY_THREADS = 27,
    CARRY_TRASH = 28,
    CARRY_WASH = 29,
    CARRY_WATER = 30,
    CARRY_WHEAT = 31,
    CARRY_WOOL = 32,
    CARRYS_COUNT = 33,
};
}

// The market's customers: a plain one and one who brings a ticket.
namespace ECustomerType {
enum ECustomerType : int32_t {
    NONE = -1,
    CUSTOMER_1 = 0,
    CUSTOMER_WHITH_TICKET = 1,
    COUNT = 2,
};
}

// What a unit's speech balloon asks for; 0 has no name.
namespace EWish {
enum EWish : int32_t {
    NONE = -1,
    WISH_TO_SAY = 1,
    WISH_TO_BUY_SOMETHING = 2,
    WISH_TO_EAT_SOMETHING = 3,
    WISH_TO_DRINK = 4,
    WISH_TO_SING = 5,
    WISH_TO_SIT_ON_BENCH = 6,
    WISH_TO_LAY_ON_DAYBED = 7,
    WISH_TO_COMMUNICATE = 8,
    WISH_TO_BUILD = 9,
    WISH_TO_EAT = 10,
    WISH_MEDIKIT = 11,
    WISH_SAD = 12,
    WISH_TRASH_CLEAN = 13,
    WISH_SCIENTING = 14,
    WISH_FLOWER = 15,
    WISH_CUST_EMPTY_MARKET = 16,
    WISH_CUST_PRICE_HIGH = 17,
    WISH_QUESTION = 18,
    WISH_NOTE = 19,
    WISH_COFFE = 20,
};
}

// The pieces of the castle's interior, by their layout names.
namespace EInterierItemID {
enum EInterierItemID : int32_t {
    NONE = -1,
    ARKA_OLD_CENTER = 0,
    ARKA_OLD_LEFT = 1,
    ARKA_OLD_RIGHT = 2,
    BASE = 3,
    BF_PANNEL = 4,
    BUTTERFLIES = 5,
    BIRD = 6,
    BRACELET = 7,
    CAKE = 8,
    CANDLE_1 = 9,
    CANDLE_2 = 10,
    CANDLE_TABLE = 11,
    CARPET = 12,
    CARPET_FLOUR = 13,
    CHEST = 14,
    CLOCK = 15,
    COINS = 16,
    COL_NEW_CENT = 17,
    COL_NEW_LEFT = 18,
    COL_NEW_RIGHT = 19,
    COLLECTIONS = 20,
    CURTAINS_OLD = 21,
    DOOR_OLD_LEFT = 22,
    DOOR_OLD_RIGHT = 23,
    DRUGS = 24,
    EXPL_HOLE_1 = 25,
    EXPL_HOLE_2 = 26,
    EXPL_HOLE_3 = 27,
    EXPL_HOLE_4 = 28,
    EXPL_SMOKE_1 = 29,
    EXPL_SMOKE_2 = 30,
    EXPL_SMOKE_3 = 31,
    EXPL_SMOKE_4 = 32,
    EXPL_SMOKE_5 = 33,
    FABRIC_1 = 34,
    FABRIC_2 = 35,
    FABRIC_3 = 36,
    FABRIC_4 = 37,
    FIREPLACE_NEW = 38,
    FLOUR_HOLE_BIG = 39,
    FLOUR_HOLE_SMALL = 40,
    FLOUR_OLD = 41,
    FLOWER_BASKET = 42,
    FLOWERS_LAD_LEFT = 43,
    FLOWERS_LAD_RIGHT = 44,
    GLOBUS = 45,
    HANDPRINT = 46,
    HELMET = 47,
    KAMIN_FIRE = 48,
    LADDER_BROKEN = 49,
    LADDER_NEW = 50,
    LADDER_OLD = 51,
    LAMP_BROKEN = 52,
    LAMP_GLINT = 53,
    MARK_BOOK = 54,
    MEBEL_LEFT = 55,
    MEBEL_RIGHT = 56,
    NECKLACE = 57,
    NEFERTITI = 58,
    OLD_LETTER = 59,
    OLD_BOOKS = 60,
    PANNEL_OLD = 61,
    PHOTO_PICTURE = 62,
    PICTURE_LEFT = 63,
    PLANT_1 = 64,
    PLANT_2 = 65,
    PLANT_3 = 66,
    POCKET_WATCH = 67,
    SCULPT_LADDER_LEFT = 68,
    SCULPT_LADDER_RIGHT = 69,
    SHIP = 70,
    SQUIRELL = 71,
    TABLE_LEFT = 72,
    TABLE_RIGHT = 73,
    TULLE = 74,
    VASE = 75,
    VITRAZH = 76,
    VITRAZH_GLINT = 77,
    VITRAZH_FULL = 78,
    WALL_MASK = 79,
    WEAPON_1 = 80,
    WEAPON_2 = 81,
    DIRT_FLOUR = 82,
    DIRT_LADDER = 83,
    DIRT_TABLE_LEFT = 84,
    DIRT_KAMIN = 85,
    DIRT_TABLE_RIGHT = 86,
    SUITCASE_LEFT = 87,
    SUITCASE_RIGHT = 88,
    WEB_1 = 89,
    WEB_2 = 90,
    WEB_3 = 91,
    WEB_4 = 92,
    CURTAIN_LADDER = 93,
    COUNT = 94,
};
}

// One enumeration's name table: its pairs in declaration order and the two-way map made from
// them. The tables below live for the whole run; others (the define ids, the level's object ids)
// make theirs the same way.
class CGameEnumTable {
public:
    CGameEnumTable(const char* enumName, std::span<const Ostrel::SEnumName> entries);
    CGameEnumTable(const CGameEnumTable&) = delete;
    CGameEnumTable& operator=(const CGameEnumTable&) = delete;

    // The enumeration's own name, for messages ("EFoodItem").
    const char* GetEnumName() const noexcept { return m_enumName; }
    std::span<const Ostrel::SEnumName> GetEntries() const noexcept { return m_entries; }
    const Ostrel::CEnumNameMap& GetMap() const noexcept { return m_map; }

    // The value of a name; throws CException "EnumName: %s. Not Found!!!" for any other.
    int32_t ValueOf(const char* name) const { return Ostrel::EnumName(m_map, name); }
    // False, with `value` unchanged, when no entry has the name.
    bool FindValue(const char* name, int32_t& value) const { return m_map.FindValue(name, value); }
    // The same, asked first whether the name is `expected`'s (see CEnumNameMap).
    bool FindValue(const char* name, int32_t& value, int32_t expected) const
    {
        return m_map.FindValue(name, value, expected);
    }
    // Null for a value without a name.
    const char* FindName(int32_t value) const { return m_map.GetName(value); }

private:
    const char* m_enumName;
    std::span<const Ostrel::SEnumName> m_entries;
    Ostrel::CEnumNameMap m_map;
};

// The name of a value. A value the table has no name for is the caller's error: CException
// "EnumValueToName: %s has no name for %d" with the enumeration and the value.
const char* EnumValueToName(const CGameEnumTable& table, int32_t value);

const CGameEnumTable& GetFoodItemTable();
const CGameEnumTable& GetSkillTable();
const CGameEnumTable& GetCarryItemTable();
const CGameEnumTable& GetCustomerTypeTable();
const CGameEnumTable& GetWishTable();
const CGameEnumTable& GetInterierItemTable();
// EShopItems of the shop (0 to 117, MAX_COUNT included) and EPerson of the story persons.
const CGameEnumTable& GetShopItemTable();
// EShopPage of the shop's pages (0 to 5, COUNT included).
const CGameEnumTable& GetShopPageTable();
const CGameEnumTable& GetPersonTable();
// ESoundID's table of SoundID.h.
const CGameEnumTable& GetSoundIdTable();
