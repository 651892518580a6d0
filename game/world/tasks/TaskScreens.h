#pragma once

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
