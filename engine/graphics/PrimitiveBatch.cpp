/*
 * Turns coloured line segments into one line list by way of a queue of vertex pairs that belongs
 * to the graphics' line batch. AddPoint and ClosePolyline reduce figures to segments, AddSegment
 * queues them, and Flush clips, shifts and recolours them on the way into the vertex buffer. The
 * queue and the figure in progress are shared by the handles on one graphics, whereas the offset
 * and the clip rectangle belong to the handle. These settings are therefore applied by the handle
 * that flushes, not when a segment is queued. CLineBatch::Init has to run before the first
 * segment.
 */
#include "engine/graphics/PrimitiveBatch.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

namespace {

uint32_t SwapRedBlue(uint32_t color) noexcept
{
    // Alpha and green stay in place while the outer colour bytes trade places: 0xFF112233 becomes
    // 0xFF332211.
    return ((color & 0xFFu) << 16) | ((color >> 16) & 0xFFu) | (color & 0xFF00FF00u);
}

// Global alpha as a factor of 0 to 256 for the line colours' alpha bytes.
uint32_t LineAlphaScale(float globalAlpha) noexcept
{
    const float scale = globalAlpha * 256.0f;
    // NaN fails both comparisons and counts as 0.
    if (!(scale > 0.0f)) {
        return 0;
    }
    // Full alpha is 256, not 255, so that the multiply and the shift by 8 in Flush give a byte
    // back unchanged. The cap also keeps an oversized float out of the integer cast. A global
    // alpha of 0.5 gives 128.
    return scale >= 256.0f ? 256u : static_cast<uint32_t>(scale);
}

// Moves the end (x, y) along the segment to the given x.
void MoveToX(SLineVertex& end, const SLineVertex& other, float x) noexcept
{
    // y has to be worked out first, because the formula still needs the old end.x. The two x
    // values must differ. Moving (0, 0) towards (10, 20) to x = 4 gives y = 20 * 4 / 10 = 8.
    end.y += (other.y - end.y) * (x - end.x) / (other.x - end.x);
    end.x = x;
}

// The counterpart for rows: the ends must differ in y, and x is computed before y is overwritten.
void MoveToY(SLineVertex& end, const SLineVertex& other, float y) noexcept
{
    end.x += (other.x - end.x) * (y - end.y) / (other.y - end.y);
    end.y = y;
}

} // namespace

// The CPU array and the vertex buffer have the same capacity, so a full queue fits into one lock.
// A vertex buffer that could not be created is not reported here; Flush throws once there is
// something to draw.
void CLineBatch::Init()
{
    m_vertexBuffer = m_graphics.CreateVertexBuffer(kLineBatchCapacity, sizeof(SLineVertex), kLineVertexFormat, true);
    if (m_vertexBuffer) {
        m_vertexBuffer->SetRestoreEarly(true);
    }
    m_capacity = kLineBatchCapacity;
    m_vertices = std::make_unique<SLineVertex[]>(kLineBatchCapacity);
    m_queued = 0;
}

// Queued segments are dropped undrawn. With the capacity at 0, Lines throws before AddSegment can
// touch the freed array.
void CLineBatch::Release()
{
    m_vertices.reset();
    m_vertexBuffer.reset();
    m_capacity = 0;
    m_queued = 0;
}

CPrimitiveBatch::CPrimitiveBatch(CGraphics& graphics) noexcept : m_graphics(graphics) {}

// Draws what is in the shared queue, whichever handle put it there. A CException is logged here
// because one that leaves a destructor ends the program.
CPrimitiveBatch::~CPrimitiveBatch()
{
    if (m_graphics.GetLineBatch().GetQueuedVertexCount() == 0) {
        return;
    }
    try {
        Flush();
    } catch (const CException& exception) {
        LogError("%s", exception.What());
    }
}

CLineBatch& CPrimitiveBatch::Lines() const
{
    CLineBatch& lines = m_graphics.GetLineBatch();
    if (!lines.IsCreated()) {
        throw CException("CPrimitiveBatch : the line batch has not been created");
    }
    return lines;
}

void CPrimitiveBatch::SetOffset(float x, float y, float z) noexcept
{
    m_offset[0] = x;
    m_offset[1] = y;
    m_offset[2] = z;
}

