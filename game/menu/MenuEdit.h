#pragma once

#include "engine/controls/Edit.h"
#include "game/menu/KXBaseControl.h"

// The game's one-line text input: the engine edit under the widget template, with a white caret.
class CMenuEdit : public CKXBaseControl<Ostrel::Controls::CEdit> {
public:
    // The caret colour is the manager's, one for every edit: once a game edit has been drawn, all
    // carets stay white, the engine's own edits included.
    void OnPreDraw() override;
};
