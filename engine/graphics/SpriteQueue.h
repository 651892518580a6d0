#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/SpriteDrawItem.h"

// The queue the sprite batches of one renderer share, and the dynamic vertex buffer its quads are
// written into. A flush sorts the queue through its order array and splits it into runs of equal
// texture and blend state.
namespace Ostrel::Graphics {

inline constexpr int kSpriteQueueCapacity = 256;
inline constexpr int kQuadVertexCapacity = kSpriteQueueCapacity * kVerticesPerQuad;

// One run of a flush: the items it takes from the order, and the quads they gave.
struct SSpriteRun {
    int32_t drawnQuads = 0;
    int32_t items = 0;
};

class CSpriteQueue {
public:
    // The item, order and run arrays, empty.
    void Create(int capacity = kSpriteQueueCapacity);
    void Release() noexcept;
    int GetCapacity() const noexcept { return m_capacity; }
    int GetCount() const noexcept { return m_count; }
    // No room for another item beside the quads already written since the buffer was discarded.
    bool IsFull() const noexcept { return m_quadVerticesWritten / kVerticesPerQuad + m_count >= m_capacity; }

    // The next slot; the caller makes room first (IsFull).
    CSpriteDrawItem& Append() noexcept { return m_items[m_count++]; }
    // The last item gives its slot back (an expanded composite item).
    void DropLast() noexcept { --m_count; }
    void Clear() noexcept { m_count = 0; }

    // The item at a queue position (0 to the count - 1).
    CSpriteDrawItem& GetItem(int index) noexcept { return m_items[index]; }
    const CSpriteDrawItem& GetItem(int index) const noexcept { return m_items[index]; }
    CSpriteDrawItem* GetItems() noexcept { return m_items.get(); }
    int32_t* GetOrder() noexcept { return m_order.get(); }
    SSpriteRun* GetRuns() noexcept { return m_runs.get(); }

    // The quad vertex buffer (restored early after a device reset) and a staging array of its size.
    void SetQuadVertexBuffer(ref_ptr<CVertexBuffer> buffer, int vertexCapacity);
    void ReleaseQuadVertexBuffer() noexcept;
    CVertexBuffer* GetQuadVertexBuffer() const noexcept { return m_quadVertexBuffer.get(); }
    SSpriteVertex* GetQuadStaging() noexcept { return m_quadStaging.get(); }
    int GetQuadVertexCapacity() const noexcept { return m_quadVertexCapacity; }
    // Vertices written into the quad vertex buffer since it was last discarded.
    int GetQuadVerticesWritten() const noexcept { return m_quadVerticesWritten; }
    void SetQuadVerticesWritten(int count) noexcept { m_quadVerticesWritten = count; }

private:
    std::unique_ptr<CSpriteDrawItem[]> m_items;
    std::unique_ptr<int32_t[]> m_order;
    std::unique_ptr<SSpriteRun[]> m_runs;
    int m_capacity = 0;
    int m_count = 0;

    ref_ptr<CVertexBuffer> m_quadVertexBuffer;
    std::unique_ptr<SSpriteVertex[]> m_quadStaging;
    int m_quadVertexCapacity = 0;
    int m_quadVerticesWritten = 0;
};

} // namespace Ostrel::Graphics
