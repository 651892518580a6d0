#pragma once

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// The root of a control tree, over the whole screen. Whatever climbs up to it stops here.
class CDesktop : public CBaseControl {
public:
    // Shows the manager's tool-tip window with the text for the control.
    bool OnShowToolTip(const CString& text, CBaseControl* control) override;
    // Hides the manager's tool-tip window when it shows the control's tip.
    bool OnHideToolTip(CBaseControl* control) override;
    // Every message is handled; a set-cursor message chooses the arrow. The tool-tip messages stop
    // here too: the handlers above run only when called directly.
    bool ProcessMessage(CControlMessage& message) override;
};

} // namespace Ostrel::Controls
