#include "game/world/objects/UserData.h"

#include <bit>

namespace KXObjects {

float CUserData::GetFloat() const noexcept
{
    return std::bit_cast<float>(static_cast<uint32_t>(m_value));
}

void CUserData::SetFloat(float value) noexcept
{
    Store(std::bit_cast<uint32_t>(value), kFloat);
}

} // namespace KXObjects
