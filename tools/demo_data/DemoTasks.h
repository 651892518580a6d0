#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/SpriteSheet.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceFile;
}

namespace DemoData {

// The top bar's task strip (3013, wide enough for the strike-through), its five page buttons (2601
// to 2605) and the locate hint (63400) under the strip.
std::vector<SLayoutObject> GetTaskStripObjects();
// The panel the plain tasks show their text in: the panel and its text (101).
SLayoutLayer GetTaskStaticBoxLayer();
// The contract panel: the caption (107), two food pictures (101, 103) with their amounts (102,
// 104), the time bar (105) in its frame (106).
SLayoutLayer GetTaskContractLayer();
// The sell panel: the heading (101), the food's picture (102) and the amount (103).
SLayoutLayer GetTaskSellLayer();
// The task complete dialog, a scaled dialog: close (103), time (110), reward (113) with its coin
// (114) and the place of the task's panel (120).
SLayoutLayer GetTaskCompleteLayer();
// The page buttons' eight frames (+1 hovered, +2 current page, +4 lit blink), one sprite per page
// with its number of dots, and the locate hint's arrow.
void AddTaskSprites(CSpriteSheet& sheet);
// The texts the tasks show; the build and buy texts take the name in one "%s".
void CheckTaskTexts(const CStringTable& strings, const std::string& fileName);
// The strip's and the panel's layers as the engine's layout reader gives them.
void CheckTaskLayers(Ostrel::Graphics::PlaceFile::CPlaceFile& file);
// The food tasks' two panels and the complete dialog with the children the game requires.
void CheckFoodTaskLayers(Ostrel::Graphics::PlaceFile::CPlaceFile& file);

} // namespace DemoData
