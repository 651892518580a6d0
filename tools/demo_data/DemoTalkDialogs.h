#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/DemoLocale.h"

namespace DemoData {

// The talk dialog's children on the 420 x 300 frame "dlg_options", relative to the dialog: the
// speaker's name 104 in the title band, the portrait 100 (the game gives it the person's avatar),
// the typed text 103 beside it and OK 102 below.
std::vector<SLayoutObject> GetPersonTalkDialogChildren();

// The new-item dialogs' children on the 420 x 300 frame "dlg_options": the item's name 2000, its
// popping picture 2001 and a hint that a click goes on. The shop item's also has the title 2002 in
// the title band, the prices 2003 (money alone) or 2013 and 2014 (money and tech points) and the
// building mark 3000.
std::vector<SLayoutObject> GetNewShopItemDialogChildren();
std::vector<SLayoutObject> GetNewReceiptDialogChildren();
std::vector<SLayoutObject> GetNewInterierItemDialogChildren();

// The cloakroom's children on the 420 x 420 frame "dlg_profiles": the portrait 5000 between the
// shirt (5001 next, 5002 previous) and trouser (5003, 5004) buttons, the hue pictures 5101 and
// 5102 under the hue sliders 5111 and 5112, and OK 1001.
std::vector<SLayoutObject> GetCloakroomDialogChildren();

// The locale keys of the story persons' names the talk dialog shows: "PERS_MIRA" and the others.
std::vector<std::string> GetPersonNameKeys();
// Throws CGenerationError naming the strings file when a person's name is missing or empty.
void CheckPersonTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
