#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/foundation/Archive.h"
#include "engine/reflection/EnumName.h"
#include "engine/reflection/StartupRegistration.h"

// The ids of a desktop's menu states: one per dialog or screen mode that can be in force. Scripts
// name them by these strings, so the names are part of the data format and keep their spelling.
enum EMenuState : int32_t {
    STATE_NONE = 0,
    SHOW_GAME_UP_MENU = 1,
    SHOW_TERRA_MENUS = 2,
    MENU_GAME_MODE = 3,
    SHOW_MARKET_DLG = 4,
    WHAT_EAT_DLG = 5,
    SHOW_PAUSE_MENU_DLG = 6,
    SHOW_OPTIONS_DLG = 7,
    QUIT_TO_MAIN_MENU = 8,
    SHOW_PERSON_TALK_DLG = 9,
    SHOW_UNITS_LIST_DLG = 10,
    SHOW_LOTTERY_DLG = 11,
    SHOW_LOTTERY_ANSWER_DLG = 12,
    SHOW_WORMS_COUNTER_DLG = 13,
    SHOW_MOLE_COUNTER_DLG = 14,
    SHOW_UNIT_ARRIVE_DLG = 15,
    SHOW_UNIT_LOST_DLG = 16,
    SHOW_UNIT_RENAME_DLG = 17,
    SHOW_HINT_DLG = 18,
    SHOW_HINT_DLG_UNMOD = 19,
    SHOW_NEW_RECEIPT_DLG = 20,
    SHOW_NEW_SHOP_ITEM_DLG = 21,
    SHOW_NEW_INTERIER_ITEM_DLG = 22,
    SHOW_HELP_DLG = 23,
    SHOW_DAY_OFF_FADE = 24,
    SHOW_CLOACKROOM_DLG = 25,
    SHOW_TELEPHONE_DLG = 26,
    SHOW_INTERIER_DLG = 27,
    _SHOW_INTERIER_DLG_ = 28,
    FADE_BLACK_IN = 29,
    FADE_BLACK_OUT = 30,
    COUNT = 31,
    _MENU_TERMINATE_GAME_ = 32,
    DUMMY_MENU_BLOCK = 33,
    DUMMY_TALK_BLOCK = 34,
    DUMMY_TALK_CMD_BLOCK = 35,
    DUMMY_HINT_BLOCK = 36,
    DUMMY_TASK_APPEAR = 37,
    DUMMY_LOCK_CONTROL = 38,
    COMIX_SKIP_NEXT_DLG = 39,
    COMIX_FADE_IN = 40,
    COMIX_FADE_OUT = 41,
    __COMIX_INTRO_START__ = 42,
    COMIX_INTRO_1_1 = 43,
    COMIX_INTRO_1_2 = 44,
    COMIX_INTRO_2_1 = 45,
    COMIX_INTRO_2_2 = 46,
    COMIX_INTRO_2_3 = 47,
    COMIX_INTRO_2_4 = 48,
    COMIX_INTRO_2_5 = 49,
    COMIX_INTRO_3_1 = 50,
    COMIX_INTRO_3_2 = 51,
    COMIX_INTRO_3_3 = 52,
    COMIX_INTRO_3_4 = 53,
    COMIX_INTRO_3_5 = 54,
    COMIX_INTRO_4_1 = 55,
    __COMIX_INTRO_END__ = 56,
    __COMIX_FINAL_START__ = 57,
    COMIX_FINAL_1_1 = 58,
    COMIX_FINAL_1_2 = 59,
    COMIX_FINAL_1_3 = 60,
    COMIX_FINAL_1_4 = 61,
    COMIX_FINAL_1_5 = 62,
    COMIX_FINAL_2_1 = 63,
    COMIX_FINAL_2_2 = 64,
    COMIX_FINAL_2_3 = 65,
    COMIX_FINAL_2_4 = 66,
    COMIX_FINAL_2_5 = 67,
    COMIX_FINAL_4_1 = 68,
    COMIX_FINAL_4_2 = 69,
    COMIX_FINAL_4_3 = 70,
    COMIX_FINAL_4_4 = 71,
    COMIX_FINAL_5_1 = 72,
    COMIX_FINAL_6_1 = 73,
    COMIX_FINAL_6_2 = 74,
    COMIX_FINAL_6_3 = 75,
    COMIX_FINAL_6_4 = 76,
    COMIX_FINAL_6_5 = 77,
    COMIX_FINAL_6_6 = 78,
    COMIX_FINAL_6_7 = 79,
    __COMIX_FINAL_END__ = 80,
};

inline constexpr int32_t MENU_STATE_COUNT = 81;

// While any of these is on the game desktop's stack, the player's input to the level is blocked.
inline constexpr std::array<int32_t, 23> MODAL_MENU_STATES = {
    SHOW_PERSON_TALK_DLG, DUMMY_MENU_BLOCK, DUMMY_TALK_CMD_BLOCK, DUMMY_LOCK_CONTROL, SHOW_LOTTERY_DLG, SHOW_LOTTERY_ANSWER_DLG, SHOW_MARKET_DLG, SHOW_INTERIER_DLG, _SHOW_INTERIER_DLG_, SHOW_HINT_DLG, SHOW_HINT_DLG_UNMOD, SHOW_NEW_RECEIPT_DLG, SHOW_NEW_SHOP_ITEM_DLG, SHOW_NEW_INTERIER_ITEM_DLG, SHOW_UNIT_ARRIVE_DLG, SHOW_UNITS_LIST_DLG, SHOW_UNIT_LOST_DLG, WHAT_EAT_DLG, SHOW_DAY_OFF_FADE, SHOW_HELP_DLG, SHOW_CLOACKROOM_DLG, SHOW_TELEPHONE_DLG, SHOW_UNIT_RENAME_DLG,
};

// Script commands that wait for a quiet moment also wait while any of these is on the stack.
inline constexpr std::array<int32_t, 4> BUSY_MENU_STATES = {
    SHOW_WORMS_COUNTER_DLG, SHOW_MOLE_COUNTER_DLG, DUMMY_TALK_BLOCK, DUMMY_TASK_APPEAR,
};

// The {name, value} table in declaration order.
std::span<const Ostrel::SEnumName> GetMenuStateNames();

// The name store of the menu states, built from the table on first use; EnumName looks names up
// in it and throws for a name that is not there.
const Ostrel::CEnumNameMap& GetMenuStateNameMap();

// The name of a state, null for a value outside the table.
const char* GetMenuStateName(int32_t state);
