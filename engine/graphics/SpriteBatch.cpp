/*
 * Collects sprites as items in the graphics' sprite queue and, on a flush, turns them into quads
 * drawn in runs of equal texture and run bits. A push copies the sprite's default item into a
 * slot, changes some fields and commits it; a composite is replaced by what its own DrawItem adds.
 * Flush prepares the items, splits them into runs and then draws these or, while tracking, records
 * their quads. The queue belongs to the graphics and also carries the vertex write position from
 * one flush to the next.
 */
#include "engine/graphics/SpriteBatch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

namespace {

uint64_t TextureSerial(const CSpriteDrawItem& item) noexcept
{
    return item.texture ? item.texture->GetSerial() : 0;
}

// What a sorted flush orders an item by: its texture's serial, its run bits, then its queue position;
// and the texture the runs are split by.
struct SSortKey {
    uint64_t serial = 0;
    const CTexture* texture = nullptr;
    uint32_t runFlags = 0;
    int32_t index = 0;
    // Scratch: the item's group while the keys are sorted by groups.
    uint32_t group = 0;
};

// The index settles ties, so no two keys of a flush compare equal and std::sort, which isn't
// stable, still gives one fixed result.
bool KeyBefore(const SSortKey& left, const SSortKey& right) noexcept
{
    if (left.serial != right.serial) {
        return left.serial < right.serial;
    }
    if (left.runFlags != right.runFlags) {
        return left.runFlags < right.runFlags;
    }
    return left.index < right.index;
}

// The keys in their sorted order, in keys or in spare. A flush mostly draws a few textures and
// blend states: the keys are then grouped by serial and run bits in one pass and laid out group
// after group, each group in queue order, which is the order a full sort gives.
const SSortKey* SortKeys(SSortKey* keys, SSortKey* spare, int count)
{
    constexpr uint32_t kMostGroups = 16;
    struct SGroup {
        uint64_t serial;
        uint32_t runFlags;
        int32_t start;
    };
    SGroup groups[kMostGroups];
    uint32_t groupCount = 0;
    uint32_t last = 0;
    bool inOrder = true;
    for (int index = 0; index < count; ++index) {
        SSortKey& key = keys[index];
        if (groupCount == 0 || groups[last].serial != key.serial || groups[last].runFlags != key.runFlags) {
            last = 0;
            while (last < groupCount && (groups[last].serial != key.serial || groups[last].runFlags != key.runFlags)) {
                ++last;
            }
            if (last == groupCount) {
                // A seventeenth distinct group gives up on grouping and sorts the keys in place.
                // The group numbers written so far don't matter, since KeyBefore doesn't read
                // them.
                if (groupCount == kMostGroups) {
                    std::sort(keys, keys + count, KeyBefore);
                    return keys;
                }
                groups[groupCount++] = {key.serial, key.runFlags, 0};
            }
            // Tested only when the group changes: within a group the index rises by itself.
            // Serials 5, 5, 3 clear the flag at the third key; 3, 5, 5 leave it set, and the keys
            // are returned without a copy.
            inOrder = inOrder && (index == 0 || !KeyBefore(key, keys[index - 1]));
        }
        key.group = last;
        ++groups[last].start;
    }
    if (inOrder) {
        return keys;
    }
    // The groups in key order (insertion sort: there are few), then where each one starts.
    uint32_t rank[kMostGroups];
    for (uint32_t group = 0; group < groupCount; ++group) {
        // The first places of rank already hold the earlier groups in order; those that belong
        // behind this one move up a place. Two groups never share both serial and run bits, so
        // there are no ties.
        uint32_t place = group;
        while (place > 0) {
            const SGroup& before = groups[rank[place - 1]];
            const SGroup& current = groups[group];
            if (before.serial < current.serial ||
                (before.serial == current.serial && before.runFlags < current.runFlags)) {
                break;
            }
            rank[place] = rank[place - 1];
            --place;
        }
        rank[place] = group;
    }
    // Until here start held the number of keys in the group. Counts now become offsets: groups of
    // 3, 2 and 4 keys in ranked order start at 0, 3 and 5.
    int32_t next = 0;
    for (uint32_t place = 0; place < groupCount; ++place) {
        const int32_t size = groups[rank[place]].start;
        groups[rank[place]].start = next;
        next += size;
    }
    for (int index = 0; index < count; ++index) {
        // A group's start moves on with every key placed, so keys of one group keep their queue
        // order. The spare array must have room for count keys.
        spare[groups[keys[index].group].start++] = keys[index];
    }
    return spare;
}

} // namespace

