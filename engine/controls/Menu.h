#pragma once

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// A pop-up menu of items in columns.
class CMenu : public CBaseControl {
public:
    CMenu() = default;
};

} // namespace Ostrel::Controls
