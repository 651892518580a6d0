/*
 * Keeps each event flag as a byte of 0 or 1, beside a set of the ids changed since the last take
 * and a map of timers for flags that lapse by themselves. Set and the expiry in UpdateTimed both
 * record through MarkChanged, and TakeChanged hands the collected ids over and empties the set.
 * ClearQuietly goes round that path. When a state is brought back, RestorePending has to follow
 * any Set calls, because it replaces what they recorded.
 */
#include "game/world/level/LevelEvents.h"

#include "engine/foundation/Log.h"

using namespace ELevelEvent;

namespace {

// COUNT has a name here too, but its value 89 is no flag: IsValidId rejects it, so Set on it only
// logs.
constexpr Ostrel::SEnumName kLevelEventNames[] = {
    {"UNKNOWN", UNKNOWN},
    {"AUTO_SAVE_CHECKPOINT", AUTO_SAVE_CHECKPOINT},
    {"NEW_GAME", NEW_GAME},
    {"NEW_GAME_START_PLAY", NEW_GAME_START_PLAY},
    {"CHEAT_BUILD_COMPLETE", CHEAT_BUILD_COMPLETE},
    {"CHEAT_SHOP_ITEM_ENABLE", CHEAT_SHOP_ITEM_ENABLE},
    {"CHEAT_SHOW_SCENARIO_TIME", CHEAT_SHOW_SCENARIO_TIME},
    {"CHEAT_TRASH_CLEAN", CHEAT_TRASH_CLEAN},
    {"COLLECTION_ALL_COMPLETE", COLLECTION_ALL_COMPLETE},
    {"COLLECTION_FIRST_COLLECTED", COLLECTION_FIRST_COLLECTED},
    {"IS_RAINING", IS_RAINING},
    {"RAIN_START", RAIN_START},
    {"RAIN_THUNDER", RAIN_THUNDER},
    {"NEW_LABEL_ON_SHOP_BTN", NEW_LABEL_ON_SHOP_BTN},
    {"NEW_LABEL_ON_TECHNOLOGY_BTN", NEW_LABEL_ON_TECHNOLOGY_BTN},
    {"NEW_LABEL_ON_FOOD_STORAGE_BTN", NEW_LABEL_ON_FOOD_STORAGE_BTN},
    {"GRADKA_WHEAT_HARVEST", GRADKA_WHEAT_HARVEST},
    {"ALLOW_VITRAZH_PIECES", ALLOW_VITRAZH_PIECES},
    {"ALLOW_RANDOM_TRASH", ALLOW_RANDOM_TRASH},
    {"ALLOW_ILLNESS", ALLOW_ILLNESS},
    {"ALLOW_CUSTOMERS", ALLOW_CUSTOMERS},
    {"ALLOW_HIDDEN_OBJECTS", ALLOW_HIDDEN_OBJECTS},
    {"ALLOW_HIDDEN_BUTTERFLY", ALLOW_HIDDEN_BUTTERFLY},
    {"ALLOW_HIDDEN_COINS", ALLOW_HIDDEN_COINS},
    {"ALLOW_RAIN", ALLOW_RAIN},
    {"ALLOW_MARKET_HINT_SHOW", ALLOW_MARKET_HINT_SHOW},
    {"ALLOW_MUSHROOMS", ALLOW_MUSHROOMS},
    {"ALLOW_VINEYARD_GROWTH", ALLOW_VINEYARD_GROWTH},
    {"DENY_CASTLE_BUTTON", DENY_CASTLE_BUTTON},
    {"DENY_INTERIER_CLOSE_BTN", DENY_INTERIER_CLOSE_BTN},
    {"VITRAZH_COMPLETE", VITRAZH_COMPLETE},
    {"IS_COW_IN_KOROVNIK", IS_COW_IN_KOROVNIK},
    {"ALL_UNITS_HUNGRY_FULL", ALL_UNITS_HUNGRY_FULL},
    {"_AMBAR_IS_FULL_BTN_FLICK", _AMBAR_IS_FULL_BTN_FLICK},
    {"AMBAR_IS_FULL", AMBAR_IS_FULL},
    {"_MARKET_IS_FULL_", _MARKET_IS_FULL_},
    {"MARKET_IS_FULL", MARKET_IS_FULL},
    {"UNIT_FUN_IS_LOW", UNIT_FUN_IS_LOW},
    {"UNIT_HUNGRY_IS_LOW", UNIT_HUNGRY_IS_LOW},
    {"UNIT_DRINK_COFFE", UNIT_DRINK_COFFE},
    {"PALACE_EXPLOSION", PALACE_EXPLOSION},
    {"DO_CAVE_OPEN", DO_CAVE_OPEN},
    {"DO_CAVE_EXPLOSION", DO_CAVE_EXPLOSION},
    {"WATERFALL_CAVE_OPENED", WATERFALL_CAVE_OPENED},
    {"HINT_DROP_UNIT_ON_TRASH", HINT_DROP_UNIT_ON_TRASH},
    {"HINT_REPAIR_BIG_HOUSE", HINT_REPAIR_BIG_HOUSE},
    {"HINT_RESEARCHING", HINT_RESEARCHING},
    {"HINT_GRADKA_SEEDING", HINT_GRADKA_SEEDING},
    {"HINT_MARKET_DROP", HINT_MARKET_DROP},
    {"HINT_BUY_MARKET", HINT_BUY_MARKET},
    {"HINT_ORANGE", HINT_ORANGE},
    {"HINT_SCIENCE_CLEAN", HINT_SCIENCE_CLEAN},
    {"HINT_BUY_WORKER", HINT_BUY_WORKER},
    {"FINAL_COMIX_CUT", FINAL_COMIX_CUT},
    {"FIRST_UNIT_SICK", FIRST_UNIT_SICK},
    {"ON_FIRST_BUILDING_BUYED", ON_FIRST_BUILDING_BUYED},
    {"ON_FIRST_CUSTOMER", ON_FIRST_CUSTOMER},
    {"ON_FIRST_RECEIPT_COOKED", ON_FIRST_RECEIPT_COOKED},
    {"ON_FIGURINE_PLACE_1", ON_FIGURINE_PLACE_1},
    {"ON_FIGURINE_PLACE_2", ON_FIGURINE_PLACE_2},
    {"ON_FIGURINE_PLACE_3", ON_FIGURINE_PLACE_3},
    {"ON_FIGURINE_PLACE_4", ON_FIGURINE_PLACE_4},
    {"ON_FIGURINE_PLACE_5", ON_FIGURINE_PLACE_5},
    {"ON_FIGURINE_PLACE_6", ON_FIGURINE_PLACE_6},
    {"ON_FOUNTAIN_WORK", ON_FOUNTAIN_WORK},
    {"ON_ADS_NEWSPAPER", ON_ADS_NEWSPAPER},
    {"ON_ADS_RADIO", ON_ADS_RADIO},
    {"ON_ADS_TVSET", ON_ADS_TVSET},
    {"ON_BUTTERFLY_COLLECTED", ON_BUTTERFLY_COLLECTED},
    {"ON_COINS_COLLECTED", ON_COINS_COLLECTED},
    {"ON_CASTLE_BUTTON_CLICKED", ON_CASTLE_BUTTON_CLICKED},
    {"ON_CLOACKROOM_USED", ON_CLOACKROOM_USED},
    {"ON_TREE_BRANCH_CLICKED", ON_TREE_BRANCH_CLICKED},
    {"ON_UNIT_FIRE_DOWN", ON_UNIT_FIRE_DOWN},
    {"ON_UNIT_DROP_GRADKA_CORN", ON_UNIT_DROP_GRADKA_CORN},
    {"ON_UNIT_DROP_FIGURINE_1", ON_UNIT_DROP_FIGURINE_1},
    {"ON_UNIT_DROP_GAME_MACHINE", ON_UNIT_DROP_GAME_MACHINE},
    {"ON_UNIT_DROP_BRIDGE", ON_UNIT_DROP_BRIDGE},
    {"ON_TRASHCAN_IN_AREA", ON_TRASHCAN_IN_AREA},
    {"ON_PLAYER_SKILL_BTN_CLICK", ON_PLAYER_SKILL_BTN_CLICK},
    {"ON_SICK_UNIT_DROP_AMBULANCE", ON_SICK_UNIT_DROP_AMBULANCE},
    {"_MARKET_OPEN_", _MARKET_OPEN_},
    {"_MARKET_CLOSE_", _MARKET_CLOSE_},
    {"_INTERIER_OPEN_", _INTERIER_OPEN_},
    {"_INTERIER_CLOSE_", _INTERIER_CLOSE_},
    {"_SHOP_OPEN_", _SHOP_OPEN_},
    {"_COLLECTION_OPEN_", _COLLECTION_OPEN_},
    {"_COULD_BUY_TECH_ITEM", _COULD_BUY_TECH_ITEM},
    {"_10_BERRYS_SELLED", _10_BERRYS_SELLED},
    {"COUNT", COUNT},
};

bool CheckId(int32_t id)
{
    if (CLevelEvents::IsValidId(id)) {
        return true;
    }
    Ostrel::LogError("WARNING: level event %d outside 0..%d ignored", id, COUNT - 1);
    return false;
}

} // namespace

