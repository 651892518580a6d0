#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/TaskNeed.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
}

namespace Ostrel::Controls {
class CDrawContext;
}

namespace KXObjects {
class CTelegram;
}

namespace KXTasks {

// What a task's DrawPanel draws into: the row's context (its origin the row's top-left corner) and
// the options word, whose second byte is set when the task complete dialog draws the task.
struct CTaskDrawFrame {
    static constexpr uint32_t kInDialog = 0x100;

    Ostrel::Controls::CDrawContext* context = nullptr;
    uint32_t options = 0;

    bool IsInDialog() const noexcept { return ((options >> 8) & 0xFFu) != 0; }
};

// One goal that the level script hands the player. The task manager, the task screens and the
// level talk to every kind through the virtual operations below.
class CTaskBase : public Ostrel::CReferenced, public Ostrel::CRefCounter<CTaskBase> {
public:
    // 0 new, 1 active, 2 finishing, 3 removed after finishing.
    enum EState : int32_t { STATE_NEW = 0, STATE_ACTIVE = 1, STATE_FINISHING = 2, STATE_REMOVED = 3 };

    static constexpr int32_t kCommonChunk = 0xFECC;
    static constexpr int32_t kCommonChunkVersion = 1;
    static constexpr int32_t kTaskRefChunk = 0x33B3;
    // The serial number the first task of the program takes.
    static constexpr int32_t kFirstSerialId = 256;
    // The strike-through grows over two seconds to this width.
    static constexpr float kStrikeWidth = 347.0f;

    // The kind flag is what each kind's constructor gives; kept with the task and read by nothing.
    explicit CTaskBase(CKXLevel* pLevel, uint8_t kindFlag = 0) noexcept;
    ~CTaskBase() override = default;
    CTaskBase(const CTaskBase&) = delete;
    CTaskBase& operator=(const CTaskBase&) = delete;

    virtual int32_t GetKind() const { return 0; }
    // The common chunk 0xFECC (version 1; version 0 read). A wrong id throws.
    virtual void Serialize(Ostrel::CArchive& archive);
    // Money paid when the task is fulfilled.
    virtual int32_t GetReward() const { return 0; }
    virtual int32_t GetExtraReward() const { return 0; }
    virtual bool IsComplete() const { return true; }
    // The timers: the active time in state 1, the finishing time in state 2.
    virtual void Update(float dt);
    virtual void OnFinished() {}
    // Drops what the task holds of the map; the list calls it when it lets the task go.
    virtual void ReleaseTarget() {}
    // Whether the task has a target on the map; unless probing, the camera moves there too.
    virtual bool ShowTarget(bool /*probe*/) { return false; }
    // The task list lets the task's page button blink while this holds.
    virtual bool IsAvailable() const { return false; }
    // The task's text in the task manager's static-box panel, drawn into the frame's context.
    virtual void DrawPanel(const CTaskDrawFrame& frame);
    virtual void OnEvent(KXObjects::CTelegram* /*telegram*/) {}
    virtual void AddFoodNeeds(std::vector<STaskNeed>& /*needs*/) {}
    // The same goal: the same registered class (the kinds compare their own fields as well).
    virtual bool IsSameAs(const CTaskBase& other) const;

    // Nothing when the state is already that one; entering 2 restarts the finishing time, entering
    // 3 runs OnFinished.
    void SetState(int32_t state);
    // The strike-through of a finishing task over its row: a black line with a white middle that
    // grows to kStrikeWidth in two seconds, with the "task_strike" sparks at its tip until just
    // after it is whole.
    void DrawStrike(Ostrel::Controls::CDrawContext& context) const;

    // A task reference inside a save record (chunk 0x33B3): the task in full the first time a
    // save meets it, afterwards its serial id and class name alone. Tasks read get the level.
    static void SerializeTaskRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CTaskBase>& task, CKXLevel* level);
    // Forgets the tasks met so far; the level calls it at the start and end of every save and load.
    static void ClearSerializedTasks();
    // The registered full name of the task's run-time class; empty for a class without one.
    static std::string GetClassName(const CTaskBase& task);

    // The program-wide counter every new task takes its serial number from.
    static int32_t GetNextSerialId() noexcept { return s_nextSerialId; }
    static void SetNextSerialId(int32_t id) noexcept { s_nextSerialId = id; }

