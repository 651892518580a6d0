#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/game/app/screens/ScreenImages.h"

// A player's walk through the program's screens, played by the program's own application on a
// scripted clock with real SDL input events; it captures the back buffer at each screen worth
// seeing. The walk runs in the process that calls RunWalk (a child of the test), in the current
// folder, which holds the data set and its settings.
namespace ScreenWalk {

enum class ESession {
    // Loading, the splash pictures, the menu and the dialogs it opens, and the menu's way out.
    Menus,
    // A first player from a fresh store: the name asked for on play, then the intro comic.
    FirstPlay,
    // A new game from the menu: the game screen with its panels, the pause menu on the "4" key,
    // back to the menu and out.
    Game,
    // A window larger than the canvas on a desktop larger still: the help over the menu and back,
    // a new game behind the level's loading screen, the pause menu over the game and back.
    LargeWindow,
};

// The large window's size and the desktop it stands on.
inline constexpr int kLargeWindowWidth = 1280;
inline constexpr int kLargeWindowHeight = 1024;
inline constexpr int kLargeDesktopWidth = 1600;
inline constexpr int kLargeDesktopHeight = 1200;

// One screen the walk captures, in the order it meets them.
struct SScreen {
    ESession session;
    const char* name;
    // What the capture shows, for the failure messages.
    const char* what;
    // A part of the frame left out of the comparisons (x, y, width, height; none when empty): what
    // it shows follows draws the program shares with its sound thread's timing.
    ScreenImages::SRect ignored{};
};
const std::vector<SScreen>& GetScreens();

// Lines of the notes file: "begin STEP", "ok STEP", "fail STEP: WHY", "capture NAME". Captures are
// written as NAME.png into `captures`.
int RunWalk(ESession session, const std::filesystem::path& notes, const std::filesystem::path& captures);

} // namespace ScreenWalk
