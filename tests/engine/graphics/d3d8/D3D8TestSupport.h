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

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace OstrelTest {

// Sends every level of the engine log to a file of the test's own while it lives.
class CD3D8LogCapture {
public:
    CD3D8LogCapture()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::temp_directory_path() /
                 ("ostrel_d3d8_" + std::to_string(::getpid()) + "_" + test->name() + ".log");
        Ostrel::CLog::GetInstance()->SetLevel(Ostrel::CLog::kDefaultLevel);
        Ostrel::CLog::GetInstance()->Open(m_path.c_str(), true, false);
    }
    ~CD3D8LogCapture()
    {
        Ostrel::CLog::GetInstance()->Close();
        std::filesystem::remove(m_path);
    }
    CD3D8LogCapture(const CD3D8LogCapture&) = delete;
    CD3D8LogCapture& operator=(const CD3D8LogCapture&) = delete;

    std::string Text() const
    {
        std::ifstream input(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }
    bool Contains(const std::string& line) const { return Text().find(line) != std::string::npos; }

private:
    std::filesystem::path m_path;
};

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
