#pragma once

#include <cstdint>

#include "engine/graphics/SpriteDrawItem.h"
#include "engine/reflection/Color.h"
#include "engine/reflection/Geometry.h"

namespace Ostrel::Graphics {

class CGraphics;

// A drawing routine's handle on the graphics' sprite queue. Pushes copy a sprite's default item into
// the queue and set some of its fields; the flush draws one call per run of equal texture and blend
// state. The queue is shared: destroying a batch flushes what every batch on the graphics queued.
class CSpriteBatch {
public:
    CSpriteBatch(CGraphics& graphics, bool sort) noexcept : m_graphics(graphics), m_sort(sort) {}
    CSpriteBatch(const CSpriteBatch&) = delete;
    CSpriteBatch& operator=(const CSpriteBatch&) = delete;
    ~CSpriteBatch();

    CGraphics& GetGraphics() const noexcept { return m_graphics; }
    void SetOffset(float x, float y) noexcept;
    float GetOffsetX() const noexcept { return m_offsetX; }
    float GetOffsetY() const noexcept { return m_offsetY; }
    // Clips every item of the next flush to x, y, width, height.
    void SetClipRect(float x, float y, float width, float height) noexcept;
    void SetClip(bool clip) noexcept { m_clip = clip; }
    // Whether flushes that the batch starts itself (a full queue, its destruction) sort the items.
    bool IsSorting() const noexcept { return m_sort; }
    void SetSort(bool sort) noexcept { m_sort = sort; }

    // The next queue slot, after a flush when the queue (with the quads already in the vertex
    // buffer) is full. Expansions fill it and skip CommitItem.
    CSpriteDrawItem& ReserveItem();
    // Finishes the item last pushed: default blending, and expansion of a composite item.
    void CommitItem();
    void Flush(bool sort);

    void AddSprite(ISprite* sprite, int x, int y, int scaleX, int scaleY, CColor color);
    void AddSprite(ISprite* sprite, int x, int y, float scaleX, float scaleY, CColor color);
    void AddSprite(ISprite* sprite, float x, float y, float scaleX, float scaleY, CColor color);
    void AddSpriteWithFlags(ISprite* sprite, int x, int y, float scaleX, float scaleY, CColor color,
                            uint32_t flags);
    void AddSpriteAt(ISprite* sprite, Geometry::CPoint point, CColor color);
    void AddSpriteAtWithFlags(ISprite* sprite, Geometry::CPoint point, CColor color, uint32_t flags);
    void AddSpriteScaled(ISprite* sprite, Geometry::CPoint point, float scaleX, float scaleY, uint32_t flags);
    void AddSpriteScaled(ISprite* sprite, Geometry::CVector2 point, float scaleX, float scaleY, CColor color);
    void AddSpriteScaled(ISprite* sprite, Geometry::CVector2 point, float scaleX, float scaleY, CColor color,
                         uint32_t flags);
    void AddSpriteCentredFilter(ISprite* sprite, Geometry::CVector2 point);
    void AddSpriteSized(ISprite* sprite, int x, int y, int width, int height, uint32_t flags);
    void AddSpriteOffsetX(ISprite* sprite, int x, int sourceX, int width, int height);
    void AddSpriteScaledSized(ISprite* sprite, float x, float scaleX, float scaleY, int sourceX, int width,
                              int height);
    void AddSpriteRect(ISprite* sprite, int width, int height, CColor color);
    // As the one-colour push of a quad stretched to width x height, with a colour per corner.
    void AddSpriteCornerColours(ISprite* sprite, int x, int y, int width, int height, CColor topLeft,
                                CColor topRight, CColor bottomLeft, CColor bottomRight);
    // The sprite's default item placed by its centre (CSpriteDrawItem::SetTransformed).
    void AddSpriteTransformed(ISprite* sprite, Geometry::CVector2 position, float angle, float scaleX, float scaleY,
                              Geometry::CVector2 pivot, float sourceX, float sourceY, float width, float height,
                              CColor color, uint32_t flags);

private:
    struct SPushedFields;

    // Every push runs through these: kept inline so that each push sets only its own fields.
    // ReserveItem, with the checks for a missing or full queue out of the way.
    [[gnu::always_inline]] inline CSpriteDrawItem& NextSlot();
    [[gnu::always_inline]] inline CSpriteDrawItem& Push(ISprite* sprite);
    // CommitItem on the item just pushed.
    [[gnu::always_inline]] inline void CommitLast(CSpriteDrawItem& item);
    // The one body of the pushes above.
    [[gnu::always_inline]] inline void PushItem(ISprite* sprite, const SPushedFields& fields);
    // Gives the slot of a composite item back and pushes its expansion instead.
    void ExpandLast(CSpriteDrawItem& item);
    // Clip, offset and render state of the flush.
    void PrepareItem(CSpriteDrawItem& item, bool offset, float globalAlpha) const;
    void PrepareItems(int count);
    int SortAndSplitRuns(int count, bool sort);
    void FlushInOrder(int count);
    void DrawRuns(int runCount);
    // Puts the quads of the flush into the vertex buffer (a copy unless they were written there
    // ahead) and draws one call per run; itemAt(n) is the item at draw position n.
    template <typename ItemAt>
    void SubmitRuns(int runCount, int newVertices, const SSpriteVertex* quads, ItemAt itemAt);
    void RecordRuns(int runCount);

    CGraphics& m_graphics;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
    // x, y, width, height.
    float m_clipRect[4] = {0.0f, 0.0f, -1.0f, -1.0f};
    bool m_clip = false;
    bool m_sort;
};

} // namespace Ostrel::Graphics
