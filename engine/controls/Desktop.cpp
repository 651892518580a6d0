#include "engine/controls/Desktop.h"

#include "engine/controls/ControlsManager.h"

namespace Ostrel::Controls {

bool CDesktop::ProcessMessage(CControlMessage& message)
{
    if (message.type == MsgSetCursor && GetManager() != nullptr) {
        GetManager()->SetCursorKind(1);
    }
    return true;
}

} // namespace Ostrel::Controls
