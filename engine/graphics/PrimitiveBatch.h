#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/reflection/Color.h"

// Coloured line segments, polylines and rectangle outlines, collected in the graphics and drawn as
// one line list.
namespace Ostrel::Graphics {

class CGraphics;

// How AddPoint joins the points of a figure.
enum EFigureMode : int32_t {
    FigureNone = 0,
    FigurePolyline = 1,
    FigureClosedOutline = 2,
    FigureSegments = 3,
};

inline constexpr int kLineBatchCapacity = 1024;
inline constexpr uint32_t kRectOutlineColor = 0xFFF0F0F0u;

// The line batch every graphics owns: its vertex buffer, the queued segment ends and the figure in
// progress.
class CLineBatch {
public:
    explicit CLineBatch(CGraphics& graphics) noexcept : m_graphics(graphics) {}
    CLineBatch(const CLineBatch&) = delete;
    CLineBatch& operator=(const CLineBatch&) = delete;

    // Creates the line vertex buffer (restored early after a reset) and the CPU array.
    void Init();
    void Release();
    bool IsCreated() const noexcept { return m_capacity > 0; }

    CVertexBuffer* GetVertexBuffer() const noexcept { return m_vertexBuffer.get(); }
    int GetQueuedVertexCount() const noexcept { return m_queued; }

private:
    friend class CPrimitiveBatch;

    struct SFigurePoint {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        CColor color;
    };

    CGraphics& m_graphics;
    ref_ptr<CVertexBuffer> m_vertexBuffer;
    SFigurePoint m_firstPoint;
    SFigurePoint m_lastPoint;
    int m_figurePoints = 0;
    EFigureMode m_figureMode = FigureNone;
    int m_capacity = 0;
    std::unique_ptr<SLineVertex[]> m_vertices;
    int m_queued = 0;
};

// A drawing routine's handle on the graphics' line batch, with an offset and a clip rectangle of
// its own; it draws what is queued when it goes out of scope.
class CPrimitiveBatch {
public:
    explicit CPrimitiveBatch(CGraphics& graphics) noexcept;
    CPrimitiveBatch(const CPrimitiveBatch&) = delete;
    CPrimitiveBatch& operator=(const CPrimitiveBatch&) = delete;
    ~CPrimitiveBatch();

    void SetOffset(float x, float y, float z) noexcept;
    // Clips every segment of the next flush to x, y, width, height.
    void SetClipRect(float x, float y, float width, float height) noexcept;
    void SetClip(bool clip) noexcept { m_clip = clip; }
    void SetFigureMode(EFigureMode mode) noexcept;

    void AddSegment(const float from[3], CColor fromColor, const float to[3], CColor toColor);
    void AddPoint(float x, float y, CColor color);
    void ClosePolyline();
    void AddRectOutline(float left, float top, float right, float bottom);
    void Flush();

private:
    CLineBatch& Lines() const;
    bool ClipSegment(SLineVertex& from, SLineVertex& to) const noexcept;

    CGraphics& m_graphics;
    float m_offset[3] = {};
    bool m_clip = false;
    // x, y, width, height.
    float m_clipRect[4] = {0.0f, 0.0f, -1.0f, -1.0f};
};

} // namespace Ostrel::Graphics
