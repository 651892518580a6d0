/*
 * Shows one hint text in the desktop's shared dialog and tracks when it is finished. Show fills
 * the dialog, registers the text as its current hint and pushes the menu state; Update then hides
 * a text that waits for a trigger, once the level raises it or the time runs out. Because another
 * text can take over the dialog, ownership is checked through the current hint and the text change
 * count.
 */
#include "game/world/level/HintManager.h"

#include "engine/foundation/Exception.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptDesktop.h"

CHintText::~CHintText()
{
    // The dialog keeps a plain pointer to its current hint: a text that goes leaves it.
    if (IHintDialog* dialog = GetDialog(); dialog != nullptr && dialog->GetCurrentHint() == this) {
        dialog->SetCurrentHint(nullptr);
    }
}

int32_t CHintText::GetMenuState() const noexcept
{
    return m_untilTrigger != 0 ? SHOW_HINT_DLG_UNMOD : SHOW_HINT_DLG;
}

IHintDialog* CHintText::GetDialog() const noexcept
{
    if (!Ostrel::Controls::CBaseControl::IsAlive(m_dialog.get())) {
        return nullptr;
    }
    return dynamic_cast<IHintDialog*>(m_dialog.get());
}

void CHintText::Show()
{
    if (m_desktop == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> control = m_desktop->GetDialogById(kDialogControlId);
    // A missing control and one of another type both end as null here, and the throw comes before
    // any member has changed.
    auto* dialog = dynamic_cast<IHintDialog*>(control.get());
    if (dialog == nullptr) {
        Ostrel::ThrowException("Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'",
                               kDialogControlId);
    }
    const bool modal = m_untilTrigger == 0;
    dialog->SetModal(modal);
    // The text is the message itself, never a format.
    dialog->SetHintText(Ostrel::CString(m_text.c_str()));
    m_dialog = control;
    dialog->SetCurrentHint(this);
    // Read after SetHintText, so that IsDone compares against the count belonging to this text.
    m_shownGeneration = dialog->GetTextChangeCount();
    m_shown = true;
    m_desktop->PushAndApplyMenuState(GetMenuState());
}

void CHintText::Hide()
{
    m_shown = false;
    IHintDialog* dialog = GetDialog();
    if (dialog == nullptr) {
        return;
    }
    // A text that another has replaced leaves the newer one on show.
    if (dialog->GetCurrentHint() == this) {
        dialog->SetCurrentHint(nullptr);
    }
    dialog->HideHint();
}

void CHintText::Update()
{
    // The order matters: GetDialog has to confirm a live dialog before m_dialog is dereferenced.
    if (!m_shown || m_untilTrigger == 0 || GetDialog() == nullptr ||
        !m_dialog->HasStyle(Ostrel::Controls::StyleVisible)) {
        return;
    }
    const bool raised = m_level != nullptr && m_level->GetEventFlag(m_untilTrigger) != 0;
    if (raised || m_dialog->GetVisibleTime() > kEventHintSeconds) {
        Hide();
    }
}

bool CHintText::IsDone() const
{
    if (const IHintDialog* dialog = GetDialog(); dialog != nullptr && dialog->GetTextChangeCount() != m_shownGeneration) {
        return true;
    }
    if (m_shown) {
        return false;
    }
    return m_desktop == nullptr || !m_desktop->HasMenuState(SHOW_HINT_DLG);
}
