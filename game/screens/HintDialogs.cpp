#include "game/screens/HintDialogs.h"

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/ChildLayout.h"
#include "game/menu/FitToChildren.h"
#include "game/screens/ScreenBuild.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

namespace KXMenu {

// --- The balloon ---------------------------------------------------------------------------------

void CBaseBalloonDlg::SetText(const Ostrel::CString& text)
{
    GetChildByID(ID_TEXT)->SetText(text);
    // The layout sizes the balloon from its parent's origin: it keeps its own top-left corner.
    const Ostrel::Controls::CRect before = GetWindowRect();
    LayoutDialogToContent(ref_ptr<CBaseControl>(this));
    const Ostrel::Controls::CRect after = GetWindowRect();
    SetRect(after.Offset(before.left - after.left, before.top - after.top));
}

// --- The hint dialog -----------------------------------------------------------------------------

void CHintMenuDlg::Init(KXData::CKXData* data, CKXLevel* level)
{
    SetData(data);
    SetLevel(level);
    BuildControlFromPlaceLayer(data, kBalloonFile, kBalloonLayer, ref_ptr<CBaseControl>(GetHolder()));
}

CBaseControl* CHintMenuDlg::GetHolder() const
{
    return GetChildByID(ID_HOLDER);
}

CBaseControl* CHintMenuDlg::GetBalloon() const
{
    CBaseControl* holder = GetHolder();
    const ref_ptr<CBaseControl> balloon = holder->GetChildCount() > 0 ? holder->GetChildAt(0) : nullptr;
    if (balloon == nullptr) {
        // The balloon is the holder's first child: without one the look-up fails as by id.
        return holder->GetChildByID(ID_CLOSE);
    }
    return balloon.get();
}

CMenuButton* CHintMenuDlg::GetCloseButton() const
{
    return GetBalloon()->GetChild<CMenuButton>(ID_CLOSE);
}

void CHintMenuDlg::SetModal(bool modal)
{
    GetCloseButton()->ModifyStyle(Ostrel::Controls::StyleVisible, modal ? Ostrel::Controls::StyleVisible : 0u);
    ModifyStyle(Ostrel::Controls::StyleTransparent, modal ? 0u : Ostrel::Controls::StyleTransparent);
}

void CHintMenuDlg::SetText(const Ostrel::CString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    ++m_textChanges;
    CBaseControl* holder = GetHolder();
    GetBalloon()->SetText(text);
    FitControlToChildren(*holder);
    FitControlToChildren(*this);
}

int32_t CHintMenuDlg::GetShownHintId() const
{
    const CHintText* hint = m_currentHint;
    return hint != nullptr && HasStyle(Ostrel::Controls::StyleVisible) ? hint->GetUntilTrigger() : 0;
}

bool CHintMenuDlg::HasTriggerHint() const
{
    const CHintText* hint = m_currentHint;
    return hint != nullptr && hint->GetUntilTrigger() != 0;
}

void CHintMenuDlg::BlinkCloseButton()
{
    if (GetVisibleTime() < BLINK_AFTER_SECONDS) {
        return;
    }
    CMenuButton* close = GetCloseButton();
    ref_ptr<CMenuControlFlicker> blink = close->GetFlicker();
    if (blink == nullptr || blink->GetRefCount() <= 0) {
        blink = StartControlFlicker(*close, BLINK_PERIOD);
    }
    blink->Start(BLINK_SECONDS);
}

bool CHintMenuDlg::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    if (HasLiveShowCurve()) {
        return false;
    }
    if (id == ID_CLOSE) {
        Hide();
    }
    return true;
}

bool CHintMenuDlg::OnShow()
{
    if (const ref_ptr<CMenuControlFlicker> blink = GetCloseButton()->GetFlicker()) {
        blink->Stop();
    }
    return true;
}

bool CHintMenuDlg::OnHide()
{
    if (CHintText* hint = m_currentHint) {
        hint->ClearShown();
    }
    CMenuDialog::OnHide();
    return true;
}

bool CHintMenuDlg::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    BlinkCloseButton();
    return true;
}

bool CHintMenuDlg::OnNcLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    BlinkCloseButton();
    return true;
}

// --- The twists' layer ---------------------------------------------------------------------------

void CHintTwistMenuControl::Draw(Ostrel::Controls::CDrawContext& context)
{
    CKXLevel* level = CKXLevel::GetCurrentLevel();
    if (level == nullptr) {
        return;
    }
    auto* manager = dynamic_cast<CKXHintTwistManager*>(level->FindObjectByID(HINTS_MANGER));
    if (manager == nullptr) {
        return;
    }
    // The snakes draw straight to the renderer: what the controls queued goes first.
    context.Flush();
    manager->SetDrawOffset(context.originX, context.originY);
    manager->DrawTwists();
}

// --- Registration --------------------------------------------------------------------------------

void RegisterHintMenuDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CHintMenuDlg>("KXMenu::CHintMenuDlg");
    RegisterBase<CHintMenuDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CHintMenuDlg>();
}

void RegisterHintSubDlgClass()
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<CHintSubDlg>("KXMenu::CHintSubDlg");
    (*type)->AddAttribute(std::make_unique<Ostrel::Controls::CDefaultStyleAttribute>(CHintSubDlg::DEFAULT_STYLE));
    RegisterBase<CHintSubDlg, Ostrel::Controls::CDialog>();
    AddDefaultConstructor<CHintSubDlg>();
}

void RegisterHintTwistMenuControlClass()
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<CHintTwistMenuControl>("KXMenu::CHintTwistMenuControl");
    (*type)->AddAttribute(
        std::make_unique<Ostrel::Controls::CDefaultStyleAttribute>(CHintTwistMenuControl::DEFAULT_STYLE));
    RegisterBase<CHintTwistMenuControl, Ostrel::Controls::CBaseControl>();
    AddDefaultConstructor<CHintTwistMenuControl>();
}

} // namespace KXMenu
