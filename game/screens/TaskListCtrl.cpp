/*
 * Copies the task manager's tasks into a list of entries before drawing, chooses which entry is
 * current, and draws that one task's panel. OnPreDraw has to come before Draw, because Draw works
 * from the entries and the index that OnPreDraw leaves behind. Both share the page buttons and the
 * hint found in the parent dialog. The entries hold references, which are dropped when the strip
 * hides or is destroyed. The end of the code registers the strip, its buttons and the task panels
 * with the reflection system.
 */
#include "game/screens/TaskListCtrl.h"

#include <algorithm>
#include <memory>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GameObjectTarget.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskBase.h"

namespace KXMenu {

namespace {

using KXTasks::CTaskBase;

bool IsLiveTask(const CTaskBase* task) noexcept
{
    return task != nullptr && task->GetRefCount() > 0;
}

// The second argument of ModifyStyle is the bit's new value, so 0 clears it. The test first means
// that the calls made for every frame touch a control only when something changes.
void SetStyleBit(Ostrel::Controls::CBaseControl& control, uint32_t bit, bool on)
{
    if (control.HasStyle(bit) != on) {
        control.ModifyStyle(bit, on ? bit : 0u);
    }
}

} // namespace

// --- The page button

void CTaskListPageBtn::Draw(Ostrel::Controls::CDrawContext& context)
{
    CMenuCheckButton::Draw(context);
}

// Without a manager there is no hover, so the button counts as not highlighted.
bool CTaskListPageBtn::IsHighlighted() const
{
    const Ostrel::Controls::CControlsManager* manager = GetManager();
    return manager != nullptr && manager->GetHover() == this;
}

// The parts add up to a frame index from 0 to 7: the hovered button of the current page gives 1 +
// 2 = 3, and 7 while its blink is lit.
int32_t CTaskListPageBtn::GetVisualState() const
{
    const Ostrel::ref_ptr<CMenuControlFlicker> blink = GetFlicker();
    return (IsHighlighted() ? 1 : 0) + (HasStyle(Ostrel::Controls::StyleChecked) ? 2 : 0) +
           (blink != nullptr && blink->GetPhase() ? 4 : 0);
}

// --- The strip

CKXTaskListCtrl::CKXTaskListCtrl()
{
    // Five pages and the ones that appear while one finishes: enough that the steady state never
    // grows the list.
    m_entries.reserve(16);
}

CKXTaskListCtrl::~CKXTaskListCtrl() = default;

void CKXTaskListCtrl::SetLevel(CKXLevel* level)
{
    CLevelReference::SetLevel(level);
    // When the font is not registered, the strip keeps the font it has.
    if (const Ostrel::ref_ptr<Ostrel::Graphics::CFont> font = FindFont("numeric_font")) {
        SetFont(font.get(), false);
    }
}

// An index outside the list leaves the current page as it is. The choice is not final: SyncEntries
// moves it when a page changes its task or a task is finishing.
void CKXTaskListCtrl::SetCurrentIndex(int32_t index) noexcept
{
    if (index >= 0 && index < GetEntryCount()) {
        m_current = index;
    }
}

bool CKXTaskListCtrl::OnDestroy()
{
    // m_current is left alone; its users check it against the entry count, and the next
    // SyncEntries brings it back into range.
    m_entries.clear();
    return true;
}

bool CKXTaskListCtrl::OnCommand(int32_t /*id*/, Ostrel::Controls::CBaseControl* /*sender*/)
{
    return true;
}

// The next OnPreDraw refills the list from empty. Each task then counts as newly added, so the
// last page becomes current unless a task is finishing.
bool CKXTaskListCtrl::OnHide()
{
    m_entries.clear();
    return CMenuPanel::OnHide();
}

bool CKXTaskListCtrl::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    if (m_current >= 0 && m_current < GetEntryCount()) {
        // The local reference keeps the task alive through ShowTarget even if the entries change
        // meanwhile.
        const Ostrel::ref_ptr<CTaskBase> task = m_entries[static_cast<size_t>(m_current)];
        if (IsLiveTask(task.get())) {
            task->ShowTarget(false);
        }
    }
    return true;
}

bool CKXTaskListCtrl::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return true;
}

