#pragma once

#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/BufferedSprites.h"
#include "engine/graphics/DirtyRects.h"

// Dirty-rectangle tracking of the software renderer: while it lives, the graphics records every
// frame's quads instead of drawing them; at the end of the frame this frame is compared with the last,
// the cells under every quad that appeared, vanished or changed are marked, and the current quads are
// redrawn in draw order, clipped to the marked rectangles.
namespace Ostrel::Graphics {

class CGraphics;

class CFrameCompare {
public:
    // Turns tracking on for the graphics, with the tracker sized for its game size.
    explicit CFrameCompare(CGraphics& graphics);
    CFrameCompare(const CFrameCompare&) = delete;
    CFrameCompare& operator=(const CFrameCompare&) = delete;
    // Turns tracking off.
    ~CFrameCompare();

    ref_ptr<CDirtyRects> GetDirtyRects() const { return m_dirtyRects; }
    // The frame start: nothing is dirty yet.
    void ClearDirtyMap() noexcept;
    // Forgets the quads of the current and the last frame.
    void ClearBufferedSprites() noexcept;
    // After a device reset or a mode change: the next frame's quads all count as new.
    void ResetDirtyRects();
    // The comparison, the redraw of the marked cells and the rotation of the frames.
    void FinishFrameDirtyRects();
    // The colour clear (flag 1) becomes a recorded quad of the clear colour over the game, so that it
    // is compared like every other quad; flag 1 is then cleared for the back end.
    void FillClearQuad(int& flags);

private:
    void DrawClipped(const CSpriteRenderingContextWithHashValue& record, const SPixelRect& rectangle);
    void DrawVertices(int primitiveType, const SSpriteVertex* vertices, int vertexCount);

    CGraphics& m_graphics;
    ref_ptr<CDirtyRects> m_dirtyRects;
    std::vector<SPixelRect> m_rectangles;
};

} // namespace Ostrel::Graphics