const CGameEnumTable& GetLevelEventTable()
{
    // Built on the first call and shared from then on, so callers may keep the reference.
    static const CGameEnumTable table("ELevelEvent", kLevelEventNames);
    return table;
}

bool CLevelEvents::Set(int32_t id, bool value)
{
    if (!CheckId(id)) {
        return false;
    }
    uint8_t& flag = m_flags[static_cast<size_t>(id)];
    // Works as a plain comparison because the bytes hold nothing but 0 and 1. Raising a raised
    // flag therefore records no second change.
    if (flag == static_cast<uint8_t>(value)) {
        return false;
    }
    flag = value ? 1 : 0;
    MarkChanged(id);
    return true;
}

void CLevelEvents::SetFor(int32_t id, float seconds)
{
    if (!CheckId(id)) {
        return;
    }
    Set(id, true);
    // Replaces a running timer even when Set found the flag already raised, so the time starts
    // anew: SetFor with 5 seconds, called again after 3, ends the flag 8 seconds after the first
    // call.
    m_timed[id] = std::make_unique<CTimeSpan>(nullptr, 0.0f, seconds);
}

// Brings back the timer only, not the flag. If the flag is still 0 at the next UpdateTimed, the
// entry is dropped there, so the flag has to be raised before that.
void CLevelEvents::RestoreTimed(int32_t id, const CTimeSpan& span)
{
    if (!IsValidId(id)) {
        return;
    }
    std::unique_ptr<CTimeSpan>& timed = m_timed[id];
    if (timed == nullptr) {
        timed = std::make_unique<CTimeSpan>(nullptr, 0.0f, 0.0f);
    }
    timed->start = span.start;
    timed->time = span.time;
    timed->duration = span.duration;
}

