#pragma once

#include <cstdint>

class CKXLevel;

namespace Ostrel {
class CArchive;
}

// The game clock: turns the frame's real step into game time and play time and stands still
// while the level is paused. The start time moves forward by the length of every pause.
class CGameDateTime {
public:
    static constexpr int32_t kChunkId = 0xCCFF;
    // Left Shift, the debug key that runs the clock twenty times as fast.
    static constexpr int32_t kFastKey = 0x2A;

    explicit CGameDateTime(CKXLevel* level) noexcept : m_level(level) {}

    // The first step of every level update: dt real seconds, now the program time.
    void Update(float dt, float now);
    // Chunk 0xCCFF: calendar, game time, reserved float, reserved flag, play time. Reading another
    // chunk throws CException "GameDateTime serialize Error".
    void Serialize(Ostrel::CArchive& archive);

    float GetStartTime() const noexcept { return m_startTime; }
    float GetPauseStart() const noexcept { return m_pauseStart; }
    float GetGameTime() const noexcept { return m_gameTime; }
    float GetPlayTime() const noexcept { return m_playTime; }
    float GetScaledStep() const noexcept { return m_scaledStep; }
    float GetRealStep() const noexcept { return m_realStep; }
    // Villagers' ages count from it (ten calendar units a year).
    float GetCalendar() const noexcept { return m_calendar; }
    void SetCalendar(float calendar) noexcept { m_calendar = calendar; }

private:
    CKXLevel* m_level;
    float m_startTime = -1.0f;
    float m_pauseStart = -1.0f;
    float m_gameTime = 0.0f;
    float m_calendar = 0.0f;
    float m_scaledStep = 0.0f;
    float m_playTime = 0.0f;
    float m_realStep = 0.0f;
    float m_reservedFloat = 0.0f;
    bool m_reservedFlag = false;
};
