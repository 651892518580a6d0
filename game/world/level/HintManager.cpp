#include "game/world/level/HintManager.h"

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Log.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXLevel.h"
#include "game/world/script/ScriptDesktop.h"

CHintText::CHintText(std::shared_ptr<SHintDialogSlot> slot, CKXLevel* level, KXXMLScript::IScriptDesktop* desktop)
    : m_slot(std::move(slot)), m_level(level), m_desktop(desktop)
{
}

CHintText::~CHintText() = default;

int32_t CHintText::GetMenuState() const noexcept
{
    return m_event != 0 ? SHOW_HINT_DLG_UNMOD : SHOW_HINT_DLG;
}

void CHintText::Show()
{
    if (m_desktop == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog = m_desktop->GetDialogById(kDialogControlId);
    if (dialog != nullptr) {
        dialog->SetText(Ostrel::CString(m_text.c_str()));
    } else {
        static bool s_reported = false;
        if (!s_reported) {
            s_reported = true;
            Ostrel::LogMessage("WARNING: the game desktop has no hint dialog (control %i)", kDialogControlId);
        }
    }
    m_slot->shown = this;
    m_shown = true;
    m_closed = false;
    m_age = 0.0f;
    m_desktop->PushAndApplyMenuState(GetMenuState());
}

void CHintText::Update(float dt)
{
    if (!m_shown || m_closed || m_event == 0) {
        return;
    }
    m_age += dt;
    const bool raised = m_level != nullptr && m_level->GetEventFlag(m_event) != 0;
    if (raised || m_age >= kEventHintSeconds) {
        Close();
    }
}

void CHintText::Close()
{
    m_closed = true;
    if (m_slot->shown.get() != this) {
        return;
    }
    m_slot->shown = nullptr;
    if (m_desktop != nullptr) {
        m_desktop->RemoveMenuState(GetMenuState(), true);
    }
}

bool CHintText::IsDone() const
{
    if (m_closed) {
        return true;
    }
    if (m_shown) {
        // The dialog shows another text, or the player closed it.
        return m_slot->shown.get() != this || m_desktop == nullptr || !m_desktop->HasMenuState(GetMenuState());
    }
    return m_desktop == nullptr || !m_desktop->HasMenuState(SHOW_HINT_DLG);
}

void CHintText::Release()
{
    if (m_slot->shown.get() == this) {
        m_slot->shown = nullptr;
    }
}

Ostrel::ref_ptr<CHintText> CKXHintManager::CreateText(KXXMLScript::IScriptDesktop* desktop)
{
    return Ostrel::ref_ptr<CHintText>(new CHintText(m_slot, m_level, desktop));
}

Ostrel::ref_ptr<CHintText> CKXHintManager::GetShownText() const
{
    return Ostrel::ref_ptr<CHintText>(m_slot->shown.get());
}

CKXHintManager* CKXLevel::GetHintManager()
{
    if (m_hintManager == nullptr) {
        m_hintManager = std::make_shared<CKXHintManager>(this);
    }
    return m_hintManager.get();
}
