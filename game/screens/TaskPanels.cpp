/*
 * Fills the sell and contract panels with the values a task passes in, and runs the dialog that
 * presents a finished task. The contract panel keeps references to six children from PostBuild,
 * and its item and time bar setters do nothing to children it does not hold. The dialog needs
 * SetTask and SetLevel before it is shown; showing it moves the task into its finishing state, and
 * hiding or destroying it releases the task. Its texts are renewed before every draw, and the task
 * then draws its own panel inside the dialog.
 */
#include "game/screens/TaskPanels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/TimeText.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/tasks/TaskBase.h"

namespace KXMenu {

namespace {

// Calls ModifyStyle only on a real change, so the repeated calls before each draw leave an
// unchanged control alone.
void SetVisible(Ostrel::Controls::CBaseControl& control, bool on)
{
    if (control.HasStyle(Ostrel::Controls::StyleVisible) != on) {
        control.ModifyStyle(Ostrel::Controls::StyleVisible, on ? Ostrel::Controls::StyleVisible : 0u);
    }
}

// A control that is not a CProductImage keeps whatever it shows.
void SetPicture(Ostrel::Controls::CBaseControl& picture, int32_t food)
{
    if (auto* product = dynamic_cast<CProductImage*>(&picture)) {
        product->SetProductIndex(food);
    }
}

} // namespace

// --- The sell panel

void CTaskFoodSellCtrl::SetFoodItem(const std::string& heading, int32_t food, const std::string& amount)
{
    // The children are looked up by id each time, so this panel needs no PostBuild step and holds
    // no references.
    GetChildByID(kHeadingId)->SetText(Ostrel::CString(heading.c_str()));
    SetPicture(*GetChildByID(kPictureId), food);
    GetChildByID(kAmountId)->SetText(Ostrel::CString(amount.c_str()));
}

// --- The contract panel

CTaskContractCtrl::~CTaskContractCtrl()
{
    ReleaseChildren();
}

void CTaskContractCtrl::ReleaseChildren()
{
    m_itemPicture1 = nullptr;
    m_itemAmount1 = nullptr;
    m_itemPicture2 = nullptr;
    m_itemAmount2 = nullptr;
    m_timeBar = nullptr;
    m_timeBarFrame = nullptr;
}

void CTaskContractCtrl::PostBuild()
{
    // Cleared first, so that if a look-up throws, the remaining members are null and not children
    // of an earlier build.
    ReleaseChildren();
    m_itemPicture1 = GetChildByID(kPicture1Id);
    m_itemAmount1 = GetChildByID(kAmount1Id);
    m_itemPicture2 = GetChildByID(kPicture2Id);
    m_itemAmount2 = GetChildByID(kAmount2Id);
    m_timeBar = GetChildByID(kTimeBarId);
    m_timeBarFrame = GetChildByID(kTimeBarFrameId);
}

void CTaskContractCtrl::SetItem(Ostrel::Controls::CBaseControl* picture, Ostrel::Controls::CBaseControl* amount,
                                int32_t food, int32_t done, int32_t need)
{
    // Covers a call made before PostBuild has found the children.
    if (picture == nullptr || amount == nullptr) {
        return;
    }
    // Food -1 means the slot is unused: picture and amount are both hidden and keep their old
    // contents.
    const bool shown = food != -1;
    SetVisible(*picture, shown);
    SetVisible(*amount, shown);
    if (!shown) {
        return;
    }
    SetPicture(*picture, food);
    // With 3 done of 10 needed the text is "3/10", or just "10" when progress is off. The flag is
    // read here, so SetShowProgress has to come before SetItems to affect the text.
    amount->SetText(m_showProgress ? Ostrel::FormatString("%i/%i", done, need) : Ostrel::FormatString("%i", need));
}

// A contract for a single food passes -1 as the other food, which hides that slot.
void CTaskContractCtrl::SetItems(int32_t food1, int32_t done1, int32_t need1, int32_t food2, int32_t done2,
                                 int32_t need2)
{
    SetItem(m_itemPicture1.get(), m_itemAmount1.get(), food1, done1, need1);
    SetItem(m_itemPicture2.get(), m_itemAmount2.get(), food2, done2, need2);
}

void CTaskContractCtrl::SetCaption(const std::string& text)
{
    // The caption is not among the children kept by PostBuild and is looked up at each call.
    GetChildByID(kCaptionId)->SetText(Ostrel::CString(text.c_str()));
}

// The position is set even while the bar is hidden, so it is right when the bar appears. The
// fraction is passed on without a range check. A bar of another class is still shown or hidden,
// only its position is skipped.
void CTaskContractCtrl::SetTimeBar(float fraction, bool visible)
{
    if (auto* bar = dynamic_cast<CMenuProgressBar*>(m_timeBar.get())) {
        bar->SetPosition(fraction);
    }
    if (m_timeBar != nullptr) {
        SetVisible(*m_timeBar, visible);
    }
    if (m_timeBarFrame != nullptr) {
        SetVisible(*m_timeBarFrame, visible);
    }
}

// --- The task complete dialog

CTaskCompleteDlg::~CTaskCompleteDlg()
{
    m_task = nullptr;
}

// Takes over the caller's reference and rearms the warning of OnPreDraw, which is thus logged at
// most once per SetTask.
void CTaskCompleteDlg::SetTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task)
{
    m_task = std::move(task);
    m_missingLogged = false;
}

