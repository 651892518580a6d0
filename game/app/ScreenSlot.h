#pragma once

// The engine's fixed screen slots. A slot's value is its index in the engine's slot table and in
// the part factory table, so the order here is the order of both.
enum class EScreenSlot : int {
    Interior = 0,
    BrandSplash = 1,
    MainMenu = 2,
    Game = 3,
    Loading = 4,
    IntroComic = 5,
    FinalComic = 6,
    Help = 7,
};

inline constexpr int SCREEN_SLOT_COUNT = static_cast<int>(EScreenSlot::Help) + 1;

constexpr int SlotIndex(EScreenSlot slot) noexcept
{
    return static_cast<int>(slot);
}

// Int spellings of the slots for the engine's slot operations, which take any int and ignore one
// outside the table.
inline constexpr int PART_SLOT_INTERIOR = SlotIndex(EScreenSlot::Interior);
inline constexpr int PART_SLOT_BRAND_SPLASH = SlotIndex(EScreenSlot::BrandSplash);
inline constexpr int PART_SLOT_MAIN_MENU = SlotIndex(EScreenSlot::MainMenu);
inline constexpr int PART_SLOT_GAME = SlotIndex(EScreenSlot::Game);
inline constexpr int PART_SLOT_LOADING = SlotIndex(EScreenSlot::Loading);
inline constexpr int PART_SLOT_INTRO_COMIC = SlotIndex(EScreenSlot::IntroComic);
inline constexpr int PART_SLOT_FINAL_COMIC = SlotIndex(EScreenSlot::FinalComic);
inline constexpr int PART_SLOT_HELP = SlotIndex(EScreenSlot::Help);
inline constexpr int PART_SLOT_COUNT = SCREEN_SLOT_COUNT;
