#pragma once

#include "tools/demo_data/DemoLayouts.h"

// The hint system's layouts: the hint dialog and its balloon, and the outlines the hint twists run
// round on the game screen and in the interior.
namespace DemoData {

// "HintDlg": a transparent dialog under the task list that holds the balloon (holder 100).
SLayoutLayer GetHintDialogLayer();
// "HintWndStyle": the balloon on a scaled frame with its resizeable text 1 and close button 2.
SLayoutLayer GetHintBalloonLayer();
// "HintTwists" of "place/GameMenus.place": the market dialog's, the top and bottom panels' and the
// trash's twists.
SLayoutLayer GetGameHintTwistsLayer();
// "InterHintTwists" of "place/interier.place": round the interior's counters and close button.
SLayoutLayer GetInterierHintTwistsLayer();

// Refuses a layout without the twist layer, or one whose object names no level object or is no
// closed outline: the level would fail to load, or its snake have no path.
void CheckHintTwists(const SLayoutFile& layout, const std::string& layerName);

} // namespace DemoData
