#pragma once

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// The root of a control tree, over the whole screen. Whatever climbs up to it stops here.
class CDesktop : public CBaseControl {
public:
    // Every message is handled; a set-cursor message chooses the arrow.
    bool ProcessMessage(CControlMessage& message) override;
};

} // namespace Ostrel::Controls
