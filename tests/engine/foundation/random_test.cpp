#include "engine/foundation/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Ostrel {
namespace {

// Expected values come from a separate model of the generator's 32-bit arithmetic. Indices 268
// to 275 span the first draw after which the two cursors meet and the second one skips on.
struct SExpectedSequence {
    uint32_t seed;
    uint32_t first[8];
    uint32_t aroundFirstWrap[3];  // indices 15 to 17: the second cursor wraps to 0 after index 15
    uint32_t aroundFirstMeeting[8];  // indices 268 to 275
    uint32_t index1999;
};

const SExpectedSequence kSequences[] = {
    {0,
     {0xD37C61C6u, 0x4050A169u, 0x3CC1DF59u, 0x820E173Du, 0x030A984Eu, 0xA60E1969u, 0x2684671Cu, 0x00634311u},
     {0xED51C296u, 0x1D7C3650u, 0x4F8593D5u},
     {0x81371F53u, 0xF7A38047u, 0xDFD328ADu, 0xD4ED6AACu, 0x80622F9Eu, 0x32B941B4u, 0x613EC894u, 0x6E462162u},
     0x4707CAA0u},
    {12345,
     {0x5FC8C3EDu, 0x3D647E69u, 0x8B9EE8F9u, 0xCF0C968Du, 0xA4D1187Eu, 0xFB03AD81u, 0x75FA6B1Cu, 0xCF203B45u},
     {0x9C12A096u, 0xEEA1E7C2u, 0x48F12CC9u},
     {0xBAE81136u, 0xBE65887Eu, 0xF664AFCDu, 0x91EEEA30u, 0xC634A359u, 0x5668FC73u, 0xBE4C63A2u, 0x1F7B6D49u},
     0x511BB41Au},
};

std::vector<uint32_t> Draw(CRandomGenerator& generator, size_t count)
{
    std::vector<uint32_t> values(count);
    for (uint32_t& value : values) {
        value = generator.Next();
    }
    return values;
}

TEST(RandomGenerator, SeededSequencesMatchTheModel)
{
    for (const SExpectedSequence& expected : kSequences) {
        CRandomGenerator generator(expected.seed);
        const std::vector<uint32_t> values = Draw(generator, 2000);
        for (size_t index = 0; index < 8; ++index) {
            EXPECT_EQ(values[index], expected.first[index]) << "seed " << expected.seed << " index " << index;
            EXPECT_EQ(values[268 + index], expected.aroundFirstMeeting[index])
                << "seed " << expected.seed << " index " << 268 + index;
        }
        for (size_t index = 0; index < 3; ++index) {
            EXPECT_EQ(values[15 + index], expected.aroundFirstWrap[index]) << "seed " << expected.seed;
        }
        EXPECT_EQ(values[1999], expected.index1999) << "seed " << expected.seed;
    }
}

TEST(RandomGenerator, ReseedingRestartsTheSequence)
{
    CRandomGenerator generator(12345);
    const std::vector<uint32_t> first = Draw(generator, 300);
    generator.Seed(12345);
    EXPECT_EQ(Draw(generator, 300), first);

    CRandomGenerator unseeded;
    EXPECT_EQ(unseeded.Next(), kSequences[0].first[0]);  // an unseeded generator starts from seed 0
}

TEST(RandomGenerator, RangeDrawsOnlyWhenThereIsAChoice)
{
    struct SCase {
        uint32_t low;
        uint32_t high;
    };
    const SCase cases[] = {{5, 5}, {7, 3}, {10, 19}, {0, 1}, {0, UINT32_MAX}, {1, UINT32_MAX}, {100, 100000}};
    for (const SCase& testCase : cases) {
        CRandomGenerator generator(99);
        CRandomGenerator twin(99);
        const uint32_t value = generator.Range(testCase.low, testCase.high);
        if (testCase.low >= testCase.high) {
            EXPECT_EQ(value, testCase.low);
            EXPECT_EQ(generator.Next(), twin.Next()) << "no number drawn for " << testCase.low;
            continue;
        }
        const uint32_t span = testCase.high - testCase.low + 1;
        const uint32_t drawn = twin.Next();
        EXPECT_EQ(value, span == 0 ? drawn : testCase.low + drawn % span) << testCase.low << ".." << testCase.high;
        EXPECT_GE(value, testCase.low);
        EXPECT_LE(value, testCase.high);
    }
}

TEST(RandomGenerator, TheProcessGeneratorIsOneInstance)
{
    EXPECT_EQ(&GetRandomGenerator(), &GetRandomGenerator());
}

TEST(FloorFloat, GivesTheLargestIntegerNotAbove)
{
    struct SCase {
        float value;
        float expected;
    };
    const SCase cases[] = {
        {-0.5f, -1.0f},           {2.0f, 2.0f},           {16777216.0f, 16777216.0f}, {0.3f, 0.0f},
        {-0.3f, -1.0f},           {2.5f, 2.0f},           {3.5f, 3.0f},               {-2.5f, -3.0f},
        {8388607.5f, 8388607.0f}, {-8388607.5f, -8388608.0f}, {8388608.0f, 8388608.0f}, {-1e30f, -1e30f},
        {1e-40f, 0.0f},           {-1e-40f, -1.0f},
    };
    for (const SCase& testCase : cases) {
        EXPECT_EQ(FloorFloat(testCase.value), testCase.expected) << testCase.value;
    }
    EXPECT_TRUE(std::isnan(FloorFloat(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(FloorFloat(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());
}

TEST(FloorFloat, AgreesWithTheLibraryFloorOverTheFloatRange)
{
    // Every 4099th bit pattern of both signs: fractions, the 2^23 boundary and the integral range.
    for (uint32_t bits = 0; bits < 0x7F800000u; bits += 4099) {
        for (const uint32_t sign : {0u, 0x80000000u}) {
            const float value = std::bit_cast<float>(bits | sign);
            ASSERT_EQ(FloorFloat(value), std::floor(value)) << value;
        }
    }
}

TEST(CeilFloat, GivesTheSmallestIntegerNotBelow)
{
    const float negativeHalf = CeilFloat(-0.5f);
    EXPECT_EQ(negativeHalf, 0.0f);
    EXPECT_TRUE(std::signbit(negativeHalf));
    EXPECT_EQ(CeilFloat(1.2f), 2.0f);
    EXPECT_EQ(CeilFloat(-1.2f), -1.0f);
    EXPECT_EQ(CeilFloat(3.0f), 3.0f);
}

} // namespace
} // namespace Ostrel
