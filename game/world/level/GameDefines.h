#pragma once

// The game's global tables that each new level reads again. The tables arrive with the level's own
// code; until then there is nothing to empty or read.

// Empties the global table of food receipts before they are read again.
// Stand-in: the food receipts of the villagers' economy complete this.
void ResetReceiptTable();
// Reads the defines of "xml/global.xml" into the global define table.
// Stand-in: the level's define table, read by the villagers and the script, completes this.
void OpenDefineFile();
