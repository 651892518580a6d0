#pragma once

#include <memory>
#include <utility>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsDevice.h"

namespace Ostrel::Graphics {

// A front with a device of a known kind, for the tests and benchmarks that reach past the front into
// the back end itself (its window, its device, its extensions).
template <typename TDevice>
class CGraphicsWithDevice : public CGraphics {
public:
    // The arguments after the application go to the device, behind its front.
    template <typename... Args>
    explicit CGraphicsWithDevice(IGraphicsApplication* application, Args&&... args)
        : CGraphics(application, [&](CGraphics& front) -> std::unique_ptr<IGraphicsDevice> {
              return std::make_unique<TDevice>(front, std::forward<Args>(args)...);
          })
    {
    }

    TDevice& BackEnd() const noexcept { return static_cast<TDevice&>(Device()); }
};

} // namespace Ostrel::Graphics
