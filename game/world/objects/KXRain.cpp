/*
 * Runs a timed flash from two numbers, the elapsed time and the duration. StartFlash sets both,
 * Update moves the elapsed time on and writes the shake, and DrawFlash reads the same pair to
 * decide whether to cover the view. A flash runs while elapsed is below duration, so the initial 0
 * and 0 mean none.
 */
#include "game/world/objects/KXRain.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/Sprite.h"

namespace {

// Uniform in -1..1.
float RandomUnit()
{
    // A draw of 2147483648 times 2/4294967296 is 1, which less 1 gives 0, the middle of the range.
    return static_cast<float>(Ostrel::GetRandomGenerator().Next() * (2.0 / 4294967296.0) - 1.0);
}

} // namespace

void CKXRain::StartFlash(float duration) noexcept
{
    // A negative length becomes 0, which ends the flash at once, since 0 is not below 0.
    m_flashDuration = duration > 0.0f ? duration : 0.0f;
    m_flashElapsed = 0.0f;
}

float CKXRain::GetFlashValue() const noexcept
{
    return m_flashElapsed < m_flashDuration ? 1.0f : 0.0f;
}

void CKXRain::Update(float dt)
{
    if (m_flashElapsed < m_flashDuration) {
        m_flashElapsed += dt;
    }
    if (m_renderOffset == nullptr) {
        return;
    }
    // With a duration of 2 the shake stops at 1 while the white cover stays until 2. Without a
    // flash this is 0 < 0, so the offset is cleared on each update.
    if (m_flashElapsed < m_flashDuration * 0.5f) {
        m_renderOffset->x = RandomUnit() * kShakePixels;
        m_renderOffset->y = RandomUnit() * kShakePixels;
    } else {
        m_renderOffset->x = 0.0f;
        m_renderOffset->y = 0.0f;
    }
}

void CKXRain::DrawFlash(Ostrel::Graphics::CGraphics& graphics) const
{
    if (GetFlashValue() == 0.0f) {
        return;
    }
    const Ostrel::Graphics::SRectF view = graphics.GetViewRect();
    Ostrel::Graphics::CSprite solid(graphics);
    Ostrel::Graphics::CSpriteBatch batch(graphics, false);
    // A sprite without texture is one unit square: its scale is the quad's size.
    batch.AddSprite(&solid, view.left, view.top, view.right - view.left, view.bottom - view.top,
                    Ostrel::CColor(kFlashColour));
    batch.Flush(false);
}

void CKXRain::Serialize(Ostrel::CArchive& archive)
{
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    if (archive.IsReading()) {
        if (chunk.GetStart() < 0) {
            Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
        }
        // Moving to the chunk's end lets the next record be read from its own start.
        archive.GetStream().Seek(static_cast<int>(chunk.GetEnd()), Ostrel::SEEK_ORIGIN_BEGIN);
    }
}
