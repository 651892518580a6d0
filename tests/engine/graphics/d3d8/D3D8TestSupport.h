#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/DirectXLoader.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScenePainter.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace OstrelTest {

// The services the application gives the back end, without its library counting.
inline Ostrel::Graphics::SD3D8DriverServices TestServices()
{
    Ostrel::Graphics::SD3D8DriverServices services;
    services.resultName = &Ostrel::DirectXDrivers::GetResultName;
    return services;
}

inline Ostrel::CDisplayMode WindowMode(int width, int height)
{
    Ostrel::CDisplayMode mode;
    mode.gameWidth = width;
    mode.gameHeight = height;
    mode.colourBits = 32;
    mode.fullscreen = false;
    return mode;
}

// The substitute's back buffer in the engine's colour order (0xAABBGGRR), row by row; its width
// must be the one the test drew at.
inline std::vector<uint32_t> ReadD3D8BackBuffer(const Ostrel::Graphics::CGraphics_D3D8& backEnd, int width)
{
    std::vector<D3DCOLOR> pixels;
    UINT readWidth = 0;
    UINT readHeight = 0;
    EXPECT_TRUE(D3D8Testing::ReadBackBuffer(backEnd.GetDevice(), pixels, readWidth, readHeight));
    EXPECT_EQ(readWidth, static_cast<UINT>(width));
    std::vector<uint32_t> image;
    image.reserve(pixels.size());
    for (const D3DCOLOR pixel : pixels) {
        image.push_back(Ostrel::Graphics::Testing::SwapRedBlue(pixel));
    }
    return image;
}

// A healthy substitute before and after every test.
class CD3D8Hooks {
public:
    CD3D8Hooks() { D3D8Testing::ResetHooks(); }
    ~CD3D8Hooks() { D3D8Testing::ResetHooks(); }
    CD3D8Hooks(const CD3D8Hooks&) = delete;
    CD3D8Hooks& operator=(const CD3D8Hooks&) = delete;

private:
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver strings and compiled draw states for the life of the process and unloads the
    // driver before the leak check could name it: what is allocated while GL runs is not checked.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
};

} // namespace OstrelTest
