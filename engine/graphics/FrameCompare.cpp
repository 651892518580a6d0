#include "engine/graphics/FrameCompare.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/FrameCompare_local.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"

namespace Ostrel::Graphics {

namespace FrameCompareDetail {

namespace {

uint32_t LerpColor(uint32_t from, uint32_t to, float t) noexcept
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((from >> shift) & 0xFFu);
        const float b = static_cast<float>((to >> shift) & 0xFFu);
        const float mixed = std::clamp(a + (b - a) * t + 0.5f, 0.0f, 255.0f);
        result |= static_cast<uint32_t>(mixed) << shift;
    }
    return result;
}

SSpriteVertex Lerp(const SSpriteVertex& from, const SSpriteVertex& to, float t) noexcept
{
    SSpriteVertex result;
    result.x = from.x + (to.x - from.x) * t;
    result.y = from.y + (to.y - from.y) * t;
    result.z = from.z + (to.z - from.z) * t;
    result.u = from.u + (to.u - from.u) * t;
    result.v = from.v + (to.v - from.v) * t;
    result.color = LerpColor(from.color, to.color, t);
    return result;
}

// Signed distance inside one side of the rectangle: 0 left, 1 right, 2 top, 3 bottom.
float Inside(const SSpriteVertex& vertex, const SPixelRect& rectangle, int side) noexcept
{
    switch (side) {
    case 0:
        return vertex.x - static_cast<float>(rectangle.left);
    case 1:
        return static_cast<float>(rectangle.right) - vertex.x;
    case 2:
        return vertex.y - static_cast<float>(rectangle.top);
    default:
        return static_cast<float>(rectangle.bottom) - vertex.y;
    }
}

// Keeps the part of a convex polygon inside one side.
void CutPolygon(const std::vector<SSpriteVertex>& polygon, const SPixelRect& rectangle, int side,
                std::vector<SSpriteVertex>& result)
{
    result.clear();
    const size_t count = polygon.size();
    for (size_t index = 0; index < count; ++index) {
        const SSpriteVertex& current = polygon[index];
        const SSpriteVertex& next = polygon[(index + 1) % count];
        const float currentInside = Inside(current, rectangle, side);
        const float nextInside = Inside(next, rectangle, side);
        if (currentInside >= 0.0f) {
            result.push_back(current);
        }
        if ((currentInside >= 0.0f) != (nextInside >= 0.0f)) {
            result.push_back(Lerp(current, next, currentInside / (currentInside - nextInside)));
        }
    }
}

void CutTriangle(const SSpriteVertex& a, const SSpriteVertex& b, const SSpriteVertex& c, const SPixelRect& rectangle,
                 std::vector<SSpriteVertex>& triangles)
{
    std::vector<SSpriteVertex> polygon{a, b, c};
    std::vector<SSpriteVertex> cut;
    for (int side = 0; side < 4 && polygon.size() >= 3; ++side) {
        CutPolygon(polygon, rectangle, side, cut);
        polygon.swap(cut);
    }
    for (size_t index = 1; index + 1 < polygon.size(); ++index) {
        triangles.push_back(polygon[0]);
        triangles.push_back(polygon[index]);
        triangles.push_back(polygon[index + 1]);
    }
}

} // namespace

bool IsPlainRectangle(const CSpriteRenderingContextWithHashValue& record) noexcept
{
    const SSpriteVertex* v = record.vertices;
    return v[0].y == v[1].y && v[0].x == v[3].x && v[1].x == v[2].x && v[2].y == v[3].y &&
           v[0].color == v[1].color && v[0].color == v[2].color && v[0].color == v[3].color;
}