CSpriteBatch::~CSpriteBatch()
{
    if (m_graphics.GetQueuedSpriteCount() == 0) {
        return;
    }
    // A destructor is noexcept by default, so a CException from the flush is logged here; letting
    // it out would end the program.
    try {
        Flush(m_sort);
    } catch (const CException& exception) {
        LogError("%s", exception.What());
    }
}

// Applied at the flush, not at the push, so a change also moves items already queued. Items that
// need different offsets need a flush in between.
void CSpriteBatch::SetOffset(float x, float y) noexcept
{
    m_offsetX = x;
    m_offsetY = y;
}

void CSpriteBatch::SetClipRect(float x, float y, float width, float height) noexcept
{
    m_clipRect[0] = x;
    m_clipRect[1] = y;
    m_clipRect[2] = width;
    m_clipRect[3] = height;
}

CSpriteDrawItem& CSpriteBatch::ReserveItem()
{
    CSpriteQueue& queue = m_graphics.GetSpriteQueue();
    if (queue.GetCapacity() == 0) {
        throw CException("CSpriteBatch::ReserveItem : the sprite queue has not been created");
    }
    if (queue.IsFull()) {
        Flush(m_sort);
        // The flush moves the write position on, so the reset has to follow it. At 0 the next
        // submission locks the vertex buffer with discard.
        queue.SetQuadVerticesWritten(0);
    }
    return queue.Append();
}

CSpriteDrawItem& CSpriteBatch::NextSlot()
{
    CSpriteQueue& queue = m_graphics.GetSpriteQueue();
    if (queue.IsFull() || queue.GetCapacity() == 0) [[unlikely]] {
        return ReserveItem();
    }
    return queue.Append();
}

namespace {

// What a push without a sprite starts from.
const CSpriteDrawItem& EmptyItem() noexcept
{
    static const CSpriteDrawItem empty;
    return empty;
}

} // namespace

// The slot may hold what an earlier item left, so it is refilled from a default item. The caller
// changes what it needs and then commits; until then the item may lack a blend mode, and a
// composite is not yet expanded.
CSpriteDrawItem& CSpriteBatch::Push(ISprite* sprite)
{
    CSpriteDrawItem& item = NextSlot();
    if (sprite == nullptr) {
        item = EmptyItem();
    } else if (sprite->ResolvesEveryTexture()) {
        item.CopyAllButTexture(sprite->GetPushedItem());
    } else {
        item = sprite->GetPushedItem();
    }
    return item;
}

// Runs after the fields are set, since a push may have replaced the flags. The default blend is
// filled in before the expansion, so that a composite's DrawItem sees it too.
void CSpriteBatch::CommitLast(CSpriteDrawItem& item)
{
    if ((item.flags & kSpriteBlendMask) == 0) {
        item.flags |= SpriteBlendAlpha;
    }
    if (item.IsComposite()) [[unlikely]] {
        ExpandLast(item);
    }
}

// The composite leaves the queue first, so its parts take its place. DrawItem works on a copy
// because the parts it pushes can reuse the slot that item refers to. Parts added through the Add
// methods are committed in turn, so a composite inside a composite is expanded as well.
void CSpriteBatch::ExpandLast(CSpriteDrawItem& item)
{
    m_graphics.GetSpriteQueue().DropLast();
    const CSpriteDrawItem composite = item;
    composite.sprite->DrawItem(*this, composite);
}

// Finishes an item that the caller filled in itself after Push. It acts on whatever is last in the
// queue, so it has to come before the next push.
void CSpriteBatch::CommitItem()
{
    CSpriteQueue& queue = m_graphics.GetSpriteQueue();
    if (queue.GetCount() == 0) {
        return;
    }
    CommitLast(queue.GetItem(queue.GetCount() - 1));
}

