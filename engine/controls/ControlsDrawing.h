#pragma once

#include <cstdint>

#include "engine/controls/ControlTypes.h"

// The drawing of frames, caption bars, button faces and small symbols that every control shares.
namespace Ostrel::Controls {

class CDrawContext;

class CControlsDrawing {
public:
    // DrawFrameControl kinds and state flags.
    enum CFrameControlDrawingFlags : int32_t {
        C_DFC_CAPTION = 1,
        C_DFC_SCROLL = 3,
        C_DFC_BUTTON = 4,
        C_DFCS_CAPTIONCLOSE = 0,
        C_DFCS_BUTTONRADIO = 0x0004,
        C_DFCS_NOBACKGROUND = 0x0100,
        C_DFCS_PUSHED = 0x0200,
        C_DFCS_CHECKED = 0x0400,
        C_DFCS_TRANSPARENT = 0x0800,
        C_DFCS_ADJUSTRECT = 0x2000,
        C_DFCS_FLAT = 0x4000,
        C_DFCS_MONO = 0x8000,
    };

    virtual ~CControlsDrawing() = default;
    // Coordinates are relative to the context's origin.
    virtual void DrawEdge(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                          uint32_t edge, uint32_t flags) = 0;
    virtual void DrawCaptionBar(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                bool active) = 0;
    virtual void DrawButtonFrame(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 bool pushed) = 0;
    virtual void DrawFrame3D(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             bool sunken) = 0;
    // With C_DFCS_ADJUSTRECT nothing is drawn and the rectangle receives the size the control needs;
    // only then may the context be null.
    virtual void DrawFrameControl(CDrawContext* context, CRect& rect, uint32_t kind, uint32_t state) = 0;
};

} // namespace Ostrel::Controls
