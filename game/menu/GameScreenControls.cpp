#include "game/menu/GameScreenControls.h"

namespace KXMenu {

void CDayOffFadeCtrl::PostCreate()
{
    const Ostrel::ref_ptr<CFadeControl> fade(new CFadeControl());
    fade->CreateFullScreen(GetManager(), this, FADE_ID);
    fade->SetFadeDuration(FADE_SECONDS);
}

CFadeControl* CDayOffFadeCtrl::GetFade() const
{
    return dynamic_cast<CFadeControl*>(FindChildByID(FADE_ID));
}

void CDayOffFadeCtrl::Show()
{
    m_timeShown = 0.0f;
    if (CFadeControl* fade = GetFade()) {
        fade->Show();
    }
    ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
}

void CDayOffFadeCtrl::Hide()
{
    if (CFadeControl* fade = GetFade()) {
        fade->Hide();
    }
    ModifyStyle(Ostrel::Controls::StyleVisible, 0);
}

void CDayOffFadeCtrl::Update(float dt)
{
    m_timeShown += dt;
    if (m_timeShown <= CLEAR_AFTER_SECONDS) {
        return;
    }
    CFadeControl* fade = GetFade();
    if (fade != nullptr && fade->HasStyle(Ostrel::Controls::StyleVisible)) {
        fade->Hide();
    } else {
        Hide();
    }
}

void CDayOffFadeCtrl::OnSize(int32_t width, int32_t height)
{
    if (CFadeControl* fade = GetFade()) {
        const Ostrel::Controls::CRect rect{0, 0, width, height};
        if (fade->GetWindowRect() != rect) {
            fade->SetRect(rect);
        }
    }
}

} // namespace KXMenu