bool CTaskCompleteDlg::OnDestroy()
{
    m_task = nullptr;
    return CMenuScaledDialog::OnDestroy();
}

// Both OnShow and the close command come here. The state test lets only the first call through, so
// closing does not set the finish time to 0 a second time.
void CTaskCompleteDlg::FinishTask()
{
    if (m_task != nullptr && m_task->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
        m_task->SetState(KXTasks::CTaskBase::STATE_FINISHING);
        m_task->SetFinishTime(0.0f);
    }
}

bool CTaskCompleteDlg::OnCommand(int32_t id, Ostrel::Controls::CBaseControl* /*sender*/)
{
    if (id == kCloseId) {
        // Finishing comes before Hide, because OnHide lets go of the task.
        FinishTask();
        Hide();
    }
    return true;
}

bool CTaskCompleteDlg::OnShow()
{
    // Without a task or a level nothing is finished and no sound plays; OnPreDraw then hides the
    // dialog.
    if (m_task != nullptr && m_level != nullptr) {
        FinishTask();
        KXData::CKXData* data = m_level->GetData();
        // A jingle that is still playing is not started again over itself.
        if (data != nullptr && m_level->CanPlaySound(KXData::JING_TASK_COMPLETE) &&
            !data->IsSoundPlaying(KXData::JING_TASK_COMPLETE)) {
            m_level->PlayObjectSound(KXData::JING_TASK_COMPLETE, nullptr);
        }
    }
    CMenuScaledDialog::OnShow();
    return true;
}

bool CTaskCompleteDlg::OnHide()
{
    // The dialog does not keep its task for another showing: SetTask is needed before each one.
    m_task = nullptr;
    CMenuScaledDialog::OnHide();
    return true;
}

