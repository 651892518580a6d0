#include "game/app/InterierPart.h"

#include "engine/controls/StaticControls.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "game/app/KXEngine.h"
#include "game/menu/FontRegistry.h"

namespace {

constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeyHome = 199;

} // namespace

void CKXInterierPart::SetActive(bool active)
{
    SetActiveFlag(active);
    OnActiveChanged(active);
}

CKXInterierPart::~CKXInterierPart()
{
    m_desktop.reset();
}

void CKXInterierPart::Activate()
{
    CKXEngine* engine = GetEngine();
    // A desktop destroyed with the screen that hosted it is made anew.
    if (m_desktop != nullptr && !Ostrel::Controls::CBaseControl::IsAlive(m_desktop.get())) {
        m_desktop = nullptr;
    }
    if (m_desktop == nullptr && engine != nullptr && engine->GetControlsManager() != nullptr) {
        m_desktop = new CInterDesktop(engine);
        m_desktop->CreateDesktop(engine->GetControlsManager(), engine->GetDesktop().get(), 0);
        const Ostrel::ref_ptr<Ostrel::Controls::CStatic> note(new Ostrel::Controls::CStatic());
        note->Create(engine->GetControlsManager(), m_desktop.get(), 212, 330, 600, 100, NOTE_TEXT,
                     Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild, CInterDesktop::NOTE_ID);
        if (const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font = FindFont(NOTE_FONT)) {
            note->SetFont(font.get(), false);
        }
        m_desktop->Hide();
        Ostrel::LogMessage("Home screen: a stand-in note until the interior screen is built");
    }
    CKXPart::Activate();
}

void CKXInterierPart::Deactivate()
{
    const Ostrel::ref_ptr<CInterDesktop> desktop = std::move(m_desktop);
    m_desktop = nullptr;
    if (desktop != nullptr && Ostrel::Controls::CBaseControl::IsAlive(desktop.get())) {
        desktop->Destroy();
    }
    CKXPart::Deactivate();
}

void CKXInterierPart::Render()
{
    ClearBehind(m_desktop.get());
}

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> CKXInterierPart::GetDesktop()
{
    return m_desktop;
}

bool CInterDesktop::OnHide()
{
    const bool handled = CKXDesktop::OnHide();
    if (m_engine != nullptr) {
        m_engine->ReturnToPreviousState(SCREEN_STATE_INTERIOR);
    }
    return handled;
}

bool CInterDesktop::OnKeyUp(int32_t key, int32_t /*flags*/)
{
    if (key != kKeyEscape && key != kKeyHome) {
        return false;
    }
    Hide();
    return true;
}

bool CInterDesktop::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    Hide();
    return true;
}

Ostrel::ref_ptr<CKXPart> MakeInterierPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CKXInterierPart(engine));
}
