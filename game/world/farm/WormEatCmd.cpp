#include "game/world/farm/WormEatCmd.h"

#include "engine/foundation/Log.h"

namespace KXCommands {

void WormEatCmd::Start()
{
    CBaseComand::Start();
    static bool s_told = false;
    if (!s_told) {
        s_told = true;
        Ostrel::LogMessage("WARNING: worms do not eat yet: WormEatCmd ends at once");
    }
}

} // namespace KXCommands