bool CutRectangle(const CSpriteRenderingContextWithHashValue& record, const SPixelRect& rectangle,
                  SSpriteVertex* quad) noexcept
{
    const SSpriteVertex* v = record.vertices;
    const float x0 = v[0].x;
    const float x1 = v[1].x;
    const float y0 = v[0].y;
    const float y1 = v[3].y;
    const float left = std::max(std::min(x0, x1), static_cast<float>(rectangle.left));
    const float right = std::min(std::max(x0, x1), static_cast<float>(rectangle.right));
    const float top = std::max(std::min(y0, y1), static_cast<float>(rectangle.top));
    const float bottom = std::min(std::max(y0, y1), static_cast<float>(rectangle.bottom));
    if (!(left < right && top < bottom)) {
        return false;
    }
    const float corners[4][2] = {{x0 < x1 ? left : right, y0 < y1 ? top : bottom},
                                 {x0 < x1 ? right : left, y0 < y1 ? top : bottom},
                                 {x0 < x1 ? right : left, y0 < y1 ? bottom : top},
                                 {x0 < x1 ? left : right, y0 < y1 ? bottom : top}};
    for (int corner = 0; corner < 4; ++corner) {
        const float s = x1 != x0 ? (corners[corner][0] - x0) / (x1 - x0) : 0.0f;
        const float t = y1 != y0 ? (corners[corner][1] - y0) / (y1 - y0) : 0.0f;
        SSpriteVertex& out = quad[corner];
        out = v[0];
        out.x = corners[corner][0];
        out.y = corners[corner][1];
        const float topU = v[0].u + (v[1].u - v[0].u) * s;
        const float bottomU = v[3].u + (v[2].u - v[3].u) * s;
        const float topV = v[0].v + (v[1].v - v[0].v) * s;
        const float bottomV = v[3].v + (v[2].v - v[3].v) * s;
        out.u = topU + (bottomU - topU) * t;
        out.v = topV + (bottomV - topV) * t;
    }
    return true;
}

void CutTriangles(const CSpriteRenderingContextWithHashValue& record, const SPixelRect& rectangle,
                  std::vector<SSpriteVertex>& triangles)
{
    const SSpriteVertex* v = record.vertices;
    triangles.clear();
    float minX = v[0].x;
    float maxX = v[0].x;
    float minY = v[0].y;
    float maxY = v[0].y;
    for (int corner = 1; corner < kVerticesPerQuad; ++corner) {
        minX = std::min(minX, v[corner].x);
        maxX = std::max(maxX, v[corner].x);
        minY = std::min(minY, v[corner].y);
        maxY = std::max(maxY, v[corner].y);
    }
    if (minX >= static_cast<float>(rectangle.left) && maxX <= static_cast<float>(rectangle.right) &&
        minY >= static_cast<float>(rectangle.top) && maxY <= static_cast<float>(rectangle.bottom)) {
        triangles.assign({v[0], v[1], v[2], v[0], v[2], v[3]});
        return;
    }
    CutTriangle(v[0], v[1], v[2], rectangle, triangles);
    CutTriangle(v[0], v[2], v[3], rectangle, triangles);
}

} // namespace FrameCompareDetail

namespace {

// A sprite without texture whose quad is the item's rectangle in the item's colours.
class CClearSprite final : public ISprite {
public:
    CClearSprite() { m_item.sprite = this; }

    const CSpriteDrawItem& GetDefaultItem() const override { return m_item; }
    bool IsComposite(const CSpriteDrawItem& /*item*/) const override { return false; }
    bool ResolveFrame(CSpriteDrawItem& item) const override
    {
        item.texture.reset();
        return true;
    }
    bool EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const override
    {
        if (item.width <= 0.0f || item.height <= 0.0f) {
            return false;
        }
        const float left = item.x + item.translationX;
        const float top = item.y + item.translationY;
        const float corners[4][2] = {
            {left, top}, {left + item.width, top}, {left + item.width, top + item.height}, {left, top + item.height}};
        // Items list their colours top-left, top-right, bottom-left, bottom-right.
        const int colorOfCorner[4] = {0, 1, 3, 2};
        for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
            uint32_t color = item.colors[colorOfCorner[corner]].value;
            if (!state.nativeColorOrder) {
                color = (color & 0xFF00FF00u) | ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu);
            }
            quad[corner] = SSpriteVertex{corners[corner][0], corners[corner][1], 0.0f, color, 0.0f, 0.0f};
        }
        return true;
    }
    void DrawItem(CSpriteBatch& /*batch*/, const CSpriteDrawItem& /*item*/) override {}

private:
    CSpriteDrawItem m_item;
};

} // namespace

CFrameCompare::CFrameCompare(CGraphics& graphics) : m_graphics(graphics)
{
    m_graphics.EnableDirtyRects();
    m_dirtyRects = new CDirtyRects(graphics);
}

CFrameCompare::~CFrameCompare()
{
    m_graphics.DisableDirtyRects();
}

void CFrameCompare::ClearDirtyMap() noexcept
{
    if (m_graphics.GetBufferedSpritesContainer()) {
        m_dirtyRects->ClearDirtyMap();
    }
}

