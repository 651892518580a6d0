/*
 * Passes a customer's wish calls on to its CKXUnitWishes and absorbs the case where the unit has
 * none: adding and removing then do nothing, and the list counts as empty.
 */
#include "game/world/objects/CustomerWishes.h"

#include "game/world/objects/CustomerUnit.h"
#include "game/world/units/UnitWishes.h"

namespace KXObjects::CustomerWishes {

void Add(CCustomerUnit& customer, int32_t wish, float seconds)
{
    if (CKXUnitWishes* wishes = customer.GetWishes()) {
        wishes->AddWish(seconds, wish);
    }
}

int32_t AddSprite(CCustomerUnit& customer, Ostrel::Graphics::CSprite* sprite)
{
    // Without a wish list the result is 0, which callers read as no wish.
    CKXUnitWishes* wishes = customer.GetWishes();
    return wishes != nullptr ? wishes->AddSpriteWish(sprite) : 0;
}

void Remove(CCustomerUnit& customer, int32_t id)
{
    if (CKXUnitWishes* wishes = customer.GetWishes()) {
        wishes->RemoveWishById(id);
    }
}

bool IsEmpty(const CCustomerUnit& customer)
{
    const CKXUnitWishes* wishes = customer.GetWishes();
    return wishes == nullptr || wishes->IsEmpty();
}

} // namespace KXObjects::CustomerWishes