// Only stores the rectangle; SetClip turns clipping on. Flush clips before it adds the offset, so
// the rectangle is in the coordinates of the queued points.
void CPrimitiveBatch::SetClipRect(float x, float y, float width, float height) noexcept
{
    m_clipRect[0] = x;
    m_clipRect[1] = y;
    m_clipRect[2] = width;
    m_clipRect[3] = height;
}

// The point count is left alone. ClosePolyline resets it, so a figure has to be closed before the
// next one starts.
void CPrimitiveBatch::SetFigureMode(EFigureMode mode) noexcept
{
    m_graphics.GetLineBatch().m_figureMode = mode;
}

// Vertices come in pairs and the capacity is even, so flushing as soon as the queue is full leaves
// room for both ends of the next segment. With 1024 vertices, the 512th segment triggers the
// flush.
void CPrimitiveBatch::AddSegment(const float from[3], CColor fromColor, const float to[3], CColor toColor)
{
    CLineBatch& lines = Lines();
    lines.m_vertices[lines.m_queued++] = {from[0], from[1], from[2], fromColor.value};
    lines.m_vertices[lines.m_queued++] = {to[0], to[1], to[2], toColor.value};
    if (lines.m_queued >= lines.m_capacity) {
        Flush();
    }
}

void CPrimitiveBatch::AddPoint(float x, float y, CColor color)
{
    CLineBatch& lines = m_graphics.GetLineBatch();
    const CLineBatch::SFigurePoint point{x, y, 0.0f, color};
    switch (lines.m_figureMode) {
    case FigurePolyline:
    case FigureClosedOutline:
        if (lines.m_figurePoints > 0) {
            const CLineBatch::SFigurePoint last = lines.m_lastPoint;
            const float from[3] = {last.x, last.y, last.z};
            const float to[3] = {point.x, point.y, point.z};
            AddSegment(from, last.color, to, point.color);
        } else if (lines.m_figureMode == FigureClosedOutline) {
            lines.m_firstPoint = point;
        }
        lines.m_lastPoint = point;
        break;
    case FigureSegments:
        // The count is still that of the earlier points, so the second, fourth and later even
        // points complete a segment and the odd ones only wait in m_lastPoint.
        if ((lines.m_figurePoints & 1) != 0) {
            const CLineBatch::SFigurePoint last = lines.m_lastPoint;
            const float from[3] = {last.x, last.y, last.z};
            const float to[3] = {point.x, point.y, point.z};
            AddSegment(from, last.color, to, point.color);
        } else {
            lines.m_lastPoint = point;
        }
        break;
    case FigureNone:
        break;
    }
    ++lines.m_figurePoints;
}

void CPrimitiveBatch::ClosePolyline()
{
    CLineBatch& lines = m_graphics.GetLineBatch();
    // Without a point, m_firstPoint and m_lastPoint would still hold an earlier figure, so nothing
    // is joined.
    if (lines.m_figureMode == FigureClosedOutline && lines.m_figurePoints > 0) {
        const CLineBatch::SFigurePoint last = lines.m_lastPoint;
        const CLineBatch::SFigurePoint first = lines.m_firstPoint;
        const float from[3] = {last.x, last.y, last.z};
        const float to[3] = {first.x, first.y, first.z};
        AddSegment(from, last.color, to, first.color);
    }
    lines.m_figureMode = FigureNone;
    lines.m_figurePoints = 0;
}

// Four points give three segments, and ClosePolyline adds the fourth from the bottom left back to
// the top left.
void CPrimitiveBatch::AddRectOutline(float left, float top, float right, float bottom)
{
    const CColor color(kRectOutlineColor);
    SetFigureMode(FigureClosedOutline);
    AddPoint(left, top, color);
    AddPoint(right, top, color);
    AddPoint(right, bottom, color);
    AddPoint(left, bottom, color);
    ClosePolyline();
}