void CSpriteBatch::Flush(bool sort)
{
    const int count = m_graphics.GetQueuedSpriteCount();
    if (count == 0) {
        return;
    }
    const bool sorting = sort && count >= 2 && !m_graphics.IsSoftware();
    if (!sorting && !m_graphics.IsTracking()) {
        FlushInOrder(count);
        m_graphics.GetSpriteQueue().Clear();
        return;
    }
    // Preparation comes first so that the runs are split by the flags as PrepareRenderState leaves
    // them. A tracking flush takes this path even unsorted, as RecordRuns walks the order array
    // and the runs.
    PrepareItems(count);
    const int runCount = SortAndSplitRuns(count, sort);
    if (m_graphics.IsTracking()) {
        RecordRuns(runCount);
    } else {
        DrawRuns(runCount);
    }
    m_graphics.GetSpriteQueue().Clear();
}

// Must run once per item: the offset is added to the translation, so a second pass would shift the
// item twice. An offset of 10 turns a translationX of 5 into 15. The clip rectangle is copied only
// while m_clip is set.
void CSpriteBatch::PrepareItem(CSpriteDrawItem& item, bool offset, float globalAlpha) const
{
    item.clip = 0;
    item.PrepareRenderState(globalAlpha);
    item.reserved = 0;
    if (offset) {
        item.translationX += m_offsetX;
        item.translationY += m_offsetY;
    }
    if (m_clip) {
        item.clip = 1;
        std::copy(std::begin(m_clipRect), std::end(m_clipRect), item.clipRect);
    }
}

void CSpriteBatch::PrepareItems(int count)
{
    CSpriteQueue& queue = m_graphics.GetSpriteQueue();
    const bool offset = m_offsetX != 0.0f || m_offsetY != 0.0f;
    const float globalAlpha = m_graphics.GetGlobalAlpha();
    int32_t* order = queue.GetOrder();
    for (int index = 0; index < count; ++index) {
        PrepareItem(queue.GetItem(index), offset, globalAlpha);
        order[index] = index;
    }
}

// Without sorting the runs follow the queue: one pass prepares each item, extends or starts its
// run and writes its quad, and the quads go into the vertex buffer in one copy.
void CSpriteBatch::FlushInOrder(int count)
{
    CGraphics& graphics = m_graphics;
    CSpriteQueue& queue = graphics.GetSpriteQueue();
    CSpriteDrawItem* items = queue.GetItems();
    SSpriteRun* runs = queue.GetRuns();
    SSpriteVertex* staging = queue.GetQuadStaging();
    CVertexBuffer* vertexBuffer = queue.GetQuadVertexBuffer();
    // The quads go straight into the vertex buffer's own memory where it has some and every item
    // fits behind the quads already written; else through the staging array.
    SSpriteVertex* target = staging;
    const int written = queue.GetQuadVerticesWritten();
    // Room is tested for every item, though some may emit no quad. If it suffices, the check in
    // SubmitRuns can't wrap to 0 later, and its lock covers the same offset the quads were written
    // at.
    if (staging != nullptr && vertexBuffer != nullptr && written >= 0 &&
        written + count * kVerticesPerQuad <= queue.GetQuadVertexCapacity()) {
        const int vertexBytes = static_cast<int>(sizeof(SSpriteVertex));
        if (void* ahead = vertexBuffer->GetWriteAhead(written * vertexBytes, count * kVerticesPerQuad * vertexBytes)) {
            target = static_cast<SSpriteVertex*>(ahead);
        }
    }
    const bool offset = m_offsetX != 0.0f || m_offsetY != 0.0f;
    const float globalAlpha = graphics.GetGlobalAlpha();
    const SSpriteQuadState quadState(graphics);
    int runCount = 0;
    int newVertices = 0;
    const CTexture* runTexture = nullptr;
    uint32_t runFlags = 0;
    for (int index = 0; index < count; ++index) {
        CSpriteDrawItem& item = items[index];
        PrepareItem(item, offset, globalAlpha);
        const uint32_t flags = item.flags & kSpriteRunMask;
        // The runCount test is needed: a leading item with no texture and no run bits would match
        // the starting values and leave no run to count in.
        if (runCount == 0 || item.texture.get() != runTexture || flags != runFlags) {
            runs[runCount++] = {0, 0};
            runTexture = item.texture.get();
            runFlags = flags;
        }
        SSpriteRun& run = runs[runCount - 1];
        ++run.items;
        if (staging == nullptr || vertexBuffer == nullptr) {
            continue;
        }
        // The write place moves on only for an emitted quad, so the quads stay packed. The item
        // still counts in run.items, which SubmitRuns needs to find the first item of the next
        // run.
        if (item.sprite != nullptr && item.sprite->EmitQuad(quadState, item, target + newVertices)) {
            newVertices += kVerticesPerQuad;
            ++run.drawnQuads;
        }
    }
    if (staging == nullptr || vertexBuffer == nullptr) {
        throw CException("CSpriteBatch::Flush : the quad vertex buffer has not been created");
    }
    SubmitRuns(runCount, newVertices, target,
               [items](int position) -> const CSpriteDrawItem& { return items[position]; });
}

