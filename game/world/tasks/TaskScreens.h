#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/RefCounted.h"

class CKXLevel;

// What the tasks ask of the screens that show them. The screens lie above the world, so the task
// manager reaches the controls it builds and finds only through these, which the controls
// implement.
namespace KXTasks {

class CTaskBase;

// A panel that a task fills and draws in somebody else's drawing.
class ITaskPanel {
public:
    // The level whose game data the panel's pictures take.
    virtual void SetPanelLevel(CKXLevel* level) = 0;

protected:
    ITaskPanel() = default;
    ITaskPanel(const ITaskPanel&) = default;
    ITaskPanel& operator=(const ITaskPanel&) = default;
    ~ITaskPanel() = default;
};

// The sell panel: a heading, one food's picture and an amount.
class ITaskSellPanel {
public:
    virtual void SetFoodItem(const std::string& heading, int32_t food, const std::string& amount) = 0;

protected:
    ITaskSellPanel() = default;
    ITaskSellPanel(const ITaskSellPanel&) = default;
    ITaskSellPanel& operator=(const ITaskSellPanel&) = default;
    ~ITaskSellPanel() = default;
};

// The contract panel: a caption, up to two foods with their amounts, and a time bar.
class ITaskContractPanel {
public:
    // Amounts as "done/needed" when set, as "needed" alone when clear.
    virtual void SetShowProgress(bool show) = 0;
    // A food of -1 hides that item; a hidden item keeps its picture and text.
    virtual void SetItems(int32_t food1, int32_t done1, int32_t need1, int32_t food2, int32_t done2,
                          int32_t need2) = 0;
    virtual void SetCaption(const std::string& text) = 0;
    // The part of the time left (0 to 1), and whether the bar and its frame show.
    virtual void SetTimeBar(float fraction, bool visible) = 0;

protected:
    ITaskContractPanel() = default;
    ITaskContractPanel(const ITaskContractPanel&) = default;
    ITaskContractPanel& operator=(const ITaskContractPanel&) = default;
    ~ITaskContractPanel() = default;
};

// The strip of the top bar that shows the tasks one page at a time.
class ITaskListView {
public:
    // The manager has just taken the task into its list.
    virtual void OnTaskAdded(const Ostrel::ref_ptr<CTaskBase>& task) = 0;

protected:
    ITaskListView() = default;
    ITaskListView(const ITaskListView&) = default;
    ITaskListView& operator=(const ITaskListView&) = default;
    ~ITaskListView() = default;
};

} // namespace KXTasks
