#pragma once

#include <string>

#include "game/world/tasks/TaskBase.h"

namespace TaskTest {

// Tasks of one class are one goal to the task list; these differ by their names, so a test can
// list several. Active from the start and complete only when told.
class CNamedTask final : public KXTasks::CTaskBase {
public:
    explicit CNamedTask(const std::string& name = {}) : CTaskBase(nullptr)
    {
        SetName(name);
        InitState(STATE_ACTIVE);
    }
    bool IsComplete() const override { return m_complete; }
    void SetComplete(bool complete) noexcept { m_complete = complete; }
    bool IsAvailable() const override { return available; }
    bool ShowTarget(bool probe) override
    {
        shown += probe ? 0 : 1;
        return hasTarget;
    }

    bool available = false;
    bool hasTarget = false;
    int shown = 0;
    bool IsSameAs(const KXTasks::CTaskBase& other) const override
    {
        return KXTasks::CTaskBase::IsSameAs(other) && other.GetName() == GetName();
    }

private:
    bool m_complete = false;
};

} // namespace TaskTest
