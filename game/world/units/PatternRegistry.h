#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

namespace KXPatterns {
class CBasePattern;
}

// The behaviour pattern ids. Ids without an entry create nothing through the registry; id 0 is the
// id of the patterns that are built directly.
namespace EPatternID {
enum EPatternID : int32_t {
    PATTERN_NONE = 0,
    PATTERN_DEATH = 1,
    PATTERN_FIASCO = 2,
    PATTERN_SCIENCE_TRAINING = 9,
    PATTERN_STONE_LETTER = 15,
    PATTERN_CLOAKROOM_DRESS_UP = 16,
    PATTERN_ANY_BUILD = 17,
    PATTERN_BUILD_HOUSE_1 = 18,
    PATTERN_BUILD_HOUSE_2 = 19,
    PATTERN_BUILD_HOUSE_3 = 20,
    PATTERN_BUILD_CLOAKROOM = 22,
    PATTERN_BUILD_CREAMERY = 23,
    PATTERN_BUILD_CREAMERY_UP0 = 24,
    PATTERN_BUILD_CREAMERY_UP1 = 25,
    PATTERN_BUILD_CHURCH = 26,
    PATTERN_BUILD_CHEST_BRIDGE = 27,
    PATTERN_BUILD_HEN_HOUSE = 29,
    PATTERN_BUILD_BRIDGE = 31,
    PATTERN_BUILD_COW_HOUSE = 32,
    PATTERN_BUILD_WINERY = 33,
    PATTERN_BUILD_WINERY_UP1 = 34,
    PATTERN_BUILD_WINERY_UP2 = 35,
    PATTERN_BUILD_MARKET = 36,
    PATTERN_BUILD_MILL = 37,
    PATTERN_BUILD_MILL_BAKERY = 38,
    PATTERN_BUILD_MILL_BAKERY_UP = 39,
    PATTERN_BUILD_PALACE_REPAIR = 40,
    PATTERN_BUILD_FAST_FOOD = 43,
    PATTERN_BUILD_FIREPAN = 44,
    PATTERN_BUILD_FIREPAN_UP0 = 45,
    PATTERN_BUILD_FIREPAN_UP1 = 46,
    PATTERN_BUILD_SHEEPFOLD = 47,
    PATTERN_BUILD_PIER = 48,
    PATTERN_BUILD_WEAVER = 49,
    PATTERN_BUILD_WEAVER_UP0 = 50,
    PATTERN_BUILD_WEAVER_UP1 = 51,
    PATTERN_SCIENCE_FIGURINE_1 = 52,
    PATTERN_SCIENCE_FIGURINE_2 = 53,
    PATTERN_SCIENCE_FIGURINE_4 = 55,
    PATTERN_SCIENCE_FIGURINE_5 = 56,
    PATTERN_SCIENCE_FIGURINE_6 = 57,
    PATTERN_SCIENCE_KUBOK = 58,
    PATTERN_SCIENCE_CHEST = 59,
    PATTERN_VINEYARD_GRAPES = 61,
    PATTERN_GRADKA_1 = 62,
    PATTERN_GRADKA_2 = 63,
    PATTERN_GRADKA_3 = 64,
    PATTERN_GRADKA_4 = 65,
    PATTERN_GRADKA_CORN = 67,
    PATTERN_GRADKA_SUNFLOWER = 68,
    PATTERN_ORANGE_HARVEST = 69,
    PATTERN_ORANGE_HARVEST_ANY = 70,
    PATTERN_APPLE_HARVEST = 71,
    PATTERN_APPLE_HARVEST_ANY = 72,
    PATTERN_COW_HOUSE_MILK = 75,
    PATTERN_MILL_FLOUR = 76,
    PATTERN_FIRE_DOWN_SCIENCE_HOUSE = 77,
    PATTERN_FIRE_DOWN_FOOD_STORAGE = 79,
    PATTERN_FIRE_DOWN_MILL = 81,
    PATTERN_MAKE_WOOL = 82,
    PATTERN_MAKE_SUNFLOWER_OIL = 83,
    PATTERN_MAKE_THREADS = 85,
    PATTERN_CLEAN_CHURCH_TRASH = 86,
    PATTERN_CLEAN_PALACE_TRASH = 87,
    PATTERN_CLEAN_WELL_TRASH = 89,
    PATTERN_CLEAN_SCIENCE_HOUSE_TRASH = 90,
    PATTERN_CLEAN_FOUNTAIN_TRASH = 91,
    PATTERN_CLEAN_CAVE_TRASH = 92,
    PATTERN_CLEAN_RELIEF_TRASH = 93,
    PATTERN_MAKE_SUGAR = 95,
    PATTERN_PUT_FOOD_TO_STORAGE = 99,
    PATTERN_FIND_MUSHROOMS = 100,
    PATTERN_FIND_EGGS = 101,
    PATTERN_FIND_TRASH = 102,
    PATTERN_THROW_TRASH_TO_DUMP = 103,
    PATTERN_EAT_FOOD = 105,
    PATTERN_EAT_FAST_FOOD = 106,
    PATTERN_EAT_FAST_FOOD_ALT = 107,
    PATTERN_CHOOSE_WHAT_EAT = 108,
    PATTERN_DRINK_COFFEE = 109,
    PATTERN_DRINK_WATER = 110,
    PATTERN_BENCH = 112,
    PATTERN_SICK = 113,
    PATTERN_LAY_ON_GROUND = 114,
    PATTERN_CHILD_SEEK_PARENTS = 116,
    PATTERN_PLAY_ON_GAME_MACHINE = 117,
    PATTERN_CUSTOMER_GO_AWAY = 118,
    PATTERN_CUSTOMER_GO_SHOPPING = 119,
    PATTERN_CUSTOMER_WANDER = 120,
    PATTERN_CUSTOMER_TICKET_WALK = 121,
    PATTERN_CUSTOMER_REDRESS = 122,
    PATTERN_CUSTOMER_COFFEE = 123,
    PATTERN_CUSTOMER_BENCH = 124,
    PATTERN_CUSTOMER_TALK = 125,
    PATTERN_PIER_FISHING = 127,
    PATTERN_MEDICAL_HEALING = 128,
    PATTERN_WANDER = 131,
    PATTERN_RUN_TO_TOILET = 133,
    PATTERN_TALK_TO = 134,
    PATTERN_BENCH_ANY = 137,
    PATTERN_BENCH_1 = 138,
    PATTERN_BENCH_2 = 139,
    PATTERN_BENCH_3 = 140,
    PATTERN_WORMS = 141,
    PATTERN_LAUNDER_WASHING = 142,
    PATTERN_WATCH_RIVER = 143,
    PATTERN_WATCH_VENERA_LEFT = 145,
    PATTERN_WATCH_VENERA_RIGHT = 146,
    PATTERN_WATCH_EAGLE_LEFT = 147,
    PATTERN_WATCH_EAGLE_RIGHT = 148,
    PATTERN_WATCH_CAT = 149,
    PATTERN_WATCH_FOUNTAIN = 150,
    PATTERN_WATCH_SQUARE_FLOWERS = 151,
    PATTERN_COUNT = 152,
};
} // namespace EPatternID

