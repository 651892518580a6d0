/*
 * Ends the calls that climb a control tree: tool-tip requests drive the manager's tool-tip window,
 * and messages are reported as handled.
 */
#include "engine/controls/Desktop.h"

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ToolTipWnd.h"

namespace Ostrel::Controls {

namespace {

CToolTipWnd* ManagerToolTip(const CControlsManager* manager)
{
    // Also null when the manager's window is of another type, so callers need only one check.
    return manager != nullptr ? dynamic_cast<CToolTipWnd*>(manager->GetToolTipWnd()) : nullptr;
}

} // namespace

bool CDesktop::OnShowToolTip(const CString& text, CBaseControl* control)
{
    if (CToolTipWnd* window = ManagerToolTip(GetManager())) {
        // Keeps the window alive until both calls return, even if one of them makes its other
        // holders let go.
        const ref_ptr<CBaseControl> held(window);
        window->SetText(text);
        window->ShowFor(control);
    }
    return true;
}

bool CDesktop::OnHideToolTip(CBaseControl* control)
{
    if (CToolTipWnd* window = ManagerToolTip(GetManager()); window != nullptr && window->GetOwner() == control) {
        const ref_ptr<CBaseControl> held(window);
        window->HideTip();
    }
    return true;
}

bool CDesktop::ProcessMessage(CControlMessage& message)
{
    if (message.type == MsgSetCursor && GetManager() != nullptr) {
        GetManager()->SetCursorKind(1);
    }
    return true;
}

} // namespace Ostrel::Controls
