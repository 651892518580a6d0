#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/foundation/RefCounted.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuDialog.h"
#include "game/world/tasks/TaskScreens.h"

class CKXLevel;

namespace KXTasks {
class CTaskBase;
}

namespace KXMenu {

// A page button of the task strip. Its sprite has eight frames: +1 hovered, +2 the current page,
// +4 during the lit phase of the blink of an available task.
class CTaskListPageBtn : public CMenuCheckButton {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    // Only the mouse highlights the button, never its blink.
    bool IsHighlighted() const override;
    int32_t GetVisualState() const override;
};

// The strip of the top bar that shows the level's tasks one page at a time, with a page button per
// task beside it (2601 to 2605) and the locate hint (63400) of the same dialog. It follows the task
// manager's list before every draw; the manager tells it of a new task for the effect over its page.
class CKXTaskListCtrl : public CMenuPanel, public CLevelReference, public KXTasks::ITaskListView {
public:
    static constexpr uint32_t DEFAULT_STYLE = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;
    static constexpr int32_t kFirstPageButton = 2601;
    static constexpr int32_t kPageButtons = 5;
    static constexpr int32_t kLocateHintId = 63400;
    static constexpr float kBlinkPeriod = 0.4f;
    static constexpr const char* kAddedEffectFile = "particles/task_1.pfx";
    static constexpr const char* kAddedEffectEmitter = "emit_1";

    CKXTaskListCtrl();
    ~CKXTaskListCtrl() override;

    // The level, and the strip's font "numeric_font" (not its children's).
    void SetLevel(CKXLevel* level) override;
    // The current page, when the index is one of the entries.
    void SetCurrentIndex(int32_t index) noexcept;
    int32_t GetCurrentIndex() const noexcept { return m_current; }
    int32_t GetEntryCount() const noexcept { return static_cast<int32_t>(m_entries.size()); }
    const std::vector<Ostrel::ref_ptr<KXTasks::CTaskBase>>& GetEntries() const noexcept { return m_entries; }
    // The "emit_1" effect over the strip, drawn while the new task's page is current.
    void OnTaskAdded(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task) override;
    uint32_t GetEffect() const noexcept { return m_effect; }
    int32_t GetEffectTaskId() const noexcept { return m_effectTaskId; }

    void PostCreate() override {}
    bool OnDestroy() override;
    // Every command that reaches the strip ends here.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnHide() override;
    // The current task shows its target on the map; the press goes no further.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // Follows the task manager's list and sets the page buttons.
    void OnPreDraw() override;
    // The current page, the locate hint, the new task's effect, then the children.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

protected:
    // The effect's handle; 0 when it could not be made.
    virtual uint32_t CreateAddedEffect(int32_t x, int32_t y);

private:
    // The page buttons and the locate hint of the parent, looked up once; a layout that lacks one
    // is logged once and the strip goes on without it.
    void FindSiblings();
    void SyncEntries();
    void SetPageButtons();
    void DrawTask(Ostrel::Controls::CDrawContext& context, const Ostrel::ref_ptr<KXTasks::CTaskBase>& task);

    std::vector<Ostrel::ref_ptr<KXTasks::CTaskBase>> m_entries;
    int32_t m_current = -1;
    uint32_t m_effect = 0;
    int32_t m_effectTaskId = 0;
    bool m_siblingsFound = false;
    std::array<CKXBaseControl<Ostrel::Controls::CButton>*, kPageButtons> m_pageButtons{};
    Ostrel::Controls::CBaseControl* m_locateHint = nullptr;
};

// The base of the panels a task fills and draws in the strip's or the complete dialog's drawing.
class CTaskControlBase : public CMenuDialog, public KXTasks::ITaskPanel {
public:
    static constexpr uint32_t DEFAULT_STYLE = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;

    void SetPanelLevel(CKXLevel* level) override { m_level = level; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

private:
    CKXLevel* m_level = nullptr;
};

// The panel of one text: child 101 shows it.
class CTaskStaticBoxCtrl : public CTaskControlBase {
public:
    static constexpr int32_t kTextId = 101;

    void SetText(const Ostrel::CString& text) override;
};

void RegisterTaskListCtrlClass();
void RegisterTaskListPageBtnClass();
void RegisterTaskControlBaseClass();
void RegisterTaskStaticBoxCtrlClass();

} // namespace KXMenu