// One row of the registry table: the id, its name, the work byte, the skill the work trains
// (-1 none, or looked up from the garden bed's crop) and the action keys the pattern shows.
struct SPatternRow {
    int32_t id;
    const char* name;
    uint8_t work;
    int32_t skill;
    // Space-separated locale keys; empty when the pattern names its texts itself.
    const char* actionKeys;
    // The garden bed whose crop decides the skill, 0 for none.
    int32_t gardenBed = 0;
};
// Every row of the table in id order.
std::span<const SPatternRow> GetPatternRows();
// The id's name ("PATTERN_DEATH"), null for an id without a row.
const char* GetPatternIdName(int32_t id) noexcept;

// What each villager behaviour pattern id stands for: how to make the pattern, whether it is work
// and which skill it trains. The table lives for the whole run and is filled again for every level.
class CPatternRegistry {
public:
    static constexpr int kEntryCount = 152;

    // Makes a new pattern for the level, or declines with null.
    using PatternFactory = KXPatterns::CBasePattern* (*)(CKXLevel* level);

    struct SEntry {
        int32_t id = 0;
        PatternFactory factory = nullptr;
        int32_t workFlag = 0;
        int32_t skill = -1;
    };

    // The one registry, empty on first use.
    static CPatternRegistry& Instance();

    // Every entry back to empty (id 0, no factory, work 0, skill -1), no current unit, flag and
    // current id 0. The level stays.
    void Clear() noexcept;
    // Writes the entry; an id outside the table is logged and ignored.
    void Register(int32_t id, PatternFactory factory, int32_t work, int32_t skill);
    // Builds the table once per process (every pattern files its entry) and points the registry
    // at the level.
    void Reset(CKXLevel* level);

    // Null for an index outside the table.
    const SEntry* GetEntry(int index) const noexcept;
    SEntry* GetEntry(int index) noexcept;

    // A new pattern of the id, made for the unit; null for id 0, an id outside the table (logged),
    // an empty entry or a factory that declines. The pattern gets the id when its own is 0; the
    // unit is not set on it.
    KXPatterns::CBasePattern* CreatePattern(int32_t id, CKXLevel* level, KXObjects::IGameObject* unit, int32_t flag);
    // The first pattern, by ascending id, of the entries training the skill that is made for the
    // unit.
    KXPatterns::CBasePattern* CreatePatternBySkill(int32_t skill, KXObjects::IGameObject* unit);

    // What the factories read: the unit, flag and id of the CreatePattern call under way. A factory
    // reads the unit before it creates another pattern, which replaces it.
    KXObjects::IGameObject* GetCurrentUnit() const noexcept { return m_currentUnit.get(); }
    int32_t GetCurrentFlag() const noexcept { return m_flag; }
    int32_t GetCurrentId() const noexcept { return m_currentId; }

    // The level whose objects the saved commands name.
    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SetLevel(CKXLevel* level) noexcept { m_level = level; }

private:
    CPatternRegistry() = default;

    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_currentUnit;
    int32_t m_flag = 0;
    int32_t m_currentId = 0;
    CKXLevel* m_level = nullptr;
    std::array<SEntry, kEntryCount> m_entries{};
    bool m_built = false;
};

// Files every pattern id of the table with its work and skill, and a factory where the pattern's
// class exists. Called for every new level, after the defines and the food and skill tables.
void RegisterAllPatterns();