    int32_t GetSerialId() const noexcept { return m_serialId; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SetLevel(CKXLevel* level) noexcept { m_level = level; }
    uint8_t GetKindFlag() const noexcept { return m_kindFlag; }
    int32_t GetState() const noexcept { return m_state; }
    float GetActiveTime() const noexcept { return m_activeTime; }
    float GetFinishTime() const noexcept { return m_finishTime; }
    void SetFinishTime(float seconds) noexcept { m_finishTime = seconds; }
    // The line the task shows.
    const std::string& GetText() const noexcept { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    // A second text, saved with the task.
    const std::string& GetDescription() const noexcept { return m_description; }
    void SetDescription(std::string text) { m_description = std::move(text); }
    // The name the script's command gives its task; FindTaskByName searches it.
    const std::string& GetName() const noexcept { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // A script command clears it when it hands the task to the manager.
    uint8_t GetHandOver() const noexcept { return m_handOver; }
    void SetHandOver(uint8_t handOver) noexcept { m_handOver = handOver; }

protected:
    // The kinds that start active set the state in their constructors without the side effects.
    void InitState(int32_t state) noexcept { m_state = state; }
    void InitKindFlag(uint8_t flag) noexcept { m_kindFlag = flag; }
    // The panel text of the base drawing, for kinds that draw another text the same way.
    void DrawStaticBox(const CTaskDrawFrame& frame, const std::string& text) const;

private:
    static inline int32_t s_nextSerialId = kFirstSerialId;

    CKXLevel* m_level;
    int32_t m_serialId;
    uint8_t m_reserved = 0;
    std::string m_text;
    std::string m_description;
    int32_t m_state = STATE_NEW;
    float m_activeTime = 0.0f;
    float m_finishTime = 0.0f;
    uint8_t m_kindFlag;
    uint8_t m_handOver = 0;
    std::string m_name;
};

// A task made of child tasks, complete when all of them are.
class CTaskList : public CTaskBase {
public:
    static constexpr int32_t kListChunk = 0xFEC8;

    explicit CTaskList(CKXLevel* pLevel) noexcept : CTaskBase(pLevel, 0) {}
    // Releases every child as RemoveAt does.
    ~CTaskList() override;

    int32_t GetKind() const override { return 1; }
    // The common chunk, then chunk 0xFEC8: the child count and one task reference per child.
    void Serialize(Ostrel::CArchive& archive) override;
    bool IsComplete() const override;
    void OnFinished() override;
    void DrawPanel(const CTaskDrawFrame& /*frame*/) override {}
    void OnEvent(KXObjects::CTelegram* telegram) override;
    void AddFoodNeeds(std::vector<STaskNeed>& needs) override;
    // The same class and, index by index, the same children.
    bool IsSameAs(const CTaskBase& other) const override;

    // The first child of the same goal, else the task itself, appended.
    Ostrel::ref_ptr<CTaskBase> AddUnique(const Ostrel::ref_ptr<CTaskBase>& task);
    // Lets a still-live child drop its target, then erases it, keeping the order of the others.
    void RemoveAt(int32_t index);
    int32_t GetCount() const noexcept { return static_cast<int32_t>(m_children.size()); }
    // Null outside the list.
    Ostrel::ref_ptr<CTaskBase> GetTask(int32_t index) const;
    template <typename T>
    Ostrel::ref_ptr<T> GetTaskAs(int32_t index) const
    {
        return Ostrel::ref_ptr<T>(dynamic_cast<T*>(GetTask(index).get()));
    }
    // The first child so named; a null name finds the first child without a name.
    Ostrel::ref_ptr<CTaskBase> FindTaskByName(const char* name) const;
    const std::vector<Ostrel::ref_ptr<CTaskBase>>& GetChildren() const noexcept { return m_children; }

protected:
    void SerializeList(Ostrel::CArchive& archive);

private:
    std::vector<Ostrel::ref_ptr<CTaskBase>> m_children;
};

// Puts the name in place of the text's first "%s"; every other '%' stays as it stands, so a
// translated text cannot make the formatting read what is not there.
std::string FormatTaskText(const std::string& text, const std::string& name);

} // namespace KXTasks