// Runs its search once. The pointers it keeps are plain ones without a reference, so the sibling
// controls must live as long as the strip uses them.
void CKXTaskListCtrl::FindSiblings()
{
    if (m_siblingsFound) {
        return;
    }
    // Set before the search, so that a failed search is not repeated and logged again at every
    // draw.
    m_siblingsFound = true;
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> parent = GetParent();
    if (parent == nullptr) {
        Ostrel::LogError("WARNING: the task list %d has no parent: no page buttons and no locate hint", GetID());
        return;
    }
    // A child that has the id but is not a button of the expected class counts as missing too,
    // since the cast then gives null.
    for (int32_t page = 0; page < kPageButtons; ++page) {
        const int32_t id = kFirstPageButton + page;
        m_pageButtons[static_cast<size_t>(page)] =
            dynamic_cast<CKXBaseControl<Ostrel::Controls::CButton>*>(parent->FindChildByID(id));
        if (m_pageButtons[static_cast<size_t>(page)] == nullptr) {
            Ostrel::LogError("WARNING: the task list's dialog has no page button %d; that page has none", id);
        }
    }
    m_locateHint = parent->FindChildByID(kLocateHintId);
    if (m_locateHint == nullptr) {
        Ostrel::LogError("WARNING: the task list's dialog has no locate hint %d", kLocateHintId);
    }
}

// Brings the entries in line with the manager's list in place, comparing position by position. If
// A, B, C becomes A, C, then C overwrites B at position 1, page 1 becomes current and the old
// third entry is cut off.
void CKXTaskListCtrl::SyncEntries()
{
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager = level != nullptr ? level->GetTaskManager() : nullptr;
    size_t position = 0;
    const int32_t count = manager != nullptr ? manager->GetTaskCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const std::vector<Ostrel::ref_ptr<CTaskBase>>& tasks = manager->GetChildren();
        const Ostrel::ref_ptr<CTaskBase>& task = tasks[static_cast<size_t>(i)];
        // A task still in its new state gets no page, so position can lag behind i.
        if (task->GetState() == CTaskBase::STATE_NEW) {
            continue;
        }
        // A position that receives a different task becomes the current page; when several change
        // in one pass, the last of them wins.
        if (position == m_entries.size()) {
            m_entries.push_back(task);
            m_current = static_cast<int32_t>(position);
        } else if (m_entries[position] != task) {
            m_entries[position] = task;
            m_current = static_cast<int32_t>(position);
        }
        ++position;
    }
    // Drops what is left of the longer old list. Without a level or manager, position is still 0
    // and the list empties.
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position), m_entries.end());
    // A finishing task takes over the current page for as long as it is finishing, whatever page
    // was chosen before; the last one wins.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i]->GetState() == CTaskBase::STATE_FINISHING) {
            m_current = static_cast<int32_t>(i);
        }
    }
    // The order of the two limits matters: with no entries the index first becomes 0 and then -1,
    // which stands for no page. The other way round it would end at 0 in an empty list.
    if (m_current < 0) {
        m_current = 0;
    }
    if (m_current >= GetEntryCount()) {
        m_current = GetEntryCount() - 1;
    }
}

// Entries past the fifth have no button, though they can still be the current page.
void CKXTaskListCtrl::SetPageButtons()
{
    for (int32_t page = 0; page < kPageButtons; ++page) {
        CKXBaseControl<Ostrel::Controls::CButton>* button = m_pageButtons[static_cast<size_t>(page)];
        if (button == nullptr) {
            continue;
        }
        const bool exists = page < GetEntryCount();
        SetStyleBit(*button, Ostrel::Controls::StyleVisible, exists);
        SetStyleBit(*button, Ostrel::Controls::StyleChecked, page == m_current);
        // exists is tested first because it guards the index into the entries. The blink starts
        // only when none is running, as this runs before every draw and would otherwise restart it
        // each time.
        if (exists && m_entries[static_cast<size_t>(page)]->IsAvailable()) {
            if (button->GetFlicker() == nullptr) {
                StartControlFlicker(*button, kBlinkPeriod);
            }
        } else if (button->GetFlicker() != nullptr) {
            button->SetFlicker(nullptr);
        }
    }
}

void CKXTaskListCtrl::OnPreDraw()
{
    if (GetLevel() == nullptr) {
        return;
    }
    // The buttons must be found and the entries synchronised before SetPageButtons, which reads
    // both.
    FindSiblings();
    SyncEntries();
    SetPageButtons();
}

void CKXTaskListCtrl::Draw(Ostrel::Controls::CDrawContext& context)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    context.EnableBlending();
    // Does nothing after OnPreDraw has run; it covers a Draw that comes first.
    FindSiblings();
    const bool hasCurrent = m_current >= 0 && m_current < GetEntryCount();
    const Ostrel::ref_ptr<CTaskBase> current = hasCurrent ? m_entries[static_cast<size_t>(m_current)] : nullptr;
    if (m_locateHint != nullptr) {
        const Ostrel::Controls::CControlsManager* manager = GetManager();
        const bool hovered = manager != nullptr && manager->GetHover() == this;
        // ShowTarget is asked only while the mouse is over the strip and a task is current; its
        // answer decides whether the hint shows.
        SetStyleBit(*m_locateHint, Ostrel::Controls::StyleVisible,
                    current != nullptr && hovered && current->ShowTarget(true));
    }
    context.GetTextTool().SetColor(0xFFFFFFFFu);
    if (current != nullptr) {
        DrawTask(context, current);
    }
    // The effect waits while another page is current. Once StartEffectAt returns false, the handle
    // and the task id are cleared and it is not tried again.
    if (m_effect != 0 && current != nullptr && current->GetSerialId() == m_effectTaskId) {
        if (!level->GetGlintManager().StartEffectAt(m_effect, false, 0.0f, 0.0f)) {
            m_effect = 0;
            m_effectTaskId = 0;
        }
    }
    DrawChildren(context);
}