int CSpriteBatch::SortAndSplitRuns(int count, bool sort)
{
    CGraphics& graphics = m_graphics;
    CSpriteQueue& queue = graphics.GetSpriteQueue();
    const CSpriteDrawItem* items = queue.GetItems();
    int32_t* order = queue.GetOrder();
    SSpriteRun* runs = queue.GetRuns();
    // Sorting by a serial, stably, keeps the draw order the same from run to run: the order is the
    // texture's serial, then the run bits, then the queue position. The keys are gathered once,
    // beside each other, so that neither the ordering nor the split into runs reads the items again.
    thread_local std::vector<SSortKey> keys;
    thread_local std::vector<SSortKey> sorted;
    // The arrays grow to the largest flush seen on this thread and are reused. Entries past the
    // first count hold leftovers from earlier flushes, so the loops below stay within count.
    if (keys.size() < static_cast<size_t>(count)) {
        keys.resize(static_cast<size_t>(count));
        sorted.resize(static_cast<size_t>(count));
    }
    // Decided again here because a tracking flush arrives unsorted as well. The serial is then
    // left at 0 and the keys stay in queue order.
    const bool sorting = sort && count >= 2 && !graphics.IsSoftware();
    for (int index = 0; index < count; ++index) {
        const CSpriteDrawItem& item = items[index];
        keys[static_cast<size_t>(index)] = {sorting ? TextureSerial(item) : 0, item.texture.get(),
                                            item.flags & kSpriteRunMask, index, 0};
    }
    const SSortKey* drawn = sorting ? SortKeys(keys.data(), sorted.data(), count) : keys.data();
    for (int position = 0; position < count; ++position) {
        order[position] = drawn[position].index;
    }
    int runCount = 0;
    for (int position = 0; position < count; ++position) {
        const SSortKey& key = drawn[position];
        // Textures A, A, B with equal run bits give runs of 2 and 1. Unsorted A, B, A gives three
        // runs, as only neighbours are joined.
        if (position == 0 || key.texture != drawn[position - 1].texture ||
            key.runFlags != drawn[position - 1].runFlags) {
            runs[runCount++] = {0, 0};
        }
        ++runs[runCount - 1].items;
    }
    return runCount;
}

// Emits the quads in drawing order into the staging array, then submits them. The position runs on
// across the runs, because a run stores how many items it has and not where it begins.
void CSpriteBatch::DrawRuns(int runCount)
{
    CGraphics& graphics = m_graphics;
    CSpriteQueue& queue = graphics.GetSpriteQueue();
    const CSpriteDrawItem* items = queue.GetItems();
    const int32_t* order = queue.GetOrder();
    SSpriteRun* runs = queue.GetRuns();
    SSpriteVertex* staging = queue.GetQuadStaging();
    if (staging == nullptr || queue.GetQuadVertexBuffer() == nullptr) {
        throw CException("CSpriteBatch::Flush : the quad vertex buffer has not been created");
    }

    const SSpriteQuadState quadState(graphics);
    int newVertices = 0;
    int position = 0;
    for (int run = 0; run < runCount; ++run) {
        SSpriteRun& record = runs[run];
        for (int item = 0; item < record.items; ++item, ++position) {
            const CSpriteDrawItem& drawn = items[order[position]];
            if (drawn.sprite != nullptr && drawn.sprite->EmitQuad(quadState, drawn, staging + newVertices)) {
                newVertices += kVerticesPerQuad;
                ++record.drawnQuads;
            }
        }
    }
    SubmitRuns(runCount, newVertices, staging,
               [items, order](int position) -> const CSpriteDrawItem& { return items[order[position]]; });
}

