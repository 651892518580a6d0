#include "game/level/GameDefines.h"

void ResetReceiptTable() {}

void OpenDefineFile() {}
