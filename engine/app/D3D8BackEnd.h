#pragma once

#include <memory>

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {
class IWindowApplication;
}

// The Direct3D 8 row of the driver table, and the program's Direct3D 8 library for the loader.
namespace Ostrel {

// The Direct3D 8 back end on the DirectX loader's library and video-memory services.
std::unique_ptr<Graphics::CGraphics> CreateD3D8BackEnd(Graphics::IGraphicsApplication* application,
                                                       Graphics::IWindowApplication* window);

namespace DirectXDrivers {
// Loading the Direct3D 8 library: the program carries its own, so it is always there.
bool LoadDirect3D8Substitute();
} // namespace DirectXDrivers

} // namespace Ostrel
