#include "game/menu/MenuProgressBar.h"

#include <algorithm>
#include <cmath>

void CMenuProgressBar::SetPosition(float position)
{
    m_position = std::isnan(position) ? 0.0f : std::clamp(position, 0.0f, 1.0f);
    SetValue(static_cast<int32_t>(std::lround(m_position * static_cast<float>(RANGE))));
}