// Shortens the segment in place, first to the rectangle's columns and then to its rows. False
// means that nothing is left to draw, and the ends may already have been moved by then.
bool CPrimitiveBatch::ClipSegment(SLineVertex& from, SLineVertex& to) const noexcept
{
    const float left = m_clipRect[0];
    const float top = m_clipRect[1];
    const float right = m_clipRect[0] + m_clipRect[2];
    const float bottom = m_clipRect[1] + m_clipRect[3];
    // The negated test also rejects NaN. The initial width and height of -1 fail it too, so
    // clipping without a rectangle set draws nothing.
    if (!(left <= right && top <= bottom)) {
        return false;
    }
    const auto beyondOneSide = [&]() {
        return (from.x < left && to.x < left) || (from.y < top && to.y < top) || (from.x > right && to.x > right) ||
               (from.y > bottom && to.y > bottom);
    };
    if (beyondOneSide()) {
        return false;
    }
    // Equal x values would divide by zero in MoveToX. Such a segment is already between the
    // columns, or the test above would have rejected it.
    if (from.x != to.x) {
        for (SLineVertex* end : {&from, &to}) {
            const SLineVertex& other = end == &from ? to : from;
            if (end->x < left) {
                MoveToX(*end, other, left);
            } else if (end->x > right) {
                MoveToX(*end, other, right);
            }
        }
    }
    // A segment that passes a corner outside the rectangle lies wholly above or below it once its
    // ends are on the rectangle's columns.
    if (beyondOneSide()) {
        // Take a 10 by 10 rectangle at the origin and a segment from (-4, 8) to (4, 16). The first
        // test passes it, the move to x = 0 gives y = 12, and now both ends are below the bottom.
        return false;
    }
    if (from.y != to.y) {
        for (SLineVertex* end : {&from, &to}) {
            const SLineVertex& other = end == &from ? to : from;
            if (end->y < top) {
                MoveToY(*end, other, top);
            } else if (end->y > bottom) {
                MoveToY(*end, other, bottom);
            }
        }
    }
    // What is left lies inside up to rounding.
    for (SLineVertex* end : {&from, &to}) {
        end->x = std::clamp(end->x, left, right);
        end->y = std::clamp(end->y, top, bottom);
    }
    return true;
}

void CPrimitiveBatch::Flush()
{
    CLineBatch& lines = m_graphics.GetLineBatch();
    if (lines.m_queued == 0) {
        return;
    }
    CVertexBuffer* vertexBuffer = lines.m_vertexBuffer.get();
    if (vertexBuffer == nullptr) {
        // Emptying the queue before the throw keeps the destructor from running into the same
        // error again.
        lines.m_queued = 0;
        throw CException("CPrimitiveBatch::Flush : the line vertex buffer has not been created");
    }
    const uint32_t alphaScale = LineAlphaScale(m_graphics.GetGlobalAlpha());
    const bool nativeOrder = m_graphics.HasNativeColorOrder();
    const auto byteSize = static_cast<int32_t>(vertexBuffer->GetByteSize());
    auto* destination = static_cast<SLineVertex*>(vertexBuffer->Lock(0, byteSize, true));
    int segments = 0;
    if (destination != nullptr) {
        for (int index = 0; index + 1 < lines.m_queued; index += 2) {
            SLineVertex ends[2] = {lines.m_vertices[index], lines.m_vertices[index + 1]};
            if (m_clip && !ClipSegment(ends[0], ends[1])) {
                continue;
            }
            for (SLineVertex& end : ends) {
                end.x += m_offset[0];
                end.y += m_offset[1];
                end.z += m_offset[2];
                const uint32_t color = nativeOrder ? end.color : SwapRedBlue(end.color);
                // Alpha is the top byte in both colour orders, so one formula serves both. 255 at
                // a scale of 128 becomes 127.
                const uint32_t alpha = ((color >> 24) * alphaScale) >> 8;
                end.color = (color & 0x00FFFFFFu) | (alpha << 24);
                *destination++ = end;
            }
            // Clipped segments leave no gap in the buffer, so the draw covers this many segments
            // from vertex 0.
            ++segments;
        }
    }
    vertexBuffer->Unlock();
    if (segments > 0) {
        m_graphics.DrawPrimitives(PrimitiveLineList, vertexBuffer, 0, segments, nullptr);
    }
    lines.m_queued = 0;
}

} // namespace Ostrel::Graphics
