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

// The new shop item's children on the 420 x 220 frame "dlg_yesno" below its title: the item's
// name 2000 and a hint that a click goes on.
std::vector<SLayoutObject> GetNewShopItemDialogChildren();

// The locale keys of the story persons' names the talk dialog shows: "PERS_MIRA" and the others.
std::vector<std::string> GetPersonNameKeys();
// Throws CGenerationError naming the strings file when a person's name is missing or empty.
void CheckPersonTexts(const CStringTable& strings, const std::string& fileName);

} // namespace DemoData
