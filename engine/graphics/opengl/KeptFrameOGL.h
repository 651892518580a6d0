#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/BufferedSprites.h"
#include "engine/graphics/DeviceObject.h"
#include "engine/graphics/DirtyRects.h"

// The OpenGL back end's kept frame: a copy of the last frame in a frame-buffer object. While it is
// on, the renderer records the frame's quads (with the render-state requests in force) instead of
// drawing them, and each line segment as a record of its own, replayed as a line; at the end of the
// frame the window's back buffer gets the last frame back from the copy, the records are compared
// with the last frame's, and only the cells under records that appeared, vanished, changed or moved
// in the draw order are redrawn, each rectangle of cells under a scissor, with the records in their
// draw order; the redrawn rectangles go into the copy. Everything is drawn
// in the window's back buffer, where a frame drawn whole is drawn (a frame-buffer object can break
// ties between texels another way), and copied 1:1. A software rasteriser then pays for the changed
// cells and the copies instead of the whole frame.
//
// What the records cannot hold (a depth clear, a direct change of a device state, a texture
// uploaded anew) makes the frame whole: the quads recorded so far are drawn first, in order, and the
// rest of the frame and the next one are drawn whole.
namespace Ostrel::Graphics {

class CGraphics_OGL;

class CKeptFrame_OGL {
public:
    explicit CKeptFrame_OGL(CGraphics_OGL& device);
    CKeptFrame_OGL(const CKeptFrame_OGL&) = delete;
    CKeptFrame_OGL& operator=(const CKeptFrame_OGL&) = delete;
    // Gives back the GL objects (the context must still be current) and ends the tracking.
    ~CKeptFrame_OGL();

    // Whether the driver offers what the kept frame needs: frame-buffer objects, their blit and
    // textures of any size.
    static bool IsSupported(const CGraphics_OGL& device);
    // The frame buffer for the display size and the tracking; false (and nothing made) when the
    // driver refuses the frame buffer. The next frame is drawn whole. With `trustWindow`, a window
    // whose back buffer is found to keep its pixels across a swap (an off-screen surface, a
    // preserving swap) is itself the kept frame: nothing is copied, only the changed cells drawn.
    bool Create(int width, int height, bool trustWindow = true);

    // The frame's start: the kept frame is drawn into, nothing is dirty yet.
    void BeginFrame();
    // The last frame back, the comparison, the redraw of the changed cells and their copy.
    void EndFrame();
    // Before a draw or state change the records cannot hold: see above.
    void MakeWhole();
    // The next frame is drawn whole (a new mode, a context that lost its contents).
    void RedrawNextFrameWhole() noexcept { m_nextWhole = true; }
    // A colour clear recorded as a quad over the whole game; it is replayed as a clear.
    void RecordClear(const float colour[4]);
    // The kept frame into the window's back buffer (a window shown again while nothing draws).
    void CopyToWindow();

    // Where a frame's vertex coordinates land on the window: a scale and an offset along each axis,
    // to pixels counted from the window's top-left corner. The game may be drawn scaled, or into a
    // part of the window, by its projection, its view and world matrices and its viewport.
    struct SPlacement {
        float scaleX = 1.0f;
        float offsetX = 0.0f;
        float scaleY = 1.0f;
        float offsetY = 0.0f;
        // The window pixels of the viewport, where the game is drawn.
        SPixelRect viewport;

        bool operator==(const SPlacement&) const = default;
    };

