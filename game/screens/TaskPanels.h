#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/RefCounted.h"
#include "game/menu/MenuWidgets.h"
#include "game/screens/TaskListCtrl.h"
#include "game/world/tasks/TaskScreens.h"

class CKXLevel;
class CMenuProgressBar;

namespace KXTasks {
class CTaskBase;
}

namespace KXMenu {

class CProductImage;

// The sell panel: 101 the heading, 102 the food's picture, 103 the amount, looked up at every call.
class CTaskFoodSellCtrl : public CTaskControlBase, public KXTasks::ITaskSellPanel {
public:
    static constexpr int32_t kHeadingId = 101;
    static constexpr int32_t kPictureId = 102;
    static constexpr int32_t kAmountId = 103;

    void SetFoodItem(const std::string& heading, int32_t food, const std::string& amount) override;
};

// The contract panel: two foods with their pictures (101, 103) and amounts (102, 104), the time
// bar (105) with its frame (106), and the caption (107).
class CTaskContractCtrl : public CTaskControlBase, public KXTasks::ITaskContractPanel {
public:
    static constexpr int32_t kPicture1Id = 101;
    static constexpr int32_t kAmount1Id = 102;
    static constexpr int32_t kPicture2Id = 103;
    static constexpr int32_t kAmount2Id = 104;
    static constexpr int32_t kTimeBarId = 105;
    static constexpr int32_t kTimeBarFrameId = 106;
    static constexpr int32_t kCaptionId = 107;

    ~CTaskContractCtrl() override;
    // Takes the six children 101 to 106; a layer without one throws.
    void PostBuild() override;

    void SetShowProgress(bool show) override { m_showProgress = show; }
    bool IsShowingProgress() const noexcept { return m_showProgress; }
    void SetItems(int32_t food1, int32_t done1, int32_t need1, int32_t food2, int32_t done2, int32_t need2) override;
    void SetCaption(const std::string& text) override;
    void SetTimeBar(float fraction, bool visible) override;

private:
    void SetItem(Ostrel::Controls::CBaseControl* picture, Ostrel::Controls::CBaseControl* amount, int32_t food,
                 int32_t done, int32_t need);
    void ReleaseChildren();

    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_itemPicture1;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_itemAmount1;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_itemPicture2;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_itemAmount2;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_timeBar;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_timeBarFrame;
    bool m_showProgress = true;
};

// Shows one task as done: the time it took (110), its reward (113, with 114 beside it while the
// reward is above 0) and the task's panel in its summary form at the place of 120. Showing it puts
// the task into its finishing state with the jingle; 103 closes it.
class CTaskCompleteDlg : public CMenuScaledDialog {
public:
    static constexpr int32_t kCloseId = 103;
    static constexpr int32_t kTimeId = 110;
    static constexpr int32_t kRewardId = 113;
    static constexpr int32_t kRewardLabelId = 114;
    static constexpr int32_t kPanelPlaceId = 120;

    ~CTaskCompleteDlg() override;

    void SetTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task);
    const Ostrel::ref_ptr<KXTasks::CTaskBase>& GetTask() const noexcept { return m_task; }
    void SetLevel(CKXLevel* level) noexcept { m_level = level; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

    bool OnDestroy() override;
    // 103 finishes the task and hides the dialog; every command ends here.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnShow() override;
    bool OnHide() override;
    // The texts; shown without a task or a level the dialog logs and hides itself.
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

private:
    void FinishTask();

    Ostrel::ref_ptr<KXTasks::CTaskBase> m_task;
    CKXLevel* m_level = nullptr;
    bool m_missingLogged = false;
};

void RegisterTaskFoodSellCtrlClass();
void RegisterTaskContractCtrlClass();
void RegisterTaskCompleteDlgClass();

} // namespace KXMenu
