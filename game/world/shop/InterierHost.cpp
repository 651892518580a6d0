/*
 * Holds the single global pointer to the registered interior host; it does not own the host and
 * takes no lock.
 */
#include "game/world/shop/InterierHost.h"

namespace KXInterier {

namespace {
IInterierHost* g_current = nullptr;
}

IInterierHost* IInterierHost::GetCurrent() noexcept
{
    return g_current;
}

void IInterierHost::Register(IInterierHost* host) noexcept
{
    g_current = host;
}

void IInterierHost::Unregister(IInterierHost* host) noexcept
{
    if (g_current == host) {
        g_current = nullptr;
    }
}

} // namespace KXInterier
