#include "engine/app/D3D8BackEnd.h"

#include "engine/app/DirectXLoader.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "platform/Time.h"

namespace Ostrel {

namespace {

bool LoadDirect3D8Library()
{
    return DirectXDrivers::InitDirect3D8();
}

bool ReadLocalVideoMemory(uint32_t& total, uint32_t& free)
{
    return DirectXDrivers::GetVideoMemory(total, free);
}

} // namespace

std::unique_ptr<Graphics::CGraphics> CreateD3D8BackEnd(Graphics::IGraphicsApplication* application,
                                                       Graphics::IWindowApplication* window)
{
    Graphics::SD3D8DriverServices services;
    services.loadLibrary = &LoadDirect3D8Library;
    services.freeLibrary = &DirectXDrivers::DoneDirect3D8;
    services.readVideoMemory = &ReadLocalVideoMemory;
    services.resultName = &DirectXDrivers::GetResultName;
    services.sleepMilliseconds = &Platform::SleepMilliseconds;
    return Graphics::MakeGraphics<Graphics::CGraphics_D3D8>(application, window, services);
}

bool DirectXDrivers::LoadDirect3D8Substitute()
{
    return true;
}

} // namespace Ostrel
