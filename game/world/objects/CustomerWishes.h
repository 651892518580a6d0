#pragma once

#include <cstdint>

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

class CCustomerUnit;

// The customer's use of its wish list, in one place.
namespace CustomerWishes {

// A wish of the id for the seconds.
void Add(CCustomerUnit& customer, int32_t wish, float seconds);
// A picture wish of the sprite; its id (never 0).
int32_t AddSprite(CCustomerUnit& customer, Ostrel::Graphics::CSprite* sprite);
void Remove(CCustomerUnit& customer, int32_t id);
bool IsEmpty(const CCustomerUnit& customer);

} // namespace CustomerWishes

} // namespace KXObjects
