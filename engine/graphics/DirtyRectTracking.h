#pragma once

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/BufferedSprites.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/TextureManager.h"

// Dirty-rectangle tracking: while it is on, the renderer records each frame's quads instead of
// drawing them, in the current frame's container, to be compared with an earlier frame's.
namespace Ostrel::Graphics {

class CDirtyRectTracking {
public:
    // With `keepsRequests` the render-state requests go to the render-state cache as they do without
    // tracking, and each quad records the requests in force (a back end that replays the quads
    // through the cache); otherwise they become the tracker's blend state.
    void Enable(bool keepsRequests = false);
    void Disable() noexcept;
    bool IsOn() const noexcept { return m_containers[0] != nullptr; }
    bool KeepsRequests() const noexcept { return m_keepsRequests; }
    // Forgets the quads recorded so far (a new mode or device draws everything anew).
    void Clear() noexcept;
    // The emptied previous container becomes the next frame's. With the three-frame rotation (a
    // flip chain, where the back buffer holds the frame before last) the next frame is compared
    // with the spare; otherwise with this frame.
    void Rotate(bool threeFrames) noexcept;

    // The current frame's container, or null.
    const ref_ptr<CBufferedSpritesContainer>& GetCurrent() const noexcept { return m_containers[0]; }
    // The container the current frame is compared with, or null.
    const ref_ptr<CBufferedSpritesContainer>& GetPrevious() const noexcept { return m_containers[1]; }

    // The blend state the next quads are recorded with.
    SQuadBlendState& GetBlendState() noexcept { return m_blend; }
    const SQuadBlendState& GetBlendState() const noexcept { return m_blend; }

    // Reads a run of sprite quads back from the vertex buffer and records them with the texture and
    // blend state. A buffer of another stride and quads outside it are not read.
    void RecordQuads(CVertexBuffer* vertexBuffer, int firstQuad, int quadCount, CTexture* texture,
                     const SQuadBlendState& blend);
    // With the tracker's own blend state.
    void RecordQuads(CVertexBuffer* vertexBuffer, int firstQuad, int quadCount, CTexture* texture)
    {
        RecordQuads(vertexBuffer, firstQuad, quadCount, texture, m_blend);
    }

private:
    // Current, previous and spare frame.
    ref_ptr<CBufferedSpritesContainer> m_containers[3];
    SQuadBlendState m_blend;
    bool m_keepsRequests = false;
};

} // namespace Ostrel::Graphics
