/*
 * Keeps one container of recorded quads per frame role and trades the roles by moving references,
 * so no quads are copied between frames. Enable creates the containers, RecordQuads fills the one
 * in slot 0, and Rotate passes the slots on for the next frame. Slot 0 is also the on/off state:
 * while it is null, RecordQuads returns at once.
 */
#include "engine/graphics/DirtyRectTracking.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Ostrel::Graphics {

// Only empty slots are filled, so a repeated call changes the flag but keeps the containers and
// their quads.
void CDirtyRectTracking::Enable(bool keepsRequests)
{
    m_keepsRequests = keepsRequests;
    for (ref_ptr<CBufferedSpritesContainer>& container : m_containers) {
        if (!container) {
            container = new CBufferedSpritesContainer();
        }
    }
}

void CDirtyRectTracking::Disable() noexcept
{
    for (ref_ptr<CBufferedSpritesContainer>& container : m_containers) {
        container.reset();
    }
    m_keepsRequests = false;
}

void CDirtyRectTracking::Clear() noexcept
{
    for (const ref_ptr<CBufferedSpritesContainer>& container : m_containers) {
        if (container) {
            container->Clear();
        }
    }
}

// Nothing is emptied here, so the previous container must already be empty when it becomes
// current. With three frames, slots A, B, C become B, C, A; otherwise B, A, C, and the spare stays
// untouched.
void CDirtyRectTracking::Rotate(bool threeFrames) noexcept
{
    ref_ptr<CBufferedSpritesContainer>& current = m_containers[0];
    ref_ptr<CBufferedSpritesContainer>& previous = m_containers[1];
    ref_ptr<CBufferedSpritesContainer>& spare = m_containers[2];
    if (threeFrames) {
        ref_ptr<CBufferedSpritesContainer> oldCurrent = std::move(current);
        current = std::move(previous);
        previous = std::move(spare);
        spare = std::move(oldCurrent);
    } else {
        std::swap(current, previous);
    }
}

void CDirtyRectTracking::RecordQuads(CVertexBuffer* vertexBuffer, int firstQuad, int quadCount, CTexture* texture,
                                     const SQuadBlendState& blend)
{
    if (!IsOn() || vertexBuffer == nullptr || vertexBuffer->GetStride() != static_cast<int32_t>(sizeof(SSpriteVertex))) {
        return;
    }
    const int64_t byteSize = vertexBuffer->GetByteSize();
    if (byteSize <= 0 || byteSize > std::numeric_limits<int32_t>::max()) {
        return;
    }
    const int64_t bufferQuads = byteSize / kQuadBytes;
    // The run is cut to the whole quads in the buffer: with 100 quads, a request for 20 from quad
    // 90 records 10.
    const int64_t first = std::clamp<int64_t>(firstQuad, 0, bufferQuads);
    const int64_t count = std::clamp<int64_t>(quadCount, 0, bufferQuads - first);
    // The quads are read back: a discarding lock would hand out undefined contents.
    const auto* vertices =
        static_cast<const SSpriteVertex*>(vertexBuffer->Lock(0, static_cast<int32_t>(byteSize), false));
    if (vertices != nullptr) {
        m_containers[0]->AddQuads(vertices + first * kVerticesPerQuad, static_cast<int>(count), texture, blend);
    }
    vertexBuffer->Unlock();
}

} // namespace Ostrel::Graphics
