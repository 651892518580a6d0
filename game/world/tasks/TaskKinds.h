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
class CMarketTask : public CTaskBase {
public:
    static constexpr int32_t kMarketChunk = 0x1FEC8;
    // A reached goal shows this long before the task counts it.
    static constexpr float kDoneSeconds = 1.5f;

    explicit CMarketTask(CKXLevel* pLevel);
    void SetSellCounters(int32_t count) noexcept { m_sellGoal = m_sellLeft = count; }
    void SetMoneyCounters(int32_t money) noexcept { m_earnGoal = m_earnLeft = money; }
    int32_t GetSellGoal() const noexcept { return m_sellGoal; }
    int32_t GetSellLeft() const noexcept { return m_sellLeft; }
    int32_t GetEarnGoal() const noexcept { return m_earnGoal; }
    int32_t GetEarnLeft() const noexcept { return m_earnLeft; }
    bool IsDone() const noexcept { return m_done; }
    const Ostrel::CGameTimer& GetTimer() const noexcept { return m_timer; }

    // The common chunk, then chunk 0x1FEC8: the timer, the goals, the latch and what is left.
    void Serialize(Ostrel::CArchive& archive) override;
    // Once the goal is reached: the first answer starts the timer, every answer is true.
    bool IsComplete() const override;
    void Update(float dt) override;
    // What is still missing, or the whole goal once reached.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // Telegram 67 lowers the items or the money still missing, never below 0.
    void OnEvent(KXObjects::CTelegram* telegram) override;
    // The same money goal: two selling goals are one task whatever their counts.
    bool IsSameAs(const CTaskBase& other) const override;
    // The line the panel shows.
    std::string GetPanelText() const;

private:
    int32_t m_sellGoal = -1;
    int32_t m_earnGoal = -1;
    int32_t m_earnLeft = -1;
    int32_t m_sellLeft = -1;
    mutable Ostrel::CGameTimer m_timer;
    bool m_done = false;
};

// Have the money the level shows reach the goal; once reached it stays done.
class CTaskEarnMoney : public CTaskBase {
public:
    static constexpr int32_t kEarnChunk = 0xFEBF;

    explicit CTaskEarnMoney(CKXLevel* pLevel, int32_t type = 1, int32_t goal = 0);
    int32_t GetKind() const override { return 9; }
    // The common chunk, then chunk 0xFEBF: the goal and the latch.
    void Serialize(Ostrel::CArchive& archive) override;
    bool IsComplete() const override;
    // The text of GetTextKey with the goal.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    bool IsSameAs(const CTaskBase& other) const override;
    virtual std::string GetTextKey() const { return "TASK_EARN_MONEY"; }
    std::string GetPanelText() const;
    int32_t GetType() const noexcept { return m_type; }
    int32_t GetGoal() const noexcept { return m_goal; }
    bool IsDone() const noexcept { return m_done; }

protected:
    void Latch() const noexcept { m_done = true; }

private:
    int32_t m_type;
    int32_t m_goal;
    mutable bool m_done = false;
};

// Have the level's tech points reach the goal.
class CTaskEarnTechPoints : public CTaskEarnMoney {
public:
    explicit CTaskEarnTechPoints(CKXLevel* pLevel, int32_t goal = 0);
    bool IsComplete() const override;
    std::string GetTextKey() const override { return "TASK_EARN_TECHPOINTS"; }
};

// One food and count of a food task. Its progress is what the food storage and the market hold,
// or, when it counts events, the food obtained since the line was made.
class CSubTaskFoodItem : public CTaskBase {
public:
    static constexpr int32_t kItemChunk = 0xFEC9;
    static constexpr int32_t kItemChunkVersion = 1;
    static constexpr int32_t kFoodRecordChunk = 0x2355;

    explicit CSubTaskFoodItem(CKXLevel* pLevel, int32_t food = -1, int32_t count = 0);
    int32_t GetKind() const override { return 4; }
    // The common chunk, then chunk 0xFEC9 (version 1; version 0 read). A food outside the food
    // table throws CException naming the line.
    void Serialize(Ostrel::CArchive& archive) override;
    bool IsComplete() const override;
    // Takes the food from the storage, what it lacks from the market.
    void OnFinished() override;
    // Telegram 54 of this food counts what was obtained.
    void OnEvent(KXObjects::CTelegram* telegram) override;
    // The need, the wanted mark, the receipt's ingredients and the {receipt, n} entry.
    void AddFoodNeeds(std::vector<STaskNeed>& needs) override;
    bool IsSameAs(const CTaskBase& other) const override;

    int32_t GetProgress() const noexcept;
    int32_t GetFood() const noexcept { return m_food; }
    int32_t GetCount() const noexcept { return m_count; }
    bool IsCollect() const noexcept { return m_collect; }
    void SetCollect(bool collect) noexcept { m_collect = collect; }
    bool IsCountingEvents() const noexcept { return m_countEvents; }
    void SetCountEvents(bool count) noexcept { m_countEvents = count; }
    int32_t GetEventCount() const noexcept { return m_eventCount; }
    const Ostrel::ref_ptr<EFoodItem::CReceipt>& GetReceipt() const noexcept { return m_receipt; }

protected:
    int32_t m_food;
    int32_t m_count;

private:
    bool m_collect = false;
    Ostrel::ref_ptr<EFoodItem::CReceipt> m_receipt;
    int32_t m_eventCount = 0;
    bool m_countEvents = false;
    bool m_missingReceiptLogged = false;
};

// Sell the food (the count) at the market; one such task at a time.
class CSellFoodTask : public CSubTaskFoodItem {
public:
    static constexpr int32_t kSellChunk = 0xFEC1;
    // Another sale that counts beside the market's.
    static constexpr int32_t kOtherSaleTelegram = 31;