void CFrameCompare::ClearBufferedSprites() noexcept
{
    m_graphics.ClearBufferedSprites();
}

void CFrameCompare::ResetDirtyRects()
{
    ClearBufferedSprites();
    m_dirtyRects->Resize();
    m_dirtyRects->ClearDirtyMap();
}

void CFrameCompare::FinishFrameDirtyRects()
{
    const ref_ptr<CBufferedSpritesContainer> current = m_graphics.GetBufferedSpritesContainer();
    const ref_ptr<CBufferedSpritesContainer> previous = m_graphics.GetPreviousSpritesContainer();
    if (!current || !previous) {
        return;
    }
    for (const CSpriteRenderingContextWithHashValue& record : previous->GetRecords()) {
        if (!current->Contains(record)) {
            m_dirtyRects->MarkRecord(record);
        }
    }
    for (const CSpriteRenderingContextWithHashValue& record : current->GetRecords()) {
        if (!previous->Contains(record)) {
            m_dirtyRects->MarkRecord(record);
        }
    }
    for (const CSpriteRenderingContextWithHashValue& record : current->GetRecords()) {
        SCellRect cells;
        if (!m_dirtyRects->GetRecordCells(record, cells) || !m_dirtyRects->HasMarkedCell(cells)) {
            continue;
        }
        m_rectangles.clear();
        m_dirtyRects->ExtractRectangles(cells, m_rectangles);
        if (m_rectangles.empty()) {
            continue;
        }
        m_graphics.SetBlendFactors(record.blend.sourceFactor, record.blend.destinationFactor, 0);
        m_graphics.gSwitch(SwitchAlphaBlend, (record.blend.alphaBlend & 0xFFu) != 0);
        m_graphics.SetTextures(0, record.texture.get());
        for (const SPixelRect& rectangle : m_rectangles) {
            DrawClipped(record, rectangle);
        }
    }
    previous->Clear();
    m_graphics.RotateSpriteContainers();
}

void CFrameCompare::FillClearQuad(int& flags)
{
    if (!m_graphics.IsTracking() || (flags & 1) == 0) {
        return;
    }
    CClearSprite sprite;
    {
        CSpriteBatch batch(m_graphics, true);
        const CDisplayMode& mode = m_graphics.GetDisplayMode();
        batch.AddSpriteRect(&sprite, mode.gameWidth, mode.gameHeight, PackFloatColor(m_graphics.GetClearColor()));
        batch.Flush(true);
    }
    flags &= ~1;
}

void CFrameCompare::DrawClipped(const CSpriteRenderingContextWithHashValue& record, const SPixelRect& rectangle)
{
    if (FrameCompareDetail::IsPlainRectangle(record)) {
        SSpriteVertex quad[kVerticesPerQuad];
        if (FrameCompareDetail::CutRectangle(record, rectangle, quad)) {
            DrawVertices(PrimitiveQuadList, quad, kVerticesPerQuad);
        }
        return;
    }
    std::vector<SSpriteVertex> triangles;
    FrameCompareDetail::CutTriangles(record, rectangle, triangles);
    if (!triangles.empty()) {
        DrawVertices(PrimitiveTriangleList, triangles.data(), static_cast<int>(triangles.size()));
    }
}

void CFrameCompare::DrawVertices(int primitiveType, const SSpriteVertex* vertices, int vertexCount)
{
    if (m_graphics.GetQuadVertexBuffer() == nullptr) {
        m_graphics.CreateQuadVertexBuffer();
    }
    CVertexBuffer* buffer = m_graphics.GetQuadVertexBuffer();
    if (buffer == nullptr || vertexCount > m_graphics.GetQuadVertexCapacity()) {
        return;
    }
    void* target = buffer->Lock(0, static_cast<int32_t>(buffer->GetByteSize()), true);
    if (target == nullptr) {
        buffer->Unlock();
        return;
    }
    std::memcpy(target, vertices, static_cast<size_t>(vertexCount) * sizeof(SSpriteVertex));
    buffer->Unlock();
    const int primitives = primitiveType == PrimitiveQuadList ? vertexCount / kVerticesPerQuad : vertexCount / 3;
    m_graphics.DrawPrimitives(primitiveType, buffer, 0, primitives, nullptr);
}

} // namespace Ostrel::Graphics
