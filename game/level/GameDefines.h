#pragma once

// The game's global tables that each new level reads again. The tables arrive with the level's own
// code; until then there is nothing to empty or read.

// Empties the global table of food receipts before they are read again.
void ResetReceiptTable();
// Reads the defines of "xml/global.xml" into the global define table.
void OpenDefineFile();
