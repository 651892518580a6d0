#include "game/world/objects/CustomerWishes.h"

#include "game/world/objects/CustomerUnit.h"

namespace KXObjects::CustomerWishes {

// Stand-in: the villagers' wish list completes these with real wishes and their balloons.
void Add(CCustomerUnit& /*customer*/, int32_t /*wish*/, float /*seconds*/) {}

int32_t AddSprite(CCustomerUnit& /*customer*/, Ostrel::Graphics::CSprite* /*sprite*/, int32_t /*frame*/)
{
    static int32_t serial = 0;
    return ++serial;
}

void Remove(CCustomerUnit& /*customer*/, int32_t /*id*/) {}

bool IsEmpty(const CCustomerUnit& /*customer*/)
{
    return true;
}

} // namespace KXObjects::CustomerWishes
