#pragma once

#include "engine/controls/Button.h"

// The game's button. It behaves as the engine's button until the game's widget set gives it its
// own highlight and visual states.
// Stand-in: the game's widget set completes this with the button's own looks.
class CMenuButton : public Ostrel::Controls::CButton {};
