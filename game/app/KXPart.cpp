#include "game/app/KXPart.h"

#include "engine/controls/BaseControl.h"
#include "game/app/KXEngine.h"

CKXPart::~CKXPart()
{
    m_engine = nullptr;
}

void CKXPart::Activate()
{
    if (!m_active) {
        m_active = true;
        OnActiveChanged(true);
    }
}

bool CKXPart::Update(float /*step*/, float /*time*/)
{
    return true;
}

void CKXPart::Deactivate()
{
    if (m_active) {
        m_active = false;
        OnActiveChanged(false);
    }
}

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> CKXPart::GetDesktop()
{
    return nullptr;
}

CKXGameApplication* CKXPart::GetApplication() const noexcept
{
    return m_engine != nullptr ? m_engine->GetApplication() : nullptr;
}
