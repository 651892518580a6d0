#pragma once

#include <cstdint>

#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// An invisible placed object that watches one other object and, once that object's position lies
// inside its hit area, raises a level event for good. A task watching it arms it.
class CKXAreaTrigger : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;

    CKXAreaTrigger();
    ~CKXAreaTrigger() override;

    // Reads "target_id" and "trigger" through their name tables. A target not made yet is looked
    // up again at the first update, since the map's objects are made one after another.
    void Start() override;
    // Its own flag: the trigger is never shown, so the placed object's rule (active while visible)
    // would keep it unarmed for good.
    bool IsActive() const override { return IGameObject::IsActive(); }
    void Update(float dt, float time) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float dt) override;
    void OnShutdown() override;

    Ostrel::ref_ptr<IGameObject> GetTarget() const { return m_target; }
    void SetTarget(Ostrel::ref_ptr<IGameObject> target) { m_target = std::move(target); }
    bool IsTriggered() const noexcept { return m_triggered; }
    int32_t GetEvent() const noexcept { return m_event; }
    int32_t GetTargetId() const noexcept { return m_targetId; }

private:
    // The pending look-up of the target: once, then logged and given up.
    void ResolvePendingTarget();

    Ostrel::ref_ptr<IGameObject> m_target;
    bool m_triggered = false;
    int32_t m_event = 0;
    // The configured target's id while it is still to be looked up; 0 once resolved or given up.
    int32_t m_targetId = 0;
};

void RegisterAreaTriggerClass();

} // namespace KXObjects
