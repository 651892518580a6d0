#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"
#include "tools/demo_data/DemoLayouts.h"

namespace DemoData {

// The bottom panel's villager part on the canvas (the panel spans 0, 620 to 1024, 765): the avatar
// button 3003 under the picture 3007, name 3002 and activity 3001, the need icons 2999, 2998, 2997
// beside the bars 3030, 3033, 3031, the sick sign 3008, the buttons 3010, 3025, 3110, 3111, the
// speed check 3131, the market 3024, home 3027 and villagers 3021 buttons over the storage bar
// 3006, and the skill bar 5120 between its arrows 5121 and 5122.
std::vector<SLayoutObject> GetUnitPanelObjects();
// One skill of the bar: the slot button 5133 (a pitch of 56), its icon 5132, level bar 5131 and
// the latest-skill mark 5134.
SLayoutLayer GetSkillBarItemLayer();
// The pictures those take from "spr/game_panels.spr".
std::vector<std::string> GetUnitPanelSpriteNames();
// The frames of one of them; empty for another name.
std::vector<CCanvas> MakeUnitPanelFrames(const std::string& sprite);

} // namespace DemoData
