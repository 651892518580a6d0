#pragma once

#include <array>

#include "engine/foundation/RefCounted.h"
#include "game/app/ScreenSlot.h"

class CKXEngine;
class CKXPart;

// One factory per part slot: the engine makes every slot's part through this table.
using PartFactory = Ostrel::ref_ptr<CKXPart> (*)(CKXEngine* engine);
using PartFactoryTable = std::array<PartFactory, SCREEN_SLOT_COUNT>;

// The program's table, one row per slot.
const PartFactoryTable& GetProgramPartFactories() noexcept;
// The table in use: the program's, unless a test installed its own.
const PartFactoryTable& GetPartFactories() noexcept;
// The test hook: rows of the test's own in place of the program's; null gives the program's back.
// The table must outlive every engine that makes parts from it.
void UsePartFactoryTable(const PartFactoryTable* rows) noexcept;

