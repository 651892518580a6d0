#pragma once

namespace Ostrel {

class CArchive;

// A small timer that game objects embed and save: time runs while it is running and the timer
// expires when the time reaches the period. Owners may also advance and test it themselves.
class CGameTimer {
public:
    static constexpr int CHUNK_ID = 0xFECF;
    static constexpr int CHUNK_VERSION = 0;

    // Time 0 and the given period, running; a period of 0 or less has expired at once.
    void Restart(float period) noexcept;
    // Adds the step while running; the timer expires once the time reaches the period.
    void Update(float step) noexcept;

    // Chunk 0xFECF: running (1 byte), time, period. Reading recomputes expired and throws
    // CException "Wrong Chunk ID. Expected '%i', Receive: '%i'" for another chunk.
    void Serialize(CArchive& archive);

    float time = 0.0f;
    float period = 0.0f;
    bool running = false;
    bool expired = false;
};

} // namespace Ostrel
