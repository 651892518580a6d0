/*
 * Allocates and frees the queue's arrays and, separately, the quad vertex buffer with its staging
 * array. Either pair of calls can run without the other.
 */
#include "engine/graphics/SpriteQueue.h"

#include <utility>

namespace Ostrel::Graphics {

void CSpriteQueue::Create(int capacity)
{
    m_items = std::make_unique<CSpriteDrawItem[]>(static_cast<size_t>(capacity));
    m_order = std::make_unique<int32_t[]>(static_cast<size_t>(capacity));
    // One run per item is the worst case, when no two neighbours share texture and blend state.
    m_runs = std::make_unique<SSpriteRun[]>(static_cast<size_t>(capacity));
    m_capacity = capacity;
    m_count = 0;
}

void CSpriteQueue::Release() noexcept
{
    m_items.reset();
    m_order.reset();
    m_runs.reset();
    m_capacity = 0;
    m_count = 0;
}

void CSpriteQueue::SetQuadVertexBuffer(ref_ptr<CVertexBuffer> buffer, int vertexCapacity)
{
    m_quadVertexBuffer = std::move(buffer);
    if (m_quadVertexBuffer) {
        m_quadVertexBuffer->SetRestoreEarly(true);
    }
    m_quadVertexCapacity = vertexCapacity;
    m_quadStaging = std::make_unique<SSpriteVertex[]>(static_cast<size_t>(vertexCapacity));
    // Nothing is written into the new buffer yet, so IsFull counts from zero again.
    m_quadVerticesWritten = 0;
}

void CSpriteQueue::ReleaseQuadVertexBuffer() noexcept
{
    m_quadStaging.reset();
    m_quadVertexCapacity = 0;
    m_quadVertexBuffer.reset();
}

} // namespace Ostrel::Graphics
