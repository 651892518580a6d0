#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include "platform/gl/GLMapping.h"

namespace Ostrel::Platform::GL {
namespace {

TEST(GLMapping, StencilCodesAreStencilOperations)
{
    const uint32_t expected[] = {GL_KEEP, GL_ZERO, GL_INCR, GL_REPLACE, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    for (int code = 1; code <= 8; ++code) {
        EXPECT_EQ(MapStencilOp(code), expected[code - 1]) << code;
    }
    EXPECT_EQ(MapStencilOp(0), static_cast<uint32_t>(GL_KEEP));
    EXPECT_EQ(MapStencilOp(9), static_cast<uint32_t>(GL_KEEP));
}

TEST(GLMapping, CompareAndAddressAndCull)
{
    EXPECT_EQ(MapCompare(1), static_cast<uint32_t>(GL_NEVER));
    EXPECT_EQ(MapCompare(8), static_cast<uint32_t>(GL_ALWAYS));
    EXPECT_EQ(MapCompare(9), 0u);
    EXPECT_EQ(MapTextureAddress(AddressWrap), static_cast<uint32_t>(GL_REPEAT));
    EXPECT_EQ(MapTextureAddress(AddressClamp), static_cast<uint32_t>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(MapTextureAddress(AddressMirror), static_cast<uint32_t>(GL_MIRRORED_REPEAT));
    EXPECT_EQ(MapCullFace(CullNone, GL_CCW), 0u);
    EXPECT_EQ(MapCullFace(CullCounterClockwise, GL_CCW), static_cast<uint32_t>(GL_FRONT));
    EXPECT_EQ(MapCullFace(CullClockwise, GL_CCW), static_cast<uint32_t>(GL_BACK));
    // Unknown modes cull a real face instead of passing 0 to glCullFace.
    EXPECT_EQ(MapCullFace(7, GL_CW), static_cast<uint32_t>(GL_FRONT));
}

TEST(GLMapping, FiltersNeverGiveAMipFilterForMagnification)
{
    for (int mag = 0; mag <= 4; ++mag) {
        const uint32_t value = MapMagFilter(mag);
        EXPECT_TRUE(value == GL_NEAREST || value == GL_LINEAR) << mag;
    }
    EXPECT_EQ(MapMinFilter(FilterPoint, FilterPoint, 2), static_cast<uint32_t>(GL_NEAREST_MIPMAP_NEAREST));
    EXPECT_EQ(MapMinFilter(FilterPoint, FilterLinear, 3), static_cast<uint32_t>(GL_NEAREST_MIPMAP_LINEAR));
    EXPECT_EQ(MapMinFilter(FilterLinear, FilterPoint, 2), static_cast<uint32_t>(GL_LINEAR_MIPMAP_NEAREST));
    EXPECT_EQ(MapMinFilter(FilterLinear, FilterLinear, 2), static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR));
    EXPECT_EQ(MapMinFilter(FilterLinear, FilterLinear, 1), static_cast<uint32_t>(GL_LINEAR));
    EXPECT_EQ(MapMinFilter(FilterLinear, FilterLinear, 0), static_cast<uint32_t>(GL_NEAREST));
    EXPECT_EQ(MapMinFilter(5, FilterLinear, 2), static_cast<uint32_t>(GL_NEAREST));
}

TEST(GLMapping, PrimitiveVertexCounts)
{
    struct SCase {
        int type;
        int first;
        int count;
        uint32_t mode;
        int64_t firstVertex;
        int64_t vertices;
    };
    const SCase cases[] = {
        {PrimitiveTriangleStrip, 0, 3, GL_TRIANGLE_STRIP, 0, 5}, {PrimitiveLineStrip, 0, 3, GL_LINE_STRIP, 0, 4},
        {PrimitiveQuadList, 2, 3, GL_QUADS, 8, 12},              {PrimitiveLineList, 1, 2, GL_LINES, 2, 4},
        {PrimitiveTriangleList, 1, 2, GL_TRIANGLES, 3, 6},       {99, 4, 2, GL_POINTS, 4, 2},
    };
    for (const SCase& item : cases) {
        const SDrawRange range = MapPrimitives(item.type, item.first, item.count);
        EXPECT_EQ(range.mode, item.mode) << item.type;
        EXPECT_EQ(range.firstVertex, item.firstVertex) << item.type;
        EXPECT_EQ(range.vertexCount, item.vertices) << item.type;
    }
}

TEST(GLMapping, IndicesAreCheckedAgainstTheVertexCount)
{
    const uint16_t shortIndices[] = {0, 1, 2, 3, 7};
    const uint32_t longIndices[] = {0, 3, 70000};
    const auto* shorts = reinterpret_cast<const uint8_t*>(shortIndices);
    const auto* longs = reinterpret_cast<const uint8_t*>(longIndices);
    EXPECT_TRUE(AreIndicesWithin(shorts, 2, 0, 4, 4));
    EXPECT_FALSE(AreIndicesWithin(shorts, 2, 0, 5, 4));
    EXPECT_TRUE(AreIndicesWithin(shorts, 2, 4, 1, 8));
    EXPECT_TRUE(AreIndicesWithin(shorts, 2, 1, 0, 0));
    EXPECT_TRUE(AreIndicesWithin(longs, 4, 0, 2, 4));
    EXPECT_FALSE(AreIndicesWithin(longs, 4, 1, 2, 65536));
    EXPECT_TRUE(AreIndicesWithin(longs, 4, 2, 1, 70001));
}

TEST(GLMapping, DriverVersionCheck)
{
    EXPECT_FALSE(IsDriverVersionSupported("1.2.1"));
    EXPECT_FALSE(IsDriverVersionSupported("0.9"));
    EXPECT_TRUE(IsDriverVersionSupported("1.3"));
    EXPECT_TRUE(IsDriverVersionSupported("2.0"));
    EXPECT_TRUE(IsDriverVersionSupported("4.5 (Compatibility Profile) Mesa 22.3.6"));
    EXPECT_TRUE(IsDriverVersionSupported("OpenGL ES"));
}

} // namespace
} // namespace Ostrel::Platform::GL
