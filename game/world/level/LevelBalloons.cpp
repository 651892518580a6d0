#include "game/world/level/KXLevel.h"
#include "game/world/units/Balloons.h"

void CKXLevel::UpdateUnitBalloons(float dt)
{
    if (m_unitBalloons != nullptr) {
        m_unitBalloons->Update(dt);
    }
}

void CKXLevel::DrawUnitBalloonAtMouse()
{
    if (m_unitBalloons == nullptr) {
        return;
    }
    if (IsInputLocked()) {
        m_unitBalloons->HideBaloon(nullptr);
        return;
    }
    m_unitBalloons->Draw(m_mouse.x, m_mouse.y - 18, 0.5f, 1.0f);
}