// The panel is placed by the parent origin, so the strip's own origin stands in for it during the
// drawing and the old values are put back afterwards. The strike goes over the panel and needs the
// same origin.
void CKXTaskListCtrl::DrawTask(Ostrel::Controls::CDrawContext& context, const Ostrel::ref_ptr<CTaskBase>& task)
{
    const int32_t savedX = context.parentOriginX;
    const int32_t savedY = context.parentOriginY;
    context.parentOriginX = context.originX;
    context.parentOriginY = context.originY;
    KXTasks::CTaskDrawFrame frame;
    frame.context = &context;
    frame.options = 0;
    task->DrawPanel(frame);
    if (task->GetState() == CTaskBase::STATE_FINISHING) {
        task->DrawStrike(context);
    }
    context.parentOriginX = savedX;
    context.parentOriginY = savedY;
    context.Flush();
}

void CKXTaskListCtrl::OnTaskAdded(const Ostrel::ref_ptr<CTaskBase>& task)
{
    if (task == nullptr) {
        return;
    }
    // The task is remembered by its serial id, so waiting for its page holds no reference to it.
    m_effectTaskId = task->GetSerialId();
    // The effect sits at the centre of the strip: edges at 100 and 300 give x = 200.
    const Ostrel::Controls::CRect rect = GetScreenRect();
    m_effect = CreateAddedEffect((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

uint32_t CKXTaskListCtrl::CreateAddedEffect(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return 0;
    }
    // A failed effect is logged and costs only the effect: the 0 returned makes Draw skip it.
    try {
        return level->GetGlintManager().CreateEffect(kAddedEffectFile, kAddedEffectEmitter,
                                                     CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)),
                                                     false, 0.0f);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: the new task's effect does not play: %s", exception.What());
        return 0;
    }
}

// --- The panels

void CTaskStaticBoxCtrl::SetText(const Ostrel::CString& text)
{
    GetChildByID(kTextId)->SetText(text);
}

} // namespace KXMenu

namespace Ostrel::Reflection {

// The specialisations stand before the Register functions below because C++ requires an explicit
// specialisation to be declared before its first use. The base named here is the engine's
// CBaseControl, not the direct C++ base CMenuPanel.
template <>
CTypeInfo** RegisterClass<KXMenu::CKXTaskListCtrl>()
{
    using T = KXMenu::CKXTaskListCtrl;
    CTypeInfo** type = InitClass<T>("KXMenu::CKXTaskListCtrl");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(T::DEFAULT_STYLE));
    RegisterBase<T, Controls::CBaseControl>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CTaskListPageBtn>()
{
    using T = KXMenu::CTaskListPageBtn;
    // Unlike the other classes registered here, the button gets no default style attribute.
    CTypeInfo** type = InitClass<T>("KXMenu::CTaskListPageBtn");
    RegisterBase<T, Controls::CButton>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CTaskControlBase>()
{
    using T = KXMenu::CTaskControlBase;
    CTypeInfo** type = InitClass<T>("KXMenu::CTaskControlBase");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(T::DEFAULT_STYLE));
    RegisterBase<T, Controls::CDialog>();
    AddDefaultConstructor<T>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CTaskStaticBoxCtrl>()
{
    using T = KXMenu::CTaskStaticBoxCtrl;
    // Reflection sees CDialog as the base, so CTaskControlBase does not appear in this class's
    // chain.
    CTypeInfo** type = InitClass<T>("KXMenu::CTaskStaticBoxCtrl");
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(T::DEFAULT_STYLE));
    RegisterBase<T, Controls::CDialog>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXMenu {

// Instantiates the strip's specialisation above; each class has a function of its own, so they can
// be registered separately.
void RegisterTaskListCtrlClass()
{
    Ostrel::Reflection::RegisterClass<CKXTaskListCtrl>();
}

void RegisterTaskListPageBtnClass()
{
    Ostrel::Reflection::RegisterClass<CTaskListPageBtn>();
}

void RegisterTaskControlBaseClass()
{
    Ostrel::Reflection::RegisterClass<CTaskControlBase>();
}

void RegisterTaskStaticBoxCtrlClass()
{
    Ostrel::Reflection::RegisterClass<CTaskStaticBoxCtrl>();
}

} // namespace KXMenu
