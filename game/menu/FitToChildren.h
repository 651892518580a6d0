#pragma once

#include "engine/controls/BaseControl.h"

// The control becomes the union of its children, which keep their places on the screen. Used by
// the game's container layout and by the map panels of placed objects.
void FitControlToChildren(Ostrel::Controls::CBaseControl& control);
