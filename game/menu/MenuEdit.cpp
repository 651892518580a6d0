#include "game/menu/MenuEdit.h"

#include "engine/controls/ControlsManager.h"

void CMenuEdit::OnPreDraw()
{
    CKXBaseControl<Ostrel::Controls::CEdit>::OnPreDraw();
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        manager->SetCaretColour(0xFFFFFFFFu);
    }
}
