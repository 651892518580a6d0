#pragma once

#include <vector>

#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoSounds.h"
#include "tools/placetool/PlaceLayout.h"

namespace DemoData {

// The villagers list's children on the 800 x 600 frame "dlg_help", relative to the dialog: the
// nine cards 101..109 (three rows of three, built from the layer "UnitsListCard"), and below them
// previous 10, the page buttons 200..202, next 11, the sort buttons 300..303 and close 12.
std::vector<SLayoutObject> GetUnitsListDialogChildren();
// One card, 250 x 150: the photo 2000 with the picture 3007 over it, the active mark 2001, name
// 3002 and action 3001, the need icons 2999, 2998, 2997 beside the bars 3030, 3033, 3031, the sick
// sign 3008, and the skill bar 5120 between its arrows 5121 and 5122 with items of the layer
// "UnitsListSkillItem" (slot 5130, icon 5132, level 5131, latest mark 5133).
SLayoutLayer GetUnitsListCardLayer();
SLayoutLayer GetUnitsListSkillItemLayer();

// The new-villager dialog's children on the 420 x 300 frame "dlg_options": the title 1004 in the
// title band, the picture 1002, the name edit 1003 (at most 16 letters), previous 1006 and next
// 1005 under it and OK 1001.
std::vector<SLayoutObject> GetNewUnitDialogChildren();

// The what-to-eat dialog's children on the 420 x 420 frame "dlg_profiles": the nine food slots
// 1001..1009 in three rows of three, each built from "WhatEatPanel", and cancel 102 below them.
std::vector<SLayoutObject> GetWhatEatDialogChildren();
// One food slot, 120 x 96: the pick button 103 under the food's picture 101, the portions 102 and
// the count 104, with a strip at the bottom where the button takes clicks.
SLayoutLayer GetWhatEatPanelLayer();

// The arrival path "NewUnitArrive" in the level map's "Helper": from the map's east edge into the
// village. Throws CGenerationError when the map has no "Helper".
void AddVillagerArrivalPath(PlaceTool::SLayout& levelMap);

// The jingles of a new villager (JING_NEW_UNIT_ARRIVED) and of a leaving one (JING_UNIT_DIED).
std::vector<SSoundEntry> GetVillagerDialogSoundEntries();

} // namespace DemoData
