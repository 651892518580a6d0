#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GraphicsTestSupport.h"

namespace Ostrel::Graphics::Testing {
namespace {

class RenderStateTest : public CGraphicsFixtureBase, public ::testing::Test {};

TEST_F(RenderStateTest, BlendFactorsAreSentOnlyWhenTheyChange)
{
    m_graphics.SetBlendFunc(BlendSrcAlpha, BlendInvSrcAlpha);
    m_graphics.ApplyRenderStates(true);
    m_graphics.SetBlendFunc(BlendSrcAlpha, BlendInvSrcAlpha);
    m_graphics.ApplyRenderStates(true);
    m_graphics.SetBlendFunc(BlendSrcAlpha, BlendOne);
    m_graphics.ApplyRenderStates(true);
    m_graphics.SetBlendFunc(BlendOne, BlendOne);
    // Without switches and blend only the filters are compared.
    m_graphics.ApplyRenderStates(false);
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"SetBlendFactors(5, 6, 0)", "SetBlendFactors(5, 2, 1)"}));
}

TEST_F(RenderStateTest, FiltersAreSentWithAMaskOfTheUnchangedOnes)
{
    m_graphics.RequestTextureFilter(0, FilterPoint, FilterPoint, kMipFilterNone);
    m_graphics.ApplyRenderStates(false);
    m_graphics.ApplyRenderStates(false);
    m_graphics.RequestTextureFilter(0, FilterPoint, FilterLinear, kMipFilterNone);
    m_graphics.ApplyRenderStates(false);
    EXPECT_EQ(m_graphics.GetCalls(),
              (std::vector<std::string>{"SetTextureFilter(0, 1, 1, 1, 0)", "SetTextureFilter(0, 1, 2, 1, 5)"}));
}

TEST_F(RenderStateTest, SwitchesAreSentInIdOrderWhenTheyChange)
{
    m_graphics.RequestSwitch(SwitchLighting, true);
    m_graphics.RequestSwitch(SwitchDepthTest, true);
    m_graphics.ApplyRenderStates(true);
    m_graphics.RequestSwitch(SwitchDepthTest, true);
    m_graphics.RequestSwitch(SwitchLighting, false);
    m_graphics.ApplyRenderStates(true);
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"gSwitch(1, 1)", "gSwitch(4, 1)", "gSwitch(4, 0)"}));
}

TEST_F(RenderStateTest, PointFilteringOnAScaledDisplayBecomesLinear)
{
    m_graphics.EditDisplayMode().displayWidth = 1280;
    m_graphics.RequestTextureFilter(0, FilterPoint, FilterPoint, 0);
    m_graphics.ApplyRenderStates(false);
    // Stages other than 0 are not cached.
    m_graphics.RequestTextureFilter(1, FilterPoint, FilterPoint, kMipFilterNone);
    m_graphics.SetDefaultTextureFilter();
    m_graphics.ApplyRenderStates(false);
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"SetTextureFilter(0, 2, 2, 0, 4)",
                                                               "SetTextureFilter(1, 2, 2, 1, 0)",
                                                               "SetTextureFilter(0, 2, 2, 1, 3)"}));
}

TEST_F(RenderStateTest, UnderTrackingNothingIsCachedOrApplied)
{
    m_graphics.EnableDirtyRects();
    m_graphics.RequestSwitch(SwitchAlphaBlend, true);
    m_graphics.SetBlendFunc(BlendOne, BlendInvSrcAlpha);
    m_graphics.ApplyRenderStates(true);
    EXPECT_TRUE(m_graphics.GetCalls().empty());
    EXPECT_EQ(m_graphics.GetTrackingBlendState().sourceFactor, BlendOne);
    EXPECT_EQ(m_graphics.GetTrackingBlendState().destinationFactor, BlendInvSrcAlpha);

    m_graphics.RequestTextureFilter(0, FilterLinear, FilterLinear, kMipFilterNone);
    m_graphics.SetNormalAlphaBlend();
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"SetTextureFilter(0, 2, 2, 1, 0)", "gSwitch(3, 1)"}));
    EXPECT_EQ(m_graphics.GetTrackingBlendState().alphaBlend, 1u);
    EXPECT_EQ(m_graphics.GetTrackingBlendState().sourceFactor, BlendSrcAlpha);
}

