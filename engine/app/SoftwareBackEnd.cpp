/*
 * Supplies the factory and message pump of the software renderer as plain function pointers, so a
 * caller can create it and pump its messages while holding nothing but the CGraphics base type.
 */
#include "engine/app/RendererChoice.h"
#include "engine/graphics/software/GraphicsSFTW.h"

// The software entry of the driver table.
namespace Ostrel {

namespace {

std::unique_ptr<Graphics::CGraphics> CreateGraphics_SFTW(Graphics::IGraphicsApplication* application,
                                                         Graphics::IWindowApplication* window)
{
    return std::make_unique<Graphics::CGraphics_SFTW>(application, window);
}

bool PumpSoftwareMessages(Graphics::CGraphics& graphics, bool wait)
{
    // Unchecked cast: this pump must be paired with a CGraphics_SFTW, as created by the factory
    // above.
    return static_cast<Graphics::CGraphics_SFTW&>(graphics).ProcessMessages(wait);
}

} // namespace

GraphicsFactory GetSoftwareFactory() noexcept
{
    return &CreateGraphics_SFTW;
}

GraphicsMessagePump GetSoftwareMessagePump() noexcept
{
    return &PumpSoftwareMessages;
}

} // namespace Ostrel