// The mark is taken as given, even if the filter leaves no ids: pending with an empty set is
// possible.
void CLevelEvents::RestorePending(bool pending, std::set<int32_t> changed)
{
    std::erase_if(changed, [](int32_t id) { return !IsValidId(id); });
    m_pending = pending;
    m_changed = std::move(changed);
}

void CLevelEvents::UpdateTimed(float dt)
{
    // The ids index m_flags unchecked below: SetFor and RestoreTimed, which add the entries, turn
    // bad ids away. Erasing yields the next iterator, so only the branch that keeps an entry
    // advances.
    for (auto entry = m_timed.begin(); entry != m_timed.end();) {
        CTimeSpan& span = *entry->second;
        span.Advance(dt);
        const int32_t id = entry->first;
        // Expiry is tested first, but a change is recorded only if the flag is still raised. A
        // flag cleared and raised again between two updates keeps its old timer and falls when
        // that one runs out.
        if (span.IsExpired()) {
            if (m_flags[static_cast<size_t>(id)] != 0) {
                m_flags[static_cast<size_t>(id)] = 0;
                MarkChanged(id);
            }
            entry = m_timed.erase(entry);
        } else if (m_flags[static_cast<size_t>(id)] == 0) {
            entry = m_timed.erase(entry);
        } else {
            ++entry;
        }
    }
}

// A change recorded earlier stays in the set, so TakeChanged still reports the id, now with the
// value 0. Bad ids are skipped without a log line.
void CLevelEvents::ClearQuietly(int32_t id) noexcept
{
    if (IsValidId(id)) {
        m_flags[static_cast<size_t>(id)] = 0;
    }
}

std::vector<int32_t> CLevelEvents::TakeChanged()
{
    // Copied out before the set is emptied, so a caller may call Set while walking the result;
    // those changes wait for the next take.
    std::vector<int32_t> changed(m_changed.begin(), m_changed.end());
    m_changed.clear();
    m_pending = false;
    return changed;
}

void CLevelEvents::MarkChanged(int32_t id)
{
    m_pending = true;
    // A set, so an id that changes several times between takes is reported once, even if it ends
    // at its old value.
    m_changed.insert(id);
}
