#pragma once

#include <cstdint>

#include "game/world/objects/RenderOffset.h"

namespace Ostrel {
class CArchive;
}

namespace Ostrel::Graphics {
class CGraphics;
}

class CKXLevel;

// The rain over the map. Only its thunder flash is here yet: the flash shakes the level picture
// through the render offset during its first half and whitens the window while it lasts.
class CKXRain {
public:
    static constexpr float kShakePixels = 10.0f;
    static constexpr unsigned kFlashColour = 0x78FFFFFF;

    // The offset is the game screen's; the rain writes it every update.
    CKXRain(CKXLevel* level, SRenderOffset* renderOffset) noexcept : m_level(level), m_renderOffset(renderOffset) {}

    // Starts a flash of that length (seconds).
    void StartFlash(float duration) noexcept;
    // 1 while a flash runs, else 0.
    float GetFlashValue() const noexcept;

    // Advances the flash, then writes a random shake of up to kShakePixels either way into the
    // render offset during the flash's first half, and 0 otherwise.
    void Update(float dt);
    // While the flash value is non-zero, covers the visible area with kFlashColour.
    void DrawFlash(Ostrel::Graphics::CGraphics& graphics) const;

    CKXLevel* GetLevel() const noexcept { return m_level; }

    static constexpr int32_t kSaveChunkId = 0xFECE;
    // The rain's record in the level's save: chunk 0xFECE. Reading skips whatever body it holds.
    // Stand-in: the rain completes this with its timer and its two counters.
    void Serialize(Ostrel::CArchive& archive);

private:
    CKXLevel* m_level;
    SRenderOffset* m_renderOffset;
    float m_flashDuration = 0.0f;
    float m_flashElapsed = 0.0f;
};
