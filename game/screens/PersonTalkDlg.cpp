#include "game/screens/PersonTalkDlg.h"

#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/units/KXUnit.h"

using Ostrel::Controls::CBaseControl;

namespace KXMenu {

CBaseControl* CPersonTalkDlg::GetPortrait() const
{
    return GetChildByID(ID_PORTRAIT);
}

CMenuPrintedStatic* CPersonTalkDlg::GetTextLabel() const
{
    return GetChild<CMenuPrintedStatic>(ID_TEXT);
}

CMenuButton* CPersonTalkDlg::GetOkButton() const
{
    return GetChild<CMenuButton>(ID_OK);
}

void CPersonTalkDlg::SetText(const Ostrel::CString& text)
{
    GetTextLabel()->SetText(text);
}

bool CPersonTalkDlg::OnShow()
{
    // The avatars are one sprite for the whole game screen: the portrait shows its frame of the
    // person.
    CBaseControl* portrait = GetPortrait();
    if (Ostrel::Graphics::CSprite* avatars = GetPersonAvatarSprite()) {
        avatars->SetFrameIndex(m_person);
        portrait->SetSprite(avatars);
    }
    // Only the story's persons have names; the markers of the enumeration do not.
    const char* key = m_person >= 0 && m_person < EPerson::COUNT ? GetPersonTable().FindName(m_person) : nullptr;
    GetChildByID(ID_NAME)->SetText(key != nullptr ? CKXLocaleManager::GetInstance().GetString(key) : Ostrel::CString());
    // A blink left over from the previous talk would urge the player before the text is read.
    GetOkButton()->SetFlicker(nullptr);
    return true;
}

void CPersonTalkDlg::SkipTyping() const
{
    GetTextLabel()->ShowWholeText();
}

bool CPersonTalkDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (id == ID_OK) {
        if (GetTextLabel()->IsFinished()) {
            Hide();
        } else {
            SkipTyping();
        }
    }
    return true;
}

bool CPersonTalkDlg::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

bool CPersonTalkDlg::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    SkipTyping();
    NudgeOkButton();
    return false;
}

bool CPersonTalkDlg::OnNcLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    NudgeOkButton();
    return true;
}

void CPersonTalkDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    DrawFaded(context);
}

void CPersonTalkDlg::NudgeOkButton()
{
    if (GetVisibleTime() < NUDGE_AFTER_SECONDS) {
        return;
    }
    CMenuButton* ok = GetOkButton();
    Ostrel::ref_ptr<CMenuControlFlicker> blink = ok->GetFlicker();
    if (blink == nullptr || blink->GetRefCount() <= 0) {
        blink = StartControlFlicker(*ok, BLINK_PERIOD);
    }
    // A blink under way keeps its phase; a stopped one starts dark.
    blink->Start(BLINK_SECONDS);
}

void RegisterPersonTalkDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CPersonTalkDlg>("KXMenu::CPersonTalkDlg");
    RegisterBase<CPersonTalkDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CPersonTalkDlg>();
}

} // namespace KXMenu
