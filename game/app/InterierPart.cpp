#include "game/app/InterierPart.h"

#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"

void CKXInterierPart::SetActive(bool active)
{
    SetActiveFlag(active);
    OnActiveChanged(active);
}

bool CInterDesktop::OnHide()
{
    const bool handled = CKXDesktop::OnHide();
    CKXEngine* engine = m_engine;
    if (engine == nullptr && g_Application != nullptr) {
        engine = g_Application->GetEngine();
    }
    if (engine != nullptr) {
        engine->ReturnToPreviousState(SCREEN_STATE_INTERIOR);
    }
    return handled;
}

Ostrel::ref_ptr<CKXPart> MakeInterierPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CKXInterierPart(engine));
}
