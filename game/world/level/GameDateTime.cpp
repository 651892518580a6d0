#include "game/world/level/GameDateTime.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "game/world/level/KXLevel.h"

void CGameDateTime::Update(float dt, float now)
{
    if (m_startTime < 0.0f) {
        m_startTime = now;
    }
    const bool paused = m_level != nullptr && m_level->IsClockPaused();
    if (paused) {
        if (m_pauseStart < 0.0f) {
            m_pauseStart = now;
        }
        dt = 0.0f;
    } else {
        m_playTime += dt;
        // A pause may begin at program time 0: any pause start not negative is a running pause.
        if (m_pauseStart >= 0.0f) {
            m_startTime += now - m_pauseStart;
            m_pauseStart = -1.0f;
        }
    }
    m_realStep = dt;
    m_scaledStep = dt;
    const int speed = m_level != nullptr ? m_level->GetSpeedMode() : 0;
    if (speed == 1) {
        m_scaledStep = 2.0f * dt;
    }
    if (m_level != nullptr && m_level->IsDebugKeysOn() && (m_level->IsKeyDown(kFastKey) || speed == 2)) {
        m_scaledStep *= 20.0f;
    }
    m_gameTime += m_scaledStep;
}

void CGameDateTime::Serialize(Ostrel::CArchive& archive)
{
    if (archive.IsWriting()) {
        Ostrel::CFileChunkEx chunk(archive, kChunkId, 0);
        archive.Write(&m_calendar, sizeof(float));
        archive.Write(&m_gameTime, sizeof(float));
        archive.Write(&m_reservedFloat, sizeof(float));
        const uint8_t flag = m_reservedFlag ? 1 : 0;
        archive.Write(&flag, 1);
        archive.Write(&m_playTime, sizeof(float));
        return;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != kChunkId) {
        Ostrel::ThrowException("GameDateTime serialize Error");
    }
    archive.Read(&m_calendar, sizeof(float));
    archive.Read(&m_gameTime, sizeof(float));
    archive.Read(&m_reservedFloat, sizeof(float));
    uint8_t flag = 0;
    archive.Read(&flag, 1);
    m_reservedFlag = flag != 0;
    archive.Read(&m_playTime, sizeof(float));
}