    explicit CSellFoodTask(CKXLevel* pLevel, int32_t food = -1, int32_t count = 0);
    int32_t GetKind() const override { return 11; }
    // The line's chunks, then chunk 0xFEC1: the total, what is left and the latch.
    void Serialize(Ostrel::CArchive& archive) override;
    // The food's price times the total.
    int32_t GetReward() const override;
    bool IsComplete() const override;
    // The sell panel: the heading, the food's picture and "sold/count".
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // Telegrams 67 and 31 of this food; the tenth grape sold raises its level event.
    void OnEvent(KXObjects::CTelegram* telegram) override;
    // The same class, whatever its food.
    bool IsSameAs(const CTaskBase& other) const override;
    virtual std::string GetTextKey() const { return "TASK_SELL_FOOD"; }
    int32_t GetTotal() const noexcept { return m_total; }
    int32_t GetLeft() const noexcept { return m_left; }

private:
    int32_t m_total;
    int32_t m_left;
    mutable bool m_done = false;
};

// A list of foods to bring together, one food line per child, drawn in the contract panel.
class TaskCollectFoodBase : public CTaskList {
public:
    explicit TaskCollectFoodBase(CKXLevel* pLevel);
    int32_t GetKind() const override { return 2; }
    // The first two lines with their progress; no time bar.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // The food stays where it is.
    void OnFinished() override {}
    bool IsSameAs(const CTaskBase& other) const override;
    // The line gathers its food for kinds 2, 3 and 5; an equal line is not added twice.
    virtual void AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item);
    std::vector<Ostrel::ref_ptr<CSubTaskFoodItem>> GetItems() const;
    // 5 x ceil(the sum of count x current price x factor x 0.2), truncated: a multiple of 5. A NaN
    // gives 0 and a huge value the int32 limit.
    int32_t ComputeReward(float factor) const;

protected:
    // The lines and the caption into the contract panel, then the time bar as given; the panel
    // is drawn. A task without lines draws the panel empty.
    void FillContractPanel(const CTaskDrawFrame& frame, float timeFraction, bool showTime);
};

// Have the foods in storage and on the market.
class TaskCollectFood : public TaskCollectFoodBase {
public:
    explicit TaskCollectFood(CKXLevel* pLevel) : TaskCollectFoodBase(pLevel) {}
    bool IsSameAs(const CTaskBase& other) const override;
    void AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item) override;
};

// Produce the foods from now on.
class TaskCookFood : public TaskCollectFoodBase {
public:
    explicit TaskCookFood(CKXLevel* pLevel) : TaskCollectFoodBase(pLevel) {}
    bool IsSameAs(const CTaskBase& other) const override;
    void AddItem(const Ostrel::ref_ptr<CSubTaskFoodItem>& item) override;
};

// Deliver the foods, within the time limit when there is one, for the bonus.
class FoodContractTask : public TaskCollectFoodBase {
public:
    static constexpr int32_t kContractChunk = 0xFEC6;
    // An order cannot be fulfilled sooner.
    static constexpr float kMinimumSeconds = 3.0f;

    explicit FoodContractTask(CKXLevel* pLevel);
    FoodContractTask(CKXLevel* pLevel, int32_t bonus, int32_t penalty, bool timed, float time, float letterTime);
    int32_t GetKind() const override { return 3; }
    // The list's chunks, then chunk 0xFEC6: bonus, penalty, the limit's flag, the limit, the
    // letter time.
    void Serialize(Ostrel::CArchive& archive) override;
    int32_t GetReward() const override { return m_bonus; }
    int32_t GetExtraReward() const override { return 0; }
    // Active for at least kMinimumSeconds and every line complete.
    bool IsComplete() const override;
    // Past the time limit: the failure sound and state 3.
    void Update(float dt) override;
    // When complete: the lines take their food and the bonus is paid with the money sign.
    void OnFinished() override;
    // The contract panel, with the time bar in the task list while there is a limit.
    void DrawPanel(const CTaskDrawFrame& frame) override;
    // The list test, and the same bonus and penalty.
    bool IsSameAs(const CTaskBase& other) const override;

    int32_t GetBonus() const noexcept { return m_bonus; }
    void SetBonus(int32_t bonus) noexcept { m_bonus = bonus; }
    int32_t GetPenalty() const noexcept { return m_penalty; }
    void SetPenalty(int32_t penalty) noexcept { m_penalty = penalty; }
    bool IsTimed() const noexcept { return m_timed; }
    float GetTime() const noexcept { return m_time; }
    float GetLetterTime() const noexcept { return m_letterTime; }
    // The part of the time limit left, 0 to 1; 0 without a limit.
    float GetTimeFraction() const noexcept;

private:
    int32_t m_bonus = 0;
    int32_t m_penalty = 0;
    bool m_timed = false;
    float m_time = -1.0f;
    float m_letterTime = -1.0f;
};

// Pick the foods in time.
class CPickFoodTask : public FoodContractTask {
public:
    static constexpr int32_t kPickChunk = 0xFA24;

    explicit CPickFoodTask(CKXLevel* pLevel, int32_t bonus = 0, int32_t penalty = 0, float time = -1.0f);
    int32_t GetKind() const override { return 5; }
    // The contract's chunks, then the empty chunk 0xFA24.
    void Serialize(Ostrel::CArchive& archive) override;
};

// Puts the number in place of the text's first "%i" or "%d"; every other '%' stays as it stands.
std::string FormatTaskNumber(const std::string& text, int32_t value);

// The sixteen task classes, each by its full name with the one constructor of the level; every
// kind names CTaskBase as its only base.
std::span<const Ostrel::Reflection::SStartupRegistration> GetTaskTypeRegistrations();

} // namespace KXTasks
