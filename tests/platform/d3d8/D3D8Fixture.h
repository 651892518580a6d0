#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/SdlGlWindow.h"
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8Testing.h"

#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// A window with a Direct3D 8 device of the substitute on SDL's offscreen driver.
class CD3D8Fixture : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 32;
    static constexpr UINT kHeight = 16;

    void SetUp() override
    {
        D3D8Testing::ResetHooks();
        m_liveBefore = D3D8Testing::GetLiveObjectCount();
        OSTREL_SKIP_WITHOUT_GL();
        std::string error;
        m_window = Ostrel::Platform::CSdlGlWindow::Create("d3d8", kWidth, kHeight, {}, error);
        ASSERT_NE(m_window, nullptr) << error;
        m_d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        m_parameters = WindowedParameters();
        ASSERT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.get(),
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_parameters, &m_device),
                  D3D_OK);
    }

    void TearDown() override
    {
        if (m_device != nullptr) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d != nullptr) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        m_window.reset();
        EXPECT_EQ(D3D8Testing::GetLiveObjectCount(), m_liveBefore);
        D3D8Testing::ResetHooks();
    }

    static D3DPRESENT_PARAMETERS WindowedParameters()
    {
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = 1;
        parameters.EnableAutoDepthStencil = 1;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        return parameters;
    }

    std::vector<D3DCOLOR> ReadBack()
    {
        std::vector<D3DCOLOR> pixels;
        UINT width = 0;
        UINT height = 0;
        EXPECT_TRUE(D3D8Testing::ReadBackBuffer(m_device, pixels, width, height));
        EXPECT_EQ(width, kWidth);
        EXPECT_EQ(height, kHeight);
        return pixels;
    }

    // Pixels inside [left, right) × [top, bottom) must be `inside`, all others `outside`.
    static void ExpectBlock(const std::vector<D3DCOLOR>& pixels, int left, int top, int right, int bottom,
                            D3DCOLOR inside, D3DCOLOR outside)
    {
        ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
        int wrong = 0;
        for (int y = 0; y < static_cast<int>(kHeight); ++y) {
            for (int x = 0; x < static_cast<int>(kWidth); ++x) {
                const bool in = x >= left && x < right && y >= top && y < bottom;
                const D3DCOLOR expected = in ? inside : outside;
                const D3DCOLOR actual = pixels[static_cast<size_t>(y) * kWidth + x];
                if (actual != expected && wrong++ < 4) {
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << actual << ", expected "
                                  << expected;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa's allocations live until the driver unloads.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    std::unique_ptr<Ostrel::Platform::CSdlGlWindow> m_window;
    IDirect3D8* m_d3d = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters{};
    int m_liveBefore = 0;
};
