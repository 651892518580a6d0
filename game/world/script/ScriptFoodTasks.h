#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/script/ScriptCommand.h"

namespace KXTasks {
class TaskCollectFoodBase;
}

namespace KXXMLScript {

// "food": one food ("item") and its count ("count": one number, or a pair min, max for a count
// drawn at every start) of the food task block around it. Never started: data of its block.
class CollectFoodSubCmd : public CBaseCmd {
public:
    CollectFoodSubCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    // The fixed count when above 0; else min when min and max agree; else a draw from min up to
    // max - 1.
    int32_t GetCount() const;
    int32_t GetItem() const noexcept { return m_item; }

private:
    int32_t m_item = 0;
    int32_t m_count = -1;
    int32_t m_min = -1;
    int32_t m_max = -1;
};

// "collect": a block of "food" elements, the goal to have those foods. Its own text becomes the
// task's second text.
class CmdCollect : public CCommandBlock {
public:
    CmdCollect(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    // A fresh task with the foods drawn anew; the "food" children are never started.
    void Start() override;
    bool Update(float dt) override;
    void OnTaskCreated(const Ostrel::ref_ptr<KXTasks::CTaskBase>& task) override;
    void Cleanup() override { DropTask(); }

protected:
    // The task of the block's kind, without its foods.
    virtual Ostrel::ref_ptr<KXTasks::TaskCollectFoodBase> MakeTask();
    // One line per "food" child.
    void AddFoods(KXTasks::TaskCollectFoodBase& task) const;
};

// "cook": produce the foods.
class CookTaskCmd : public CmdCollect {
public:
    CookTaskCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

protected:
    Ostrel::ref_ptr<KXTasks::TaskCollectFoodBase> MakeTask() override;
};

// "contract": deliver the foods in "time" for "bonus", or pay "penalty"; "bonus_f" and "penalty_f"
// price them from the foods instead. Never waits for its task.
class ContractCmd : public CmdCollect {
public:
    ContractCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

    void Start() override;

    int32_t GetBonus() const noexcept { return m_bonus; }
    int32_t GetPenalty() const noexcept { return m_penalty; }
    float GetTime() const noexcept { return m_time; }
    float GetLetterTime() const noexcept { return m_letterTime; }

protected:
    virtual Ostrel::ref_ptr<KXTasks::TaskCollectFoodBase> CreateTask();

    int32_t m_bonus = 0;
    float m_bonusFactor = -1.0f;
    int32_t m_penalty = 0;
    float m_penaltyFactor = -1.0f;
    float m_time = 0.0f;
    float m_letterTime = 60.0f;
};

// "pick": pick the foods in time; waits for its task unless told otherwise.
class PickCmd : public ContractCmd {
public:
    PickCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent);

protected:
    Ostrel::ref_ptr<KXTasks::TaskCollectFoodBase> CreateTask() override;
};

} // namespace KXXMLScript