// Shared by both drawing paths. The quads must be packed in run order, and itemAt maps a drawing
// position to its item: directly for an unsorted flush, through the order array for DrawRuns.
template <typename ItemAt>
void CSpriteBatch::SubmitRuns(int runCount, int newVertices, const SSpriteVertex* quads, ItemAt itemAt)
{
    if (newVertices == 0) {
        return;
    }
    CGraphics& graphics = m_graphics;
    CSpriteQueue& queue = graphics.GetSpriteQueue();
    const SSpriteRun* runs = queue.GetRuns();
    CVertexBuffer* vertexBuffer = queue.GetQuadVertexBuffer();
    int written = queue.GetQuadVerticesWritten();
    // Quads are appended behind earlier ones until they no longer fit. With capacity 1000, 900
    // written and 200 new vertices, writing restarts at 0 and the lock discards the old contents;
    // a lock further on asks to keep them.
    if (written < 0 || written + newVertices > queue.GetQuadVertexCapacity()) {
        written = 0;
    }
    const int vertexBytes = static_cast<int>(sizeof(SSpriteVertex));
    void* locked = vertexBuffer->Lock(written * vertexBytes, newVertices * vertexBytes, written == 0);
    if (locked == nullptr) {
        return;
    }
    // Quads written ahead into the buffer are already where the lock points.
    if (locked != quads) {
        std::memmove(locked, quads, static_cast<size_t>(newVertices) * sizeof(SSpriteVertex));
    }
    vertexBuffer->Unlock();

    int firstQuad = written / kVerticesPerQuad;
    int position = 0;
    for (int run = 0; run < runCount; ++run) {
        const SSpriteRun& record = runs[run];
        const CSpriteDrawItem& first = itemAt(position);
        // Moves on before the skip below, or the next run would take its texture and flags from
        // the wrong item.
        position += record.items;
        if (record.drawnQuads == 0) {
            continue;
        }
        const uint32_t runFlags = first.flags & kSpriteRunMask;
        graphics.SetTextures(0, first.texture.get());
        graphics.ApplySpriteBlendFlags(runFlags);
        graphics.DrawPrimitives(PrimitiveQuadList, vertexBuffer, firstQuad, record.drawnQuads, nullptr);
        // The linear filter is undone after its run, so that later draws start from the default
        // filter.
        if ((runFlags & SpriteLinearFilter) != 0) {
            graphics.SetDefaultTextureFilter();
        }
        firstQuad += record.drawnQuads;
    }
    queue.SetQuadVerticesWritten(written + newVertices);
}

// The tracking counterpart of DrawRuns: nothing is drawn, and each emitted quad is added to the
// container as one record with its texture and blend state.
void CSpriteBatch::RecordRuns(int runCount)
{
    CGraphics& graphics = m_graphics;
    CSpriteQueue& queue = graphics.GetSpriteQueue();
    const CSpriteDrawItem* items = queue.GetItems();
    const int32_t* order = queue.GetOrder();
    const ref_ptr<CBufferedSpritesContainer> container = graphics.GetBufferedSpritesContainer();
    CSpriteRenderingContextWithHashValue record;
    // The blend changes between the quads leave the state of the quads as it is.
    const SSpriteQuadState quadState(graphics);
    int position = 0;
    for (int run = 0; run < runCount; ++run) {
        const int runItems = queue.GetRuns()[run].items;
        const ref_ptr<CTexture> runTexture = items[order[position]].texture;
        // A tracker that keeps the cache's requests records them as the drawn run would have them,
        // after its texture's bind.
        if (graphics.GetDirtyRectTrackingKeepsRequests()) {
            graphics.SetTextures(0, runTexture.get());
        }
        for (int item = 0; item < runItems; ++item, ++position) {
            const CSpriteDrawItem& drawn = items[order[position]];
            if (drawn.sprite == nullptr || !drawn.sprite->EmitQuad(quadState, drawn, record.vertices)) {
                continue;
            }
            // The flags have to be applied before GetTrackingBlendState is read, so that the
            // record describes this item. They are applied per item here, not once per run as in
            // SubmitRuns.
            graphics.ApplySpriteBlendFlags(drawn.flags);
            record.texture = runTexture;
            record.blend = graphics.GetTrackingBlendState();
            container->AddRecord(record);
            if ((drawn.flags & SpriteLinearFilter) != 0) {
                graphics.SetDefaultTextureFilter();
            }
        }
    }
}

