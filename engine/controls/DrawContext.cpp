#include "engine/controls/DrawContext.h"

#include <algorithm>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/place/PlaceDrawing.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/PlaceObjects.h"

namespace Ostrel::Controls {

CDrawContext::CDrawContext(Graphics::CGraphics& graphics)
    : m_graphics(graphics), m_solidSprite(graphics), m_spriteBatch(graphics, false), m_textTool(m_spriteBatch),
      m_primitiveBatch(graphics)
{
}

CDrawContext::~CDrawContext() = default;

void CDrawContext::Flush()
{
    if (m_graphics.GetQueuedSpriteCount() > 0) {
        m_spriteBatch.Flush(false);
    }
}

void CDrawContext::ApplyToDrawers()
{
    Flush();
    m_spriteBatch.SetOffset(static_cast<float>(originX), static_cast<float>(originY));
    m_spriteBatch.SetClip(clipEnabled);
    m_spriteBatch.SetClipRect(static_cast<float>(clip.left), static_cast<float>(clip.top),
                              static_cast<float>(clip.Width()), static_cast<float>(clip.Height()));
}

void CDrawContext::PushClip(int32_t dx, int32_t dy, const CRect& r)
{
    m_clipStack.push_back({originX, originY, parentOriginX, parentOriginY, clip, clipEnabled});
    const CRect moved = clip.Intersect(r.Offset(dx, dy));
    clip = moved.Offset(-dx, -dy);
    originX += dx;
    originY += dy;
    parentOriginX += dx;
    parentOriginY += dy;
    clipEnabled = true;
    ApplyToDrawers();
}

bool CDrawContext::PopClip()
{
    if (m_clipStack.empty()) {
        return false;
    }
    const SSavedState saved = m_clipStack.back();
    m_clipStack.pop_back();
    originX = saved.originX;
    originY = saved.originY;
    parentOriginX = saved.parentOriginX;
    parentOriginY = saved.parentOriginY;
    clip = saved.clip;
    clipEnabled = saved.clipEnabled;
    ApplyToDrawers();
    return true;
}

void CDrawContext::SetBlending(bool on)
{
    m_graphics.RequestSwitch(Graphics::SwitchAlphaBlend, on);
    // With a device the state goes out at once, so that it holds for drawing that does not go
    // through the sprite queue; without one it waits in the request for the device.
    if (m_graphics.IsGraphicsCreated()) {
        m_graphics.ApplyRenderStates(true);
    }
}

void CDrawContext::EnableBlending()
{
    SetBlending(true);
}

void CDrawContext::DisableBlending()
{
    SetBlending(false);
}

void CDrawContext::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    // A sprite without texture is one unit square: its scale is the quad's size.
    m_spriteBatch.AddSprite(&m_solidSprite, x, y, width, height, CColor(colour));
}

} // namespace Ostrel::Controls

namespace Ostrel::Controls {

void CDrawContext::FillRectCornerColours(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t topLeft,
                                         uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    m_spriteBatch.AddSpriteCornerColours(&m_solidSprite, x, y, width, height, CColor(topLeft), CColor(topRight),
                                         CColor(bottomLeft), CColor(bottomRight));
}

} // namespace Ostrel::Controls

namespace Ostrel::Controls {

void CDrawContext::DrawPlaceObject(Graphics::PlaceFile::CPlaceObject& object, float opacity)
{
    // Opacity comes from layout values: kept to 0..1 (not a number: nothing shows).
    const float clamped = opacity >= 0.0f ? std::min(opacity, 1.0f) : 0.0f;
    const Graphics::PlaceFile::SPlaceSpriteRect rect =
        Graphics::PlaceFile::GetPlaceSpriteRect(object.GetObject()->GetRect());
    // Whether the control shows is the control's business, not the layout's hidden flag.
    object.DrawToBatch(m_spriteBatch, -rect.left, -rect.top, true, clamped);
}

} // namespace Ostrel::Controls
