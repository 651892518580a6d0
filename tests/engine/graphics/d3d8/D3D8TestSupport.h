#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/app/DirectXLoader.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"
#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/LogCapture.h"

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