// The fields a push sets on the sprite's default item; the item keeps the default's other fields.
struct CSpriteBatch::SPushedFields {
    // One bit for each group of fields that PushItem may overwrite. The position has none, since a
    // push always sets it.
    enum : uint32_t { Scale = 0x1, Colour = 0x2, Flags = 0x4, Centred = 0x8, Source = 0x10, Corners = 0x20 };

    uint32_t set = 0;
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    CColor color = CColor();
    uint32_t flags = 0;
    uint8_t centred = 0;
    // Source offset and size.
    float sourceX = 0.0f;
    float sourceY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Top-left, top-right, bottom-left, bottom-right.
    CColor corners[4] = {};
};

// Groups without a bit keep the sprite's default. Flags replace the default's flags outright, so a
// push with flags 0 loses the sprite's own blend bits and CommitLast supplies alpha. Corners are
// written after the colour, so they have the last word if both bits are set.
void CSpriteBatch::PushItem(ISprite* sprite, const SPushedFields& fields)
{
    CSpriteDrawItem& item = Push(sprite);
    item.x = fields.x;
    item.y = fields.y;
    if ((fields.set & SPushedFields::Scale) != 0) {
        item.scaleX = fields.scaleX;
        item.scaleY = fields.scaleY;
    }
    if ((fields.set & SPushedFields::Source) != 0) {
        item.sourceX = fields.sourceX;
        item.sourceY = fields.sourceY;
        item.width = fields.width;
        item.height = fields.height;
    }
    if ((fields.set & SPushedFields::Centred) != 0) {
        item.centred = fields.centred;
    }
    if ((fields.set & SPushedFields::Colour) != 0) {
        item.SetColor(fields.color);
    }
    if ((fields.set & SPushedFields::Corners) != 0) {
        for (int corner = 0; corner < 4; ++corner) {
            item.colors[corner] = fields.corners[corner];
        }
    }
    if ((fields.set & SPushedFields::Flags) != 0) {
        item.flags = fields.flags;
    }
    // Comes last, and the item must not be touched afterwards: a composite has left the queue by
    // then.
    CommitLast(item);
}

namespace {

constexpr float Float(int value) noexcept
{
    return static_cast<float>(value);
}

} // namespace

void CSpriteBatch::AddSprite(ISprite* sprite, int x, int y, int scaleX, int scaleY, CColor color)
{
    // The casts also pick the overload: with float arguments the call reaches the version that
    // pushes, while passing the ints on would call this method again.
    AddSprite(sprite, Float(x), Float(y), Float(scaleX), Float(scaleY), color);
}

void CSpriteBatch::AddSprite(ISprite* sprite, int x, int y, float scaleX, float scaleY, CColor color)
{
    AddSprite(sprite, Float(x), Float(y), scaleX, scaleY, color);
}

void CSpriteBatch::AddSprite(ISprite* sprite, float x, float y, float scaleX, float scaleY, CColor color)
{
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Colour, .x = x, .y = y, .scaleX = scaleX,
                      .scaleY = scaleY, .color = color});
}

void CSpriteBatch::AddSpriteCornerColours(ISprite* sprite, int x, int y, int width, int height, CColor topLeft,
                                          CColor topRight, CColor bottomLeft, CColor bottomRight)
{
    // Width and height are stored as the scale, 64 by 32 giving scaleX 64 and scaleY 32; the
    // source size stays the sprite's own.
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Corners, .x = Float(x), .y = Float(y),
                      .scaleX = Float(width), .scaleY = Float(height),
                      .corners = {topLeft, topRight, bottomLeft, bottomRight}});
}

void CSpriteBatch::AddSpriteWithFlags(ISprite* sprite, int x, int y, float scaleX, float scaleY, CColor color,
                                      uint32_t flags)
{
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Colour | SPushedFields::Flags, .x = Float(x),
                      .y = Float(y), .scaleX = scaleX, .scaleY = scaleY, .color = color, .flags = flags});
}

