#pragma once

// Helpers shared by the screens' tests: the style of a shown child control, and a level that the
// test unloads itself.

#include <cstdint>

#include "engine/controls/ControlTypes.h"
#include "tests/game/world/level/UnloadingLevel.h"

namespace GameScreensTest {

inline constexpr uint32_t kShown = Ostrel::Controls::StyleChild | Ostrel::Controls::StyleVisible;

using CLoadedLevel = LevelDouble::CUnloadingLevel;

} // namespace GameScreensTest