TEST_F(RenderStateTest, NormalAlphaBlendRequestsBlendingAndResetsGlobalAlpha)
{
    m_graphics.SetGlobalAlpha(0.25f);
    m_graphics.SetNormalAlphaBlend();
    EXPECT_EQ(m_graphics.GetGlobalAlpha(), 1.0f);
    m_graphics.ApplyRenderStates(true);
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"gSwitch(3, 1)", "SetBlendFactors(5, 6, 0)"}));
}

TEST_F(RenderStateTest, InvalidatedCacheSendsOnlyWhatIsRequestedAgain)
{
    m_graphics.SetBlendFunc(BlendSrcAlpha, BlendInvSrcAlpha);
    m_graphics.ApplyRenderStates(true);
    m_graphics.InvalidateRenderStates();
    m_graphics.ClearRecord();
    m_graphics.ApplyRenderStates(true);
    EXPECT_TRUE(m_graphics.GetCalls().empty());
    m_graphics.SetBlendFunc(BlendSrcAlpha, BlendInvSrcAlpha);
    m_graphics.ApplyRenderStates(true);
    EXPECT_EQ(m_graphics.GetCalls(), std::vector<std::string>{"SetBlendFactors(5, 6, 0)"});
}

TEST(PackFloatColorTest, ComponentsAreScaledTruncatedAndLimited)
{
    struct SCase {
        float components[4];
        uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SCase cases[] = {
        {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFF007FFFu},
        {{1.2f, 0.0f, 0.0f, 1.0f}, 0xFF0000FFu},
        {{0.0f, 0.0f, 0.0f, -0.5f}, 0x00000000u},
        {{nan, 1.0f, nan, nan}, 0x0000FF00u},
        {{0.1f, 0.2f, 0.3f, 0.4f}, 0x664C3319u},
    };
    for (const SCase& testCase : cases) {
        EXPECT_EQ(PackFloatColor(testCase.components).value, testCase.packed);
    }
}

TEST_F(RenderStateTest, TransformKeepsItsInverseAndShapeFlags)
{
    struct SCase {
        CMatrix23 matrix;
        bool identity;
        bool axisAligned;
    };
    const SCase cases[] = {
        {{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}}, true, true},
        {{{{2.0f, 0.0f, 10.0f}, {0.0f, 4.0f, -6.0f}}}, false, true},
        {{{{-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}}, false, false},
        {{{{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}}, false, false},
    };
    for (const SCase& testCase : cases) {
        m_graphics.SetTransform(testCase.matrix);
        EXPECT_EQ(m_graphics.IsTransformIdentity(), testCase.identity);
        EXPECT_EQ(m_graphics.IsTransformAxisAligned(), testCase.axisAligned);
        const CMatrix23 product = m_graphics.GetTransform().Multiply(m_graphics.GetInverseTransform());
        EXPECT_FLOAT_EQ(product.m[0][0], 1.0f);
        EXPECT_FLOAT_EQ(product.m[1][1], 1.0f);
        EXPECT_NEAR(product.m[0][2], 0.0f, 1e-5f);
        EXPECT_NEAR(product.m[1][2], 0.0f, 1e-5f);
    }
}

TEST_F(RenderStateTest, ChangeResolutionKeepsSizesBelowOneAndAsksForAWindow)
{
    m_graphics.EditDisplayMode().fullscreen = true;
    m_graphics.SetDesktopMode({1920, 1080, 60, 32, 0, {}});
    m_graphics.FindVideoModes();
    m_graphics.ClearRecord();
    EXPECT_TRUE(m_graphics.ChangeResolution(0, 600));
    EXPECT_EQ(m_graphics.GetCalls().front(), "ChangeVideoMode(1024x600, window)");
    EXPECT_EQ(m_graphics.GetDisplayMode().gameWidth, 1024);
    EXPECT_EQ(m_graphics.GetDisplayMode().gameHeight, 600);
    EXPECT_FALSE(m_graphics.GetDisplayMode().fullscreen);
}

TEST_F(RenderStateTest, ResetViewportUsesTheDisplayTurnedByTheOrientation)
{
    m_application.SetOrientation(1);
    m_graphics.ResetViewport();
    m_application.SetOrientation(2);
    m_graphics.ResetViewport();
    EXPECT_EQ(m_graphics.GetCalls(),
              (std::vector<std::string>{"SetViewport(0, 0, 768, 1024)", "SetViewport(0, 0, 1024, 768)"}));
}

} // namespace
} // namespace Ostrel::Graphics::Testing
