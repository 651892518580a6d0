#include <gtest/gtest.h>

#include "D3D8TestSupport.h"
#include "engine/app/RendererChoice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "tests/support/GlContext.h"

namespace Ostrel::Graphics {
namespace {

namespace DX = Ostrel::DirectXDrivers;

SGraphicsChoiceRequest AutomaticRequest()
{
    SGraphicsChoiceRequest request;
    request.mode = OstrelTest::WindowMode(64, 64);
    request.caption = "choice";
    return request;
}

TEST(D3D8DriverChoice, AutomaticChoiceStartsDirect3D8FromTheProgramsOwnLibrary)
{
    OSTREL_SKIP_WITHOUT_GL();
    OstrelTest::CD3D8Hooks hooks;
    OstrelTest::CLogCapture log;
    SGraphicsChoice choice = ChooseGraphicsBackEnd(GetGraphicsDriverTable(), AutomaticRequest(), nullptr, nullptr);
    ASSERT_NE(choice.graphics, nullptr);
    ASSERT_NE(dynamic_cast<CGraphics_D3D8*>(&choice.graphics->Device()), nullptr);
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::Direct3D8), 1);
    EXPECT_FALSE(log.Contains("LoadLibrary(\"d3d8.dll\") : FAILED"));
    EXPECT_TRUE(log.Contains("Direct3D 8 Init"));
    choice.graphics->Destroy();
    choice.graphics->FreeDriver();
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::Direct3D8), 0);
}

TEST(D3D8DriverChoice, RefusedSourceAlphaBlendingFallsBackToTheNextDriver)
{
    OSTREL_SKIP_WITHOUT_GL();
    OstrelTest::CD3D8Hooks hooks;
    OstrelTest::CLogCapture log;
    D3D8Testing::SetCapsFilter([](D3DCAPS8& caps) { caps.SrcBlendCaps &= ~D3DPBLENDCAPS_SRCALPHA; });
    SGraphicsChoice choice = ChooseGraphicsBackEnd(GetGraphicsDriverTable(), AutomaticRequest(), nullptr, nullptr);
    ASSERT_NE(choice.graphics, nullptr);
    ASSERT_NE(dynamic_cast<CGraphics_OGL*>(&choice.graphics->Device()), nullptr);
    const std::string text = log.Text();
    const size_t refused = text.find("Checking for SrcBlendCaps : SRCALPHA : FAILED");
    ASSERT_NE(refused, std::string::npos) << text;
    EXPECT_NE(text.find("OpenGL Init", refused), std::string::npos) << text;
    // The failed back end gave its use of the library back.
    EXPECT_EQ(DX::GetUseCount(DX::ELibrary::Direct3D8), 0);
    EXPECT_EQ(D3D8Testing::GetLiveObjectCount(), 0);
}

} // namespace
} // namespace Ostrel::Graphics
