#pragma once

#include <cstdint>

#include "game/world/level/PositionSets.h"
#include "game/world/objects/GameObject.h"

namespace KXObjects {

// The spawner of ground items: after a random delay it places one item at a random point of its
// position set, as long as it is active. It is made inactive; each kind switches itself on.
class CBaseGrassObjectManager : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0x5324;

    CBaseGrassObjectManager();

    bool IsActive() const override { return m_spawnActive; }
    void SetActive(bool active) override { m_spawnActive = active; }
    void Update(float dt, float time) override;
    void Serialize(Ostrel::CArchive& archive) override;
    // Places one item at the map point; nothing in the base.
    virtual void SpawnAt(int32_t /*x*/, int32_t /*y*/) {}

    // The countdown becomes a fresh delay between the two bounds.
    void RandomizeSpawnDelay();
    void SetSpawnDelays(float minimum, float maximum) noexcept
    {
        m_minimumDelay = minimum;
        m_maximumDelay = maximum;
    }
    // The position set becomes the level's set of the layer of that name; null without a level.
    CRandomPosManager::SPositionSet* SetPlaceSet(const char* layerName);
    // A random point of the position set; false (and no point) without a set that can give one.
    bool GetRandomPosition(Ostrel::Geometry::CPoint& point) const;
    // The set's point nearest to (x, y); false without a set that can give one.
    bool GetNearestPosition(int32_t x, int32_t y, Ostrel::Geometry::CPoint& point) const;
    // One item at a random point at once; the countdown stays as it is.
    void SpawnNow();

    float GetMinimumDelay() const noexcept { return m_minimumDelay; }
    float GetMaximumDelay() const noexcept { return m_maximumDelay; }
    float GetCountdown() const noexcept { return m_countdown; }
    void SetCountdown(float countdown) noexcept { m_countdown = countdown; }
    CRandomPosManager::SPositionSet* GetPositionSet() const noexcept { return m_positionSet; }
    void SetPositionSet(CRandomPosManager::SPositionSet* set) noexcept { m_positionSet = set; }

protected:
    // Counts down by the step; below 0 a fresh delay is drawn (the overshoot dropped) and one item
    // spawns at a point of the position set.
    void CountDownAndSpawn(float step);

private:
    float m_minimumDelay = 0.0f;
    float m_maximumDelay = 0.0f;
    float m_countdown = 0.0f;
    bool m_spawnActive = false;
    CRandomPosManager::SPositionSet* m_positionSet = nullptr;
};

void RegisterGrassObjectManagerClass();

} // namespace KXObjects
