#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/foundation/GameTimer.h"
#include "engine/foundation/RefCounted.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GameObject.h"
#include "game/world/tasks/TaskBase.h"

class CKXLevel;

namespace KXObjects {
class CKXBuilding;
} // namespace KXObjects

// The goals the level script hands to the task list. Each kind has the constructor its script
// command uses and the one of the level alone that loading a save creates it with.
namespace KXTasks {

// A task that watches one level object, which decides when its goal is met.
class CTaskObjectWatcher : public CTaskBase {
public:
    static constexpr int32_t kWatcherChunk = 0xFEC3;

    // The level's object of the id; none for id 0 or an id without an object.
    explicit CTaskObjectWatcher(CKXLevel* pLevel, int32_t objectId = 0);
    CTaskObjectWatcher(CKXLevel* pLevel, Ostrel::ref_ptr<KXObjects::IGameObject> object);

    int32_t GetKind() const override { return 10; }
    // The common chunk, then chunk 0xFEC3 with the object's reference.
    void Serialize(Ostrel::CArchive& archive) override;
    // Done, or finishing.
    bool IsComplete() const override;
    // The timers, then the object's own check.
    void Update(float dt) override;
    void ReleaseTarget() override { m_object = nullptr; }
    // The object is alive and visible; unless probing, the camera scrolls to its centre.
    bool ShowTarget(bool probe) override;
    // The object describes the task; without one the task's own text is drawn.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // The same object.
    bool IsSameAs(const CTaskBase& other) const override;

    const Ostrel::ref_ptr<KXObjects::IGameObject>& GetObject() const noexcept { return m_object; }
    bool IsDone() const noexcept { return m_done; }
    // The watched object sets it when its goal is met.
    void SetDone(bool done) noexcept { m_done = done; }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
    bool m_done = false;
};

// Build the building: it stands built, or needs no construction.
class CKXBuildTask : public CTaskBase {
public:
    static constexpr int32_t kBuildChunk = 0xFEC2;

    // The level's object of the id; with id 0 the task has no building and stays new until read.
    explicit CKXBuildTask(CKXLevel* pLevel, int32_t objectId = 0);

    int32_t GetKind() const override { return 6; }
    void Serialize(Ostrel::CArchive& archive) override;
    // Visible, and built or without build volume; never without a building.
    bool IsComplete() const override;
    void ReleaseTarget() override;
    // True; unless probing, the camera goes to a live, visible building.
    bool ShowTarget(bool probe) override;
    // The task's text, or "TASK_BUILD" with the building's "LEVEL_" name.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    bool IsSameAs(const CTaskBase& other) const override;

    KXObjects::CKXBuilding* GetBuilding() const noexcept;
    // The text DrawPanel shows.
    std::string GetPanelText() const;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_building;
};

// Buy the shop item.
class CKXBuyTask : public CTaskBase {
public:
    static constexpr int32_t kBuyChunk = 0xFEC1;
    static constexpr int32_t kBuyChunkVersion = 1;
    // The purchase shows completed this long after it was made.
    static constexpr float kBoughtSeconds = 1.5f;

    explicit CKXBuyTask(CKXLevel* pLevel, int32_t item = 0);

    int32_t GetKind() const override { return 7; }
    // The common chunk, then chunk 0xFEC1 (version 1; version 0 read): the item's name, the timer
    // and the bought flag.
    void Serialize(Ostrel::CArchive& archive) override;
    // Bought; an open task keeps its item on offer.
    bool IsComplete() const override;
    void Update(float dt) override;
    // The player can buy the item now.
    bool IsAvailable() const override;
    // The item stands for a map object; unless probing, the camera goes to it.
    bool ShowTarget(bool probe) override;
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // Telegram 80 with this item's id marks it bought.
    void OnEvent(KXObjects::CTelegram* telegram) override;
    bool IsSameAs(const CTaskBase& other) const override;

    int32_t GetItem() const noexcept { return m_item; }
    bool IsBought() const noexcept { return m_bought; }
    const Ostrel::CGameTimer& GetTimer() const noexcept { return m_timer; }
    std::string GetPanelText() const;

private:
    int32_t m_item;
    std::string m_textKey = "TASK_BUY";
    mutable Ostrel::CGameTimer m_timer;
    bool m_bought = false;
};

// Put out the fire on the object.
class CFireDownTask : public CTaskBase {
public:
    explicit CFireDownTask(CKXLevel* pLevel, Ostrel::ref_ptr<KXObjects::IGameObject> object = nullptr);

    // The common chunk, then a second chunk 0xFECC (version 1) with the object's reference.
    void Serialize(Ostrel::CArchive& archive) override;
    // The object is gone, has no fire or its fire is out.
    bool IsComplete() const override;
    bool ShowTarget(bool probe) override;
    bool IsSameAs(const CTaskBase& other) const override;
    void ReleaseTarget() override { m_object = nullptr; }

    const Ostrel::ref_ptr<KXObjects::IGameObject>& GetObject() const noexcept { return m_object; }

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// Wait for a level event; once raised the task stays done.
class CTaskOnTrigger : public CTaskBase {
public:
    static constexpr int32_t kTriggerChunkVersion = 2;

