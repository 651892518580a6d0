#pragma once

#include <cstdint>

#include "game/world/objects/GameObject.h"

namespace KXObjects {

// The level's illness timer: while illness is allowed it counts down, faster the more event trash
// lies about, and each time it runs out one adult villager falls ill. Invisible, without a layout.
class CKXIllness : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0xFECD;
    // The level's value slot where the event trash keeps its count.
    static constexpr int32_t kTrashCountSlot = 8;

    CKXIllness();

    void Update(float dt, float time) override;
    void Serialize(Ostrel::CArchive& archive) override;

    float GetCountdown() const noexcept { return m_countdown; }
    void SetCountdown(float seconds) noexcept { m_countdown = seconds; }

private:
    float m_countdown = 0.0f;
};

} // namespace KXObjects
