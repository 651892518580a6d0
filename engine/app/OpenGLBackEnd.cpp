/*
 * Supplies the OpenGL factory and message pump as plain function pointers, so a caller can create
 * the back end and pump its messages through the CGraphics base type.
 */
#include "engine/app/RendererChoice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"

// The OpenGL entry of the driver table.
namespace Ostrel {

namespace {

std::unique_ptr<Graphics::CGraphics> CreateOpenGLBackEnd(Graphics::IGraphicsApplication* application,
                                                         Graphics::IWindowApplication* window)
{
    return std::make_unique<Graphics::CGraphics_OGL>(application, window);
}

bool PumpOpenGLMessages(Graphics::CGraphics& graphics, bool wait)
{
    // The cast is unchecked: the object passed in must be a CGraphics_OGL, as the factory above
    // creates.
    return static_cast<Graphics::CGraphics_OGL&>(graphics).ProcessMessages(wait);
}

} // namespace

GraphicsFactory GetOpenGLFactory() noexcept
{
    return &CreateOpenGLBackEnd;
}

GraphicsMessagePump GetOpenGLMessagePump() noexcept
{
    return &PumpOpenGLMessages;
}

} // namespace Ostrel
