/*
 * Counts time up towards a period and saves that state as one chunk; expired is derived from the
 * two times and is not stored.
 */
#include "engine/foundation/GameTimer.h"

#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"

namespace Ostrel {

void CGameTimer::Restart(float newPeriod) noexcept
{
    time = 0.0f;
    period = newPeriod;
    running = true;
    expired = newPeriod <= 0.0f;
}

// A stopped timer keeps both time and expired. A running one goes on counting after it expires:
// period 1 and steps of 0.6 give 0.6, then 1.2 and expired.
void CGameTimer::Update(float step) noexcept
{
    if (!running) {
        return;
    }
    time += step;
    expired = time >= period;
}

void CGameTimer::Serialize(CArchive& archive)
{
    if (archive.IsWriting()) {
        archive.BeginChunk(CFileChunk(CHUNK_ID, CHUNK_VERSION));
        const uint8_t runningByte = running ? 1 : 0;
        archive.Write(&runningByte, 1);
        archive.Write(&time, sizeof(time));
        archive.Write(&period, sizeof(period));
        archive.EndChunk();
        return;
    }
    CFileChunk chunk;
    archive.ReadChunkHeader(chunk, 0);
    if (chunk.GetId() != CHUNK_ID) {
        ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", CHUNK_ID, chunk.GetId());
    }
    // The fields are read in the order in which they were written above.
    archive.ReadBool(running);
    archive.Read(&time, sizeof(time));
    archive.Read(&period, sizeof(period));
    expired = time >= period;
}

} // namespace Ostrel
