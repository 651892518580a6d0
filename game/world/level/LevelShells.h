#pragma once

// The managers the level builds in its constructor whose subsystems have not landed: each is an
// empty shell the level owns from construction to unload.

#include <cstdint>

#include "engine/foundation/Archive.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/KXAI.h"

