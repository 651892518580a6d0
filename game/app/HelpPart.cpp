#include "game/app/HelpPart.h"

#include <string>

#include "engine/controls/ControlTypes.h"
#include "engine/graphics/Graphics.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/world/level/KXData.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace KXMenu {

bool CHelpDesktop::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == BACK_COMMAND) {
        Hide();
    }
    return true;
}

bool CHelpDesktop::OnKeyUp(int32_t key, int32_t /*flags*/)
{
    constexpr int32_t kKeyEscape = 1;
    constexpr int32_t kKeyHome = 199;
    if (key != kKeyEscape && key != kKeyHome) {
        return false;
    }
    Hide();
    return true;
}

} // namespace KXMenu

ref_ptr<CBaseControl> ShowHelpDialog(CKXDesktop& desktop)
{
    const ref_ptr<CBaseControl> dialog =
        desktop.LoadDialog(CKXHelpPart::DIALOG_LAYER, &desktop, CKXHelpPart::PLACE_FILE);
    dialog->SetID(CKXHelpPart::DIALOG_ID);
    if (auto* help = dynamic_cast<KXMenu::CKXHelpLogDlg*>(dialog.get())) {
        for (int32_t index = 0; index < KXMenu::CKXHelpLogDlg::PAGE_COUNT; ++index) {
            const std::string layer = "PageHelp_" + std::to_string(index + 1);
            const ref_ptr<CBaseControl> page = desktop.LoadDialog(layer.c_str(), help, CKXHelpPart::PLACE_FILE);
            page->SetID(KXMenu::CKXHelpLogDlg::FIRST_PAGE + index);
        }
        help->ShowPage(KXMenu::CKXHelpLogDlg::FIRST_PAGE);
    }
    dialog->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    return dialog;
}

CKXHelpPart::CKXHelpPart(CKXEngine* engine) : CKXPart(engine) {}

CKXHelpPart::~CKXHelpPart()
{
    m_desktop.reset();
}

KXData::CKXData* CKXHelpPart::GetData()
{
    return m_data.get();
}

void CKXHelpPart::CreateData()
{
    m_data = std::make_unique<KXData::CKXHelpData>(GetApplication());
    m_data->Load();
}

void CKXHelpPart::Activate()
{
    // A desktop left from an earlier activation would stay in the control tree with its dialog.
    DestroyDesktop();
    m_desktop = new KXMenu::CHelpDesktop(GetEngine());
    m_desktop->SetData(m_data.get());
    m_desktop->CreateDesktop(GetEngine()->GetControlsManager(), GetEngine()->GetDesktop().get(), 0);
    ShowHelpDialog(*m_desktop);
}

bool CKXHelpPart::Update(float /*step*/, float /*time*/)
{
    return true;
}

void CKXHelpPart::Render()
{
    ClearBehind(m_desktop.get());
}

void CKXHelpPart::Deactivate()
{
    DestroyDesktop();
    m_data.reset();
}

void CKXHelpPart::OnActiveChanged(bool active)
{
    if (m_desktop == nullptr) {
        return;
    }
    m_desktop->ModifyStyle(Ostrel::Controls::StyleVisible, active ? uint32_t{Ostrel::Controls::StyleVisible} : 0u);
    if (active) {
        if (const ref_ptr<CBaseControl> parent = m_desktop->GetParent()) {
            parent->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
        }
    }
}

ref_ptr<CBaseControl> CKXHelpPart::GetDesktop()
{
    return m_desktop;
}

void CKXHelpPart::DestroyDesktop()
{
    if (m_desktop == nullptr) {
        return;
    }
    const ref_ptr<KXMenu::CHelpDesktop> desktop = std::move(m_desktop);
    m_desktop = nullptr;
    if (CBaseControl::IsAlive(desktop.get())) {
        desktop->Destroy();
    }
}

Ostrel::ref_ptr<CKXPart> MakeHelpPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CKXHelpPart(engine));
}
