#pragma once

#include <string>

#include "game/world/tasks/KXTaskManager.h"

namespace TaskTest {

// Tasks of one class are one goal to the task list; these differ by their id texts, so a test can
// list several.
class CNamedTask final : public KXObjects::CTaskBase {
public:
    explicit CNamedTask(const std::string& id = {}) { SetIdText(id); }
    bool IsSameAs(const KXObjects::CTaskBase& other) const override
    {
        return KXObjects::CTaskBase::IsSameAs(other) && other.GetIdText() == GetIdText();
    }
};

} // namespace TaskTest
