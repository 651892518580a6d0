/*
 * Carries a back end's changes to shared state into the front that owns it; friendship with
 * CGraphics is not inherited, so derived devices need these members to reach it.
 */
#include "engine/graphics/GraphicsDevice.h"

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

// An override must still call this, or the front's GetViewMatrix keeps returning the previous
// matrix.
void IGraphicsDevice::SetViewMatrix(const CMatrix34& matrix)
{
    m_front.m_viewMatrix = matrix;
}

void IGraphicsDevice::SetWorldMatrix(const CMatrix34& matrix)
{
    m_front.m_worldMatrix = matrix;
}

// Const covers only the device: the reference returned is the front's own mode, and writing
// through it changes what GetViewRect computes.
CDisplayMode& IGraphicsDevice::CurrentDisplayMode() const noexcept
{
    return m_front.CurrentDisplayMode();
}

CRenderStateCache& IGraphicsDevice::RenderStateCache() const noexcept
{
    return m_front.RenderStateCache();
}

void IGraphicsDevice::SetNativeColorOrder(bool native) const noexcept
{
    m_front.SetNativeColorOrder(native);
}

void IGraphicsDevice::SetGraphicsCreated(bool created) const noexcept
{
    m_front.SetGraphicsCreated(created);
}

void IGraphicsDevice::SetPresentPending(bool pending) const noexcept
{
    m_front.SetPresentPending(pending);
}

void IGraphicsDevice::SetThreeFrameRotation(bool on) const noexcept
{
    m_front.SetThreeFrameRotation(on);
}

void IGraphicsDevice::GetOrientedDisplaySize(int32_t& width, int32_t& height) const
{
    m_front.GetOrientedDisplaySize(width, height);
}

} // namespace Ostrel::Graphics
