#pragma once

#include <vector>

#include "tools/demo_data/DemoLayouts.h"

namespace DemoData {

// The telephone dialog's children on the 420 x 420 frame "dlg_profiles", relative to the dialog: the
// close button 1000 and a column per campaign (newspaper, radio, TV) with its caption 1041..1043,
// picture 1011..1013 holding the glow button 1021..1023, price 1031..1033, bar 1051..1053 and
// order button 1001..1003.
std::vector<SLayoutObject> GetTelephoneDialogChildren();

} // namespace DemoData
