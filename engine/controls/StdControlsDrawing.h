#pragma once

#include <cstdint>

#include "engine/controls/ControlsDrawing.h"

// The classic 3-D look: every line and face a solid quad of the context's sprite batch, every
// symbol a glyph of the manager's symbol font; each operation draws what it queued before it ends.
namespace Ostrel::Controls {

class CControlsManager;

class CStdControlsDrawing final : public CControlsDrawing {
public:
    // Colours and the symbol font are read from the manager at every call.
    explicit CStdControlsDrawing(CControlsManager& manager) noexcept : m_manager(manager) {}

    void DrawEdge(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t edge,
                  uint32_t flags) override;
    void DrawCaptionBar(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        bool active) override;
    void DrawButtonFrame(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         bool pushed) override;
    void DrawFrame3D(CDrawContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     bool sunken) override;
    void DrawFrameControl(CDrawContext* context, CRect& rect, uint32_t kind, uint32_t state) override;

private:
    // The colour of a system-colour index; white for -1.
    uint32_t Colour(int32_t index) const noexcept;
    void DrawFourLines(CDrawContext& context, int32_t left, int32_t top, int32_t w, int32_t h, uint32_t outerTopLeft,
                       uint32_t innerTopLeft, uint32_t outerBottomRight, uint32_t innerBottomRight);
    void DrawSymbol(CDrawContext* context, CRect& rect, uint32_t state, char16_t glyph);
    void DrawMark(CDrawContext* context, CRect& rect, uint32_t state);

    CControlsManager& m_manager;
};

} // namespace Ostrel::Controls
