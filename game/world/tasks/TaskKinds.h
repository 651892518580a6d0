#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/tasks/KXTaskManager.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
}

// The goals the level script hands to the task list. Each holds what the script passes; the
// watcher is whole, the others complete only through the task list's CompleteTask.
// Stand-in: the tasks complete the goal kinds with their goal checks, telegrams, drawing and save
// records.
namespace KXTasks {

using KXObjects::CTaskBase;

// A task that watches one level object, which decides when its goal is met.
class CTaskObjectWatcher : public CTaskBase {
public:
    static constexpr int32_t kWatcherChunk = 0xFEC3;

    // Looks the object up once; none for id 0 or an id without an object.
    CTaskObjectWatcher(CKXLevel* level, int32_t objectId);
    CTaskObjectWatcher(CKXLevel* level, Ostrel::ref_ptr<KXObjects::IGameObject> object);

    // The timers, then the object's own check.
    void Update(float dt) override;
    // Done, or finishing.
    bool IsComplete() const override;
    // The object is alive and visible; unless only probing, the camera scrolls to its centre.
    bool ShowTarget(bool probe);
    void ReleaseTarget() override { m_object = nullptr; }
    // The same object.
    bool IsSameAs(const CTaskBase& other) const override;
    // The common chunk, then chunk 0xFEC3 with the object's reference.
    void Serialize(Ostrel::CArchive& archive) override;

    const Ostrel::ref_ptr<KXObjects::IGameObject>& GetObject() const noexcept { return m_object; }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// Build (or finish building) the level object.
class CKXBuildTask : public CTaskBase {
public:
    CKXBuildTask(CKXLevel* level, int32_t objectId);
    bool IsSameAs(const CTaskBase& other) const override;
    int32_t GetObjectId() const noexcept { return m_objectId; }

private:
    int32_t m_objectId;
};

// Buy the shop item.
class CKXBuyTask : public CTaskBase {
public:
    CKXBuyTask(CKXLevel* level, int32_t item);
    bool IsSameAs(const CTaskBase& other) const override;
    int32_t GetItem() const noexcept { return m_item; }

private:
    int32_t m_item;
};

// Sell so many foods at the market, or earn so much money there; -1 where not used.
class CMarketTask : public CTaskBase {
public:
    explicit CMarketTask(CKXLevel* level);
    void SetSellCounters(int32_t count) noexcept { m_sellGoal = m_sellLeft = count; }
    void SetMoneyCounters(int32_t money) noexcept { m_earnGoal = m_earnLeft = money; }
    int32_t GetSellGoal() const noexcept { return m_sellGoal; }
    int32_t GetSellLeft() const noexcept { return m_sellLeft; }
    int32_t GetEarnGoal() const noexcept { return m_earnGoal; }
    int32_t GetEarnLeft() const noexcept { return m_earnLeft; }
    // The same money goal: two selling goals are one task whatever their counts.
    bool IsSameAs(const CTaskBase& other) const override;

private:
    int32_t m_sellGoal = -1;
    int32_t m_sellLeft = -1;
    int32_t m_earnGoal = -1;
    int32_t m_earnLeft = -1;
};

// Earn money up to the goal.
class CTaskEarnMoney : public CTaskBase {
public:
    CTaskEarnMoney(CKXLevel* level, int32_t type, int32_t goal);
    bool IsSameAs(const CTaskBase& other) const override;
    int32_t GetType() const noexcept { return m_type; }
    int32_t GetGoal() const noexcept { return m_goal; }

private:
    int32_t m_type;
    int32_t m_goal;
};

// Earn tech points up to the goal.
class CTaskEarnTechPoints : public CTaskEarnMoney {
public:
    CTaskEarnTechPoints(CKXLevel* level, int32_t goal);
};

// Wait for a level event.
class CTaskOnTrigger : public CTaskBase {
public:
    CTaskOnTrigger(CKXLevel* level, int32_t eventId);
    bool IsSameAs(const CTaskBase& other) const override;
    int32_t GetEventId() const noexcept { return m_eventId; }
    bool IsRaised() const noexcept { return m_raised; }

private:
    int32_t m_eventId;
    bool m_raised = false;
};

// Put out the fire on the object.
class CFireDownTask : public CTaskBase {
public:
    CFireDownTask(CKXLevel* level, Ostrel::ref_ptr<KXObjects::IGameObject> object);
    bool IsSameAs(const CTaskBase& other) const override;
    void ReleaseTarget() override { m_object = nullptr; }
    const Ostrel::ref_ptr<KXObjects::IGameObject>& GetObject() const noexcept { return m_object; }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// One food and count of a food task, its progress from zero.
class CSubTaskFoodItem : public CTaskBase {
public:
    CSubTaskFoodItem(CKXLevel* level, int32_t food, int32_t count);
    bool IsSameAs(const CTaskBase& other) const override;
    int32_t GetFood() const noexcept { return m_food; }
    int32_t GetCount() const noexcept { return m_count; }
    int32_t GetProgress() const noexcept { return m_progress; }

protected:
    int32_t m_food;
    int32_t m_count;
    int32_t m_progress = 0;
};

// Sell the food (the count) at the market; one such task at a time.
class CSellFoodTask : public CSubTaskFoodItem {
public:
    CSellFoodTask(CKXLevel* level, int32_t food, int32_t count);
    // The same class, whatever its food.
    bool IsSameAs(const CTaskBase& other) const override;
};

// A list of foods to bring together.
class TaskCollectFoodBase : public CTaskBase {
public:
    explicit TaskCollectFoodBase(CKXLevel* level);
    virtual void AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item);
    const std::vector<Ostrel::ref_ptr<CSubTaskFoodItem>>& GetItems() const noexcept { return m_items; }
    // 5 x ceil(0.2 x factor x the sum of count x current price), truncated: a multiple of 5.
    int32_t GetFoodValue(float factor) const;
    // The same class and the same foods and counts, line by line.
    bool IsSameAs(const CTaskBase& other) const override;

private:
    std::vector<Ostrel::ref_ptr<CSubTaskFoodItem>> m_items;
};

// Have the foods in storage and on the market.
class TaskCollectFood : public TaskCollectFoodBase {
public:
    explicit TaskCollectFood(CKXLevel* level) : TaskCollectFoodBase(level) {}
};

// Produce the foods.
class TaskCookFood : public TaskCollectFoodBase {
public:
    explicit TaskCookFood(CKXLevel* level) : TaskCollectFoodBase(level) {}
};

// Deliver the foods in time for a bonus, or pay the penalty.
class FoodContractTask : public TaskCollectFoodBase {
public:
    FoodContractTask(CKXLevel* level, int32_t bonus, int32_t penalty, bool timed, float time, float letterTime);
    int32_t GetBonus() const noexcept { return m_bonus; }
    void SetBonus(int32_t bonus) noexcept { m_bonus = bonus; }
    int32_t GetPenalty() const noexcept { return m_penalty; }
    void SetPenalty(int32_t penalty) noexcept { m_penalty = penalty; }
    bool IsTimed() const noexcept { return m_timed; }
    float GetTime() const noexcept { return m_time; }
    float GetLetterTime() const noexcept { return m_letterTime; }
    // The list test, and the same bonus and penalty.
    bool IsSameAs(const CTaskBase& other) const override;

private:
    int32_t m_bonus;
    int32_t m_penalty;
    bool m_timed;
    float m_time;
    float m_letterTime;
};

// Pick the foods in time.
class CPickFoodTask : public FoodContractTask {
public:
    CPickFoodTask(CKXLevel* level, int32_t bonus, int32_t penalty, float time);
};

} // namespace KXTasks
