#pragma once

#include "engine/app/RendererChoice.h"

// The Direct3D 8 entry of the driver table, and the program's Direct3D 8 library for the loader.
namespace Ostrel {

GraphicsFactory GetD3D8Factory() noexcept;
GraphicsMessagePump GetD3D8MessagePump() noexcept;

namespace DirectXDrivers {
// Loading the Direct3D 8 library: the program carries its own, so it is always there.
bool LoadDirect3D8Substitute();
} // namespace DirectXDrivers

} // namespace Ostrel
