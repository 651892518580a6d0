#pragma once

#include <cstdint>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Graphics::PlaceFile {
class CPlaceObject;
}

// What every control's drawing receives: the drawers on one graphics, and where the current
// control's coordinates start and what they are clipped to.
namespace Ostrel::Controls {

class CDrawContext {
public:
    // The drawers start without offset and without clipping.
    explicit CDrawContext(Graphics::CGraphics& graphics);
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;
    // Draws what the drawers still hold.
    ~CDrawContext();

    Graphics::CGraphics& GetGraphics() const noexcept { return m_graphics; }
    Graphics::CSpriteBatch& GetSpriteBatch() noexcept { return m_spriteBatch; }
    // Draws through the sprite batch, so it shares its origin and clip.
    Graphics::CTextTool& GetTextTool() noexcept { return m_textTool; }
    Graphics::CPrimitiveBatch& GetPrimitiveBatch() noexcept { return m_primitiveBatch; }

    // Hands origin, clip flag and clip rectangle to the drawers. What they queued under the old
    // state is drawn first, so that it keeps its own place and clip.
    void ApplyToDrawers();
    // Alpha blending (render state 3) for the following drawing.
    void EnableBlending();
    void DisableBlending();

    // One solid quad of a sprite without texture, relative to the origin; queued until the next flush.
    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
    // The same with a colour per corner, blended across the quad.
    void FillRectCornerColours(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topLeft,
                               uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);
    // Draws what the sprite batch holds.
    void Flush();
    // Queues the sprite of a place object (hidden or not) with the object's top-left on the origin,
    // its alpha scaled by the opacity; nothing for an object without a sprite.
    void DrawPlaceObject(Graphics::PlaceFile::CPlaceObject& object, float opacity);

    // Moves the origin by (dx, dy) and narrows the clip to r, given in the moved coordinates; the
    // state before is kept for PopClip.
    void PushClip(int32_t dx, int32_t dy, const CRect& r);
    // Restores the state of the matching PushClip; false (and nothing changed) when none is left.
    bool PopClip();
    size_t GetClipDepth() const noexcept { return m_clipStack.size(); }

    // Where the current control's coordinates start.
    int32_t originX = 0;
    int32_t originY = 0;
    // Where the current control's window rectangle is measured from.
    int32_t parentOriginX = 0;
    int32_t parentOriginY = 0;
    // Relative to the origin.
    CRect clip;
    bool clipEnabled = false;
    // Multiplies the alpha of what fading controls draw, so that a container can fade its whole
    // subtree at once; 1.0 outside such a container.
    float globalOpacity = 1.0f;

private:
    struct SSavedState {
        int32_t originX;
        int32_t originY;
        int32_t parentOriginX;
        int32_t parentOriginY;
        CRect clip;
        bool clipEnabled;
    };

    void SetBlending(bool on);

    Graphics::CGraphics& m_graphics;
    Graphics::CSprite m_solidSprite;
    Graphics::CSpriteBatch m_spriteBatch;
    Graphics::CTextTool m_textTool;
    Graphics::CPrimitiveBatch m_primitiveBatch;
    std::vector<SSavedState> m_clipStack;
};

} // namespace Ostrel::Controls
