#include "game/app/KXPart.h"

#include "engine/controls/BaseControl.h"
#include "engine/graphics/Graphics.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/ScreenFill.h"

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

void CKXPart::ClearBehind(const Ostrel::Controls::CBaseControl* desktop) const
{
    CKXGameApplication* application = GetApplication();
    if (desktop == nullptr || application == nullptr || !desktop->IsVisibleInTree()) {
        return;
    }
    ClearScreen(application->GetDataGraphics(), 0.16f, 0.12f, 0.08f);
}
