#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/scene/KeyFramer.h"
#include "game/world/level/GameEnums.h"

// The level's event flags: small shared facts that any subsystem raises or clears and the level,
// the script and the tasks react to. Ids 0 to 88 are flags; COUNT is their number.
namespace ELevelEvent {
enum ELevelEvent : int32_t {
    UNKNOWN = 0,
    AUTO_SAVE_CHECKPOINT = 1,
    NEW_GAME = 2,
    NEW_GAME_START_PLAY = 3,
    CHEAT_BUILD_COMPLETE = 4,
    CHEAT_SHOP_ITEM_ENABLE = 5,
    CHEAT_SHOW_SCENARIO_TIME = 6,
    CHEAT_TRASH_CLEAN = 7,
    COLLECTION_ALL_COMPLETE = 8,
    COLLECTION_FIRST_COLLECTED = 9,
    IS_RAINING = 10,
    RAIN_START = 11,
    RAIN_THUNDER = 12,
    NEW_LABEL_ON_SHOP_BTN = 13,
    NEW_LABEL_ON_TECHNOLOGY_BTN = 14,
    NEW_LABEL_ON_FOOD_STORAGE_BTN = 15,
    GRADKA_WHEAT_HARVEST = 16,
    ALLOW_VITRAZH_PIECES = 17,
    ALLOW_RANDOM_TRASH = 18,
    ALLOW_ILLNESS = 19,
    ALLOW_CUSTOMERS = 20,
    ALLOW_HIDDEN_OBJECTS = 21,
    ALLOW_HIDDEN_BUTTERFLY = 22,
    ALLOW_HIDDEN_COINS = 23,
    ALLOW_RAIN = 24,
    ALLOW_MARKET_HINT_SHOW = 25,
    ALLOW_MUSHROOMS = 26,
    ALLOW_VINEYARD_GROWTH = 27,
    DENY_CASTLE_BUTTON = 28,
    DENY_INTERIER_CLOSE_BTN = 29,
    VITRAZH_COMPLETE = 30,
    IS_COW_IN_KOROVNIK = 31,
    ALL_UNITS_HUNGRY_FULL = 32,
    _AMBAR_IS_FULL_BTN_FLICK = 33,
    AMBAR_IS_FULL = 34,
    _MARKET_IS_FULL_ = 35,
    MARKET_IS_FULL = 36,
    UNIT_FUN_IS_LOW = 37,
    UNIT_HUNGRY_IS_LOW = 38,
    UNIT_DRINK_COFFE = 39,
    PALACE_EXPLOSION = 40,
    DO_CAVE_OPEN = 41,
    DO_CAVE_EXPLOSION = 42,
    WATERFALL_CAVE_OPENED = 43,
    HINT_DROP_UNIT_ON_TRASH = 44,
    HINT_REPAIR_BIG_HOUSE = 45,
    HINT_RESEARCHING = 46,
    HINT_GRADKA_SEEDING = 47,
    HINT_MARKET_DROP = 48,
    HINT_BUY_MARKET = 49,
    HINT_ORANGE = 50,
    HINT_SCIENCE_CLEAN = 51,
    HINT_BUY_WORKER = 52,
    FINAL_COMIX_CUT = 53,
    FIRST_UNIT_SICK = 54,
    ON_FIRST_BUILDING_BUYED = 55,
    ON_FIRST_CUSTOMER = 56,
    ON_FIRST_RECEIPT_COOKED = 57,
    ON_FIGURINE_PLACE_1 = 58,
    ON_FIGURINE_PLACE_2 = 59,
    ON_FIGURINE_PLACE_3 = 60,
    ON_FIGURINE_PLACE_4 = 61,
    ON_FIGURINE_PLACE_5 = 62,
    ON_FIGURINE_PLACE_6 = 63,
    ON_FOUNTAIN_WORK = 64,
    ON_ADS_NEWSPAPER = 65,
    ON_ADS_RADIO = 66,
    ON_ADS_TVSET = 67,
    ON_BUTTERFLY_COLLECTED = 68,
    ON_COINS_COLLECTED = 69,
    ON_CASTLE_BUTTON_CLICKED = 70,
    ON_CLOACKROOM_USED = 71,
    ON_TREE_BRANCH_CLICKED = 72,
    ON_UNIT_FIRE_DOWN = 73,
    ON_UNIT_DROP_GRADKA_CORN = 74,
    ON_UNIT_DROP_FIGURINE_1 = 75,
    ON_UNIT_DROP_GAME_MACHINE = 76,
    ON_UNIT_DROP_BRIDGE = 77,
    ON_TRASHCAN_IN_AREA = 78,
    ON_PLAYER_SKILL_BTN_CLICK = 79,
    ON_SICK_UNIT_DROP_AMBULANCE = 80,
    _MARKET_OPEN_ = 81,
    _MARKET_CLOSE_ = 82,
    _INTERIER_OPEN_ = 83,
    _INTERIER_CLOSE_ = 84,
    _SHOP_OPEN_ = 85,
    _COLLECTION_OPEN_ = 86,
    _COULD_BUY_TECH_ITEM = 87,
    _10_BERRYS_SELLED = 88,
    COUNT = 89,
};
}

const CGameEnumTable& GetLevelEventTable();

// The flags with their pending changes and the flags that stay set for a while. Ids outside
// 0..COUNT-1 are logged and ignored: scripts name them from their XML.
class CLevelEvents {
public:
    using CTimeSpan = Ostrel::KeyFramer::CBaseTimeSpan<float>;

    static bool IsValidId(int32_t id) noexcept { return id >= 0 && id < ELevelEvent::COUNT; }

    // False when the flag already has the value (or the id is bad); otherwise stores it, records
    // the change and answers true.
    bool Set(int32_t id, bool value);
    // 0 for a bad id.
    uint8_t Get(int32_t id) const noexcept { return IsValidId(id) ? m_flags[static_cast<size_t>(id)] : 0; }
    // Sets the flag and keeps it set for `seconds` of game time.
    void SetFor(int32_t id, float seconds);
    // Advances every timed flag; one whose time has run out is cleared as a change and dropped, one
    // cleared meanwhile by someone else is dropped without a change.
    void UpdateTimed(float dt);
    // Clears a flag without recording a change.
    void ClearQuietly(int32_t id) noexcept;

    bool IsPending() const noexcept { return m_pending; }
    bool IsChanged(int32_t id) const { return m_changed.count(id) != 0; }
    // The changed ids in ascending order; the set and the pending mark are emptied.
    std::vector<int32_t> TakeChanged();
    bool HasTimed(int32_t id) const { return m_timed.count(id) != 0; }
    const std::map<int32_t, std::unique_ptr<CTimeSpan>>& GetTimed() const noexcept { return m_timed; }
    const std::set<int32_t>& GetChanged() const noexcept { return m_changed; }
    // What a save brings back: a timed flag's span (made when the flag had none), and the pending
    // mark with the changed ids in place of those the level had. Bad ids are ignored.
    void RestoreTimed(int32_t id, const CTimeSpan& span);
    void RestorePending(bool pending, std::set<int32_t> changed);

private:
    void MarkChanged(int32_t id);

    uint8_t m_flags[ELevelEvent::COUNT] = {};
    bool m_pending = false;
    std::set<int32_t> m_changed;
    std::map<int32_t, std::unique_ptr<CTimeSpan>> m_timed;
};
