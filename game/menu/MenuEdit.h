#pragma once

#include "engine/controls/Edit.h"
#include "game/menu/KXBaseControl.h"

// The game's one-line text input: the engine edit under the widget template.
// Stand-in: the white caret comes once the controls manager lets a control set its caret colour.
class CMenuEdit : public CKXBaseControl<Ostrel::Controls::CEdit> {};
