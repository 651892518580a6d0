#pragma once

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// The window that shows a control's tool tip.
class CToolTipWnd : public CBaseControl {
public:
    CToolTipWnd() = default;
};

} // namespace Ostrel::Controls