void CTaskCompleteDlg::OnPreDraw()
{
    CMenuScaledDialog::OnPreDraw();
    if (m_task == nullptr || m_level == nullptr) {
        // Nothing in the dialog can be shown: it goes rather than fail on what it lacks.
        if (!m_missingLogged) {
            m_missingLogged = true;
            Ostrel::LogError("WARNING: the task complete dialog was shown without %s; it hides",
                             m_task == nullptr ? "a task" : "a level");
        }
        // Hide is called only while the dialog is visible, so further calls of OnPreDraw do not
        // repeat it.
        if (HasStyle(Ostrel::Controls::StyleVisible)) {
            Hide();
        }
        return;
    }
    const float active = m_task->GetActiveTime();
    // Converting a float outside the int32_t range is undefined in C++, so a negative, too large
    // or NaN time becomes 0. A time of 83.7 gives 83 seconds, as the cast drops the fraction.
    const int32_t seconds =
        active >= 0.0f && active < static_cast<float>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(active)
                                                                                           : 0;
    GetChildByID(kTimeId)->SetText(FormatTimeHMS(seconds));
    // Added in 64 bits so that the sum cannot overflow, then limited: 2000000000 + 500000000 shows
    // as 2147483647.
    const int64_t sum = static_cast<int64_t>(m_task->GetExtraReward()) + m_task->GetReward();
    const int32_t reward = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // A reward of 0 or less hides both the label and the amount; the text is still written.
    SetVisible(*GetChildByID(kRewardLabelId), reward > 0);
    Ostrel::Controls::CBaseControl* rewardText = GetChildByID(kRewardId);
    SetVisible(*rewardText, reward > 0);
    rewardText->SetText(Ostrel::FormatString("$%i", reward));
}

void CTaskCompleteDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    CMenuScaledDialog::Draw(context);
    if (m_task == nullptr) {
        return;
    }
    context.EnableBlending();
    // Child 120 only supplies a position. With the dialog's origin at x = 200 and the child's left
    // edge at 30, the task's panel is drawn from x = 230.
    const Ostrel::Controls::CRect& place = GetChildByID(kPanelPlaceId)->GetWindowRect();
    const int32_t savedX = context.parentOriginX;
    const int32_t savedY = context.parentOriginY;
    context.parentOriginX = context.originX + place.left;
    context.parentOriginY = context.originY + place.top;
    KXTasks::CTaskDrawFrame frame;
    frame.context = &context;
    frame.options = KXTasks::CTaskDrawFrame::kInDialog;
    // The task may end itself in its drawing: it is held until the drawing is over.
    const Ostrel::ref_ptr<KXTasks::CTaskBase> task = m_task;
    task->DrawPanel(frame);
    // Put back so that whatever is drawn next with this context finds the parent origin it had
    // before.
    context.parentOriginX = savedX;
    context.parentOriginY = savedY;
    context.Flush();
}

} // namespace KXMenu

namespace Ostrel::Reflection {

// As with the other two classes here, the registered base is the engine's CDialog; the classes
// between it and this one are not named.
template <>
CTypeInfo** RegisterClass<KXMenu::CTaskFoodSellCtrl>()
{
    using T = KXMenu::CTaskFoodSellCtrl;
    CTypeInfo** type = InitClass<T>("KXMenu::CTaskFoodSellCtrl");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(T::DEFAULT_STYLE));
    RegisterBase<T, Controls::CDialog>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CTaskContractCtrl>()
{
    using T = KXMenu::CTaskContractCtrl;
    CTypeInfo** type = InitClass<T>("KXMenu::CTaskContractCtrl");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(T::DEFAULT_STYLE));
    RegisterBase<T, Controls::CDialog>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CTaskCompleteDlg>()
{
    using T = KXMenu::CTaskCompleteDlg;
    // No default style is attached here, unlike for the two panels above.
    CTypeInfo** type = InitClass<T>("KXMenu::CTaskCompleteDlg");
    RegisterBase<T, Controls::CDialog>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXMenu {

// These functions follow the specialisations because each of them uses one, and it must be
// declared by then.
void RegisterTaskFoodSellCtrlClass()
{
    Ostrel::Reflection::RegisterClass<CTaskFoodSellCtrl>();
}

void RegisterTaskContractCtrlClass()
{
    Ostrel::Reflection::RegisterClass<CTaskContractCtrl>();
}

void RegisterTaskCompleteDlgClass()
{
    Ostrel::Reflection::RegisterClass<CTaskCompleteDlg>();
}

} // namespace KXMenu
