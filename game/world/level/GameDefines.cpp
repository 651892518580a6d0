#include "game/world/level/GameDefines.h"

void ResetReceiptTable() {}

void OpenDefineFile() {}
