#include "game/world/units/KXUnit.h"

#include <algorithm>

CKXUnit::CKXUnit(CKXLevel* level, bool customer)
    : KXObjects::CKXBaseUnit(level), CTimedStates(kTimedStateCount)
{
    SetKind(customer ? KIND_CUSTOMER : KIND_UNIT);
}

void CKXUnit::ChangeNeed(int32_t need, float amount) noexcept
{
    if (ValidNeed(need)) {
        float& value = m_needs[static_cast<size_t>(need)];
        value = std::clamp(value + amount, 0.0f, 1.0f);
    }
}
