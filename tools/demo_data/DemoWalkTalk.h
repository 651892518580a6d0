#pragma once

#include "tools/demo_data/DemoLocale.h"
#include "tools/placetool/PlaceLayout.h"

// What villagers need to walk about, talk and go into a building: the palace on the level map, a
// plain placed object with a door, and the action texts of walking, standing, running away,
// meeting and talking.
namespace DemoData {

// Where the palace's door is, in map pixels (the middle of its "DOOR" member).
inline constexpr float kPalaceDoorX = 1850.0f;
inline constexpr float kPalaceDoorY = 1412.0f;

// PALACE in the map's layer "Objects": a group with a view, the ground before it, the area that
// takes the mouse and its door.
void AddPalace(PlaceTool::SLayout& levelMap);

// Adds those texts the table lacks; texts the hand-written strings give stay as they are.
void AddWalkTalkTexts(CStringTable& strings);

} // namespace DemoData