    explicit CTaskOnTrigger(CKXLevel* pLevel, int32_t eventId = 0);

    // The common chunk, then a second chunk 0xFECC (version 2; versions 0 and 1 read): the
    // event's name and the latched flag.
    void Serialize(Ostrel::CArchive& archive) override;
    bool IsComplete() const override;
    bool IsSameAs(const CTaskBase& other) const override;

    int32_t GetEventId() const noexcept { return m_eventId; }
    void SetEventId(int32_t eventId) noexcept { m_eventId = eventId; }
    bool IsDone() const noexcept { return m_done; }

private:
    int32_t m_eventId;
    mutable bool m_done = false;
};

// Sell so many foods at the market, or earn so much money there; -1 where not used.
// Stand-in: the food and money goals complete this with its goal check, telegrams, panel and record.
class CMarketTask : public CTaskBase {
public:
    explicit CMarketTask(CKXLevel* pLevel);
    void SetSellCounters(int32_t count) noexcept { m_sellGoal = m_sellLeft = count; }
    void SetMoneyCounters(int32_t money) noexcept { m_earnGoal = m_earnLeft = money; }
    int32_t GetSellGoal() const noexcept { return m_sellGoal; }
    int32_t GetSellLeft() const noexcept { return m_sellLeft; }
    int32_t GetEarnGoal() const noexcept { return m_earnGoal; }
    int32_t GetEarnLeft() const noexcept { return m_earnLeft; }
    bool IsComplete() const override { return false; }
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // The same money goal: two selling goals are one task whatever their counts.
    bool IsSameAs(const CTaskBase& other) const override;

private:
    int32_t m_sellGoal = -1;
    int32_t m_sellLeft = -1;
    int32_t m_earnGoal = -1;
    int32_t m_earnLeft = -1;
};

// Earn money up to the goal.
// Stand-in: the food and money goals complete this with its goal check, panel and record.
class CTaskEarnMoney : public CTaskBase {
public:
    explicit CTaskEarnMoney(CKXLevel* pLevel, int32_t type = 1, int32_t goal = 0);
    int32_t GetKind() const override { return 9; }
    bool IsComplete() const override { return false; }
    void DrawPanel(const CTaskDrawFrame& frame) override;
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
    explicit CTaskEarnTechPoints(CKXLevel* pLevel, int32_t goal = 0);
};

// One food and count of a food task, its progress from zero.
// Stand-in: the food and money goals complete this with its goal check, telegrams, panel and record.
class CSubTaskFoodItem : public CTaskBase {
public:
    explicit CSubTaskFoodItem(CKXLevel* pLevel, int32_t food = -1, int32_t count = 0);
    int32_t GetKind() const override { return 4; }
    bool IsComplete() const override { return false; }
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
    explicit CSellFoodTask(CKXLevel* pLevel, int32_t food = -1, int32_t count = 0);
    int32_t GetKind() const override { return 11; }
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // The same class, whatever its food.
    bool IsSameAs(const CTaskBase& other) const override;
};

// A list of foods to bring together, one food line per child.
// Stand-in: the food and money goals complete this with its goal check, panel and record.
class TaskCollectFoodBase : public CTaskList {
public:
    explicit TaskCollectFoodBase(CKXLevel* pLevel);
    int32_t GetKind() const override { return 2; }
    bool IsComplete() const override { return false; }
    // Until the food panels land the page shows the task's second text.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    void AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item);
    std::vector<Ostrel::ref_ptr<CSubTaskFoodItem>> GetItems() const;
    // 5 x ceil(0.2 x factor x the sum of count x current price), truncated: a multiple of 5.
    int32_t GetFoodValue(float factor) const;
};

// Have the foods in storage and on the market.
class TaskCollectFood : public TaskCollectFoodBase {
public:
    explicit TaskCollectFood(CKXLevel* pLevel) : TaskCollectFoodBase(pLevel) {}
};

// Produce the foods.
class TaskCookFood : public TaskCollectFoodBase {
public:
    explicit TaskCookFood(CKXLevel* pLevel) : TaskCollectFoodBase(pLevel) {}
};

// Deliver the foods in time for a bonus, or pay the penalty.
class FoodContractTask : public TaskCollectFoodBase {
public:
    explicit FoodContractTask(CKXLevel* pLevel);
    FoodContractTask(CKXLevel* pLevel, int32_t bonus, int32_t penalty, bool timed, float time, float letterTime);
    int32_t GetKind() const override { return 3; }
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
    int32_t m_bonus = 0;
    int32_t m_penalty = 0;
    bool m_timed = false;
    float m_time = -1.0f;
    float m_letterTime = 0.0f;
};

// Pick the foods in time.
class CPickFoodTask : public FoodContractTask {
public:
    explicit CPickFoodTask(CKXLevel* pLevel, int32_t bonus = 0, int32_t penalty = 0, float time = -1.0f);
    int32_t GetKind() const override { return 5; }
};

// The sixteen task classes, each by its full name with the one constructor of the level; every
// kind names CTaskBase as its only base.
std::span<const Ostrel::Reflection::SStartupRegistration> GetTaskTypeRegistrations();

} // namespace KXTasks