    bool IsReplaying() const noexcept { return m_replaying; }
    // Whether a record of this frame or of the kept one draws with the texture.
    bool Draws(const CHardwareTexture& texture) const noexcept;
    bool IsInFrame() const noexcept { return m_inFrame; }
    // The pixels the last frame's end redrew (its rectangles' area, the whole game for a whole
    // frame), for the tests and the figures.
    int64_t GetLastRedrawnPixels() const noexcept { return m_lastRedrawnPixels; }
    uint32_t GetFramebuffer() const noexcept { return m_framebuffer; }
    // Whether the window's back buffer holds the kept frame (see Create).
    bool IsWindowKept() const noexcept { return m_windowKept; }

private:
    void Release() noexcept;
    // Two one-pixel clears, each swapped: whether the back buffer then shows the second.
    bool ProbeWindowKeepsFrames();
    // The placement of the transforms in force; false when they are not a scale and an offset of
    // the plane (a turn, a perspective), which the cells cannot follow.
    bool ReadPlacement(SPlacement& placement) const;
    // A record's area in window pixels under the frame's placement; a clear's is the whole window.
    SRecordBounds GetPlacedBounds(const CSpriteRenderingContextWithHashValue& record) const noexcept;
    static bool Reaches(const SRecordBounds& placedBounds, const SPixelRect& rectangle) noexcept;
    // Whether so much of the game is marked that one pass over it costs less than its rectangles.
    bool IsMostlyMarked() const noexcept;
    void Mark(const CSpriteRenderingContextWithHashValue& record) noexcept;
    // The rectangle (window pixels) from the copy to the window's back buffer, or back.
    void Blit(bool toWindow, const SPixelRect& rectangle);
    // The last frame into the window's back buffer, once a frame.
    void Restore();
    // Marks the cells under records of one frame that the other lacks, and from the first place
    // where the two frames' shared records leave the same order, every record after it in both.
    void MarkChanges(const CBufferedSpritesContainer& current, const CBufferedSpritesContainer& previous);
    // Draws the records [first, last) in order, those that reach into the rectangle when one is
    // given (under its scissor), every one otherwise.
    void Replay(const std::vector<CSpriteRenderingContextWithHashValue>& records, size_t first, size_t last,
                const SPixelRect* rectangle);
    // The first record whose drawing can show in the rectangle: the last from which on records that
    // overwrite what they cover (the backdrop, a clear) cover all of it. Needs the placed bounds.
    size_t FirstShownRecord(const std::vector<CSpriteRenderingContextWithHashValue>& records,
                            const SPixelRect& rectangle);
    // The gathered quads and lines, in the order they were gathered (one of the two is empty).
    void FlushRun();
    void FlushQuads();
    void FlushLines();
    // The gathered vertices through the buffer, drawn as `count` primitives.
    void DrawRun(CVertexBuffer* buffer, const void* vertices, size_t bytes, int primitiveType, int count);
    void ReplayClear(const CSpriteRenderingContextWithHashValue& record);
    // Gathers a line record into the run of lines drawn with one call.
    void ReplayLine(const CSpriteRenderingContextWithHashValue& record);

    CGraphics_OGL& m_device;
    ref_ptr<CDirtyRects> m_dirtyRects;
    ref_ptr<CVertexBuffer> m_vertices;
    uint32_t m_framebuffer = 0;
    uint32_t m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_windowKept = false;
    bool m_inFrame = false;
    bool m_restored = false;
    bool m_replaying = false;
    bool m_whole = true;
    bool m_nextWhole = true;
    // Records of the current frame already drawn by MakeWhole.
    size_t m_drawnRecords = 0;
    int64_t m_lastRedrawnPixels = 0;
    // The placement the current frame's records are drawn with, and the last frame's.
    SPlacement m_placement;
    SPlacement m_lastPlacement;
    bool m_lastPlacementKnown = false;
    std::vector<SPixelRect> m_rectangles;
    // The placed bounds of the current frame's records, while its rectangles are redrawn.
    std::vector<SRecordBounds> m_placedBounds;
    // The cells of a rectangle that FirstShownRecord found covered.
    std::vector<uint8_t> m_covered;
    std::vector<uint8_t> m_currentNew;
    std::vector<uint8_t> m_previousGone;
    // The run being gathered by Replay.
    std::vector<SSpriteVertex> m_run;
    ref_ptr<CTexture> m_runTexture;
    SQuadBlendState m_runState;
    // The lines being gathered by Replay, their state and their vertex buffer.
    std::vector<SLineVertex> m_lineRun;
    SQuadBlendState m_lineState;
    ref_ptr<CVertexBuffer> m_lineVertices;
};

} // namespace Ostrel::Graphics