void CSpriteBatch::AddSpriteAt(ISprite* sprite, Geometry::CPoint point, CColor color)
{
    PushItem(sprite, {.set = SPushedFields::Colour, .x = Float(point.x), .y = Float(point.y), .color = color});
}

void CSpriteBatch::AddSpriteAtWithFlags(ISprite* sprite, Geometry::CPoint point, CColor color, uint32_t flags)
{
    // Centred is set with the value 0, which overrides a sprite whose default item is centred.
    PushItem(sprite, {.set = SPushedFields::Colour | SPushedFields::Flags | SPushedFields::Centred,
                      .x = Float(point.x), .y = Float(point.y), .color = color, .flags = flags, .centred = 0});
}

void CSpriteBatch::AddSpriteScaled(ISprite* sprite, Geometry::CPoint point, float scaleX, float scaleY,
                                   uint32_t flags)
{
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Flags, .x = Float(point.x), .y = Float(point.y),
                      .scaleX = scaleX, .scaleY = scaleY, .flags = flags});
}

void CSpriteBatch::AddSpriteScaled(ISprite* sprite, Geometry::CVector2 point, float scaleX, float scaleY,
                                   CColor color)
{
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Colour, .x = point.x, .y = point.y,
                      .scaleX = scaleX, .scaleY = scaleY, .color = color});
}

void CSpriteBatch::AddSpriteScaled(ISprite* sprite, Geometry::CVector2 point, float scaleX, float scaleY,
                                   CColor color, uint32_t flags)
{
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Colour | SPushedFields::Flags, .x = point.x,
                      .y = point.y, .scaleX = scaleX, .scaleY = scaleY, .color = color, .flags = flags});
}

void CSpriteBatch::AddSpriteCentredFilter(ISprite* sprite, Geometry::CVector2 point)
{
    // The linear filter bit replaces the default's flags, so the sprite's own blend bits don't
    // survive.
    PushItem(sprite, {.set = SPushedFields::Flags | SPushedFields::Centred, .x = point.x, .y = point.y,
                      .flags = SpriteLinearFilter, .centred = 1});
}

void CSpriteBatch::AddSpriteSized(ISprite* sprite, int x, int y, int width, int height, uint32_t flags)
{
    // The source bit writes all four source fields, so sourceX and sourceY, not given here, become
    // 0.
    PushItem(sprite, {.set = SPushedFields::Source | SPushedFields::Flags, .x = Float(x), .y = Float(y),
                      .flags = flags, .width = Float(width), .height = Float(height)});
}

void CSpriteBatch::AddSpriteOffsetX(ISprite* sprite, int x, int sourceX, int width, int height)
{
    // No y is given, so the item gets y 0 and sourceY 0.
    PushItem(sprite, {.set = SPushedFields::Source, .x = Float(x), .sourceX = Float(sourceX), .width = Float(width),
                      .height = Float(height)});
}

void CSpriteBatch::AddSpriteScaledSized(ISprite* sprite, float x, float scaleX, float scaleY, int sourceX,
                                        int width, int height)
{
    PushItem(sprite, {.set = SPushedFields::Scale | SPushedFields::Source, .x = x, .scaleX = scaleX,
                      .scaleY = scaleY, .sourceX = Float(sourceX), .width = Float(width), .height = Float(height)});
}

void CSpriteBatch::AddSpriteRect(ISprite* sprite, int width, int height, CColor color)
{
    PushItem(sprite, {.set = SPushedFields::Colour | SPushedFields::Source, .color = color, .width = Float(width),
                      .height = Float(height)});
}

void CSpriteBatch::AddSpriteTransformed(ISprite* sprite, Geometry::CVector2 position, float angle, float scaleX,
                                        float scaleY, Geometry::CVector2 pivot, float sourceX, float sourceY,
                                        float width, float height, CColor color, uint32_t flags)
{
    // A null sprite starts from the empty item, as in Push. SetTransformed takes the place of the
    // field-by-field copy in PushItem, but CommitLast is still needed for the default blend and
    // for composites.
    CSpriteDrawItem& item = NextSlot();
    CSpriteDrawItem::SetTransformed(sprite != nullptr ? sprite->GetPushedItem() : EmptyItem(), item, position, angle,
                                    scaleX, scaleY, pivot, sourceX, sourceY, width, height, color, flags);
    CommitLast(item);
}

} // namespace Ostrel::Graphics
