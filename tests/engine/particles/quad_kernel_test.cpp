// The vector quad writer against the portable quad arithmetic it repeats: the same bytes for hard
// values in every lane of a four-particle write, and for many random particles.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintQuadKernel.h"

namespace {

using GlintParticles::CFlatQuadWriter;
using GlintParticles::CGlintParticle;
using GlintParticles::SQuadConstants;
using GlintParticles::GlintGraphics::SVertex;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 3.0e38f;

struct STurnedParticle {
    CGlintParticle particle;
};

// The drawn sine and cosine as drawing works them out.
void Turn(STurnedParticle& turned, float rotation)
{
    turned.particle.rotation = rotation;
    turned.particle.drawnRotation = rotation;
    turned.particle.drawnCosine = rotation != 0.0f ? std::cos(rotation) : 1.0f;
    turned.particle.drawnSine = rotation != 0.0f ? std::sin(rotation) : rotation;
}

void MakeOrdinary(STurnedParticle& turned, float shift)
{
    Turn(turned, 0.3f + shift);
    CGlintParticle& p = turned.particle;
    p.position[0] = 10.0f + shift;
    p.position[1] = -20.0f;
    p.position[2] = 3.0f;
    p.size = 0.25f;
    p.opacity = 0.8f;
    p.color[0] = 0.2f;
    p.color[1] = 0.4f;
    p.color[2] = 0.6f;
    p.color[3] = 1.0f;
    p.offsetFromEmitter[0] = 1.0f;
}

SQuadConstants OrdinaryConstants(bool redFirst)
{
    SQuadConstants constants;
    constants.frameWidth = 32.0f;
    constants.frameHeight = 16.0f;
    constants.colorScale[0] = 1.0f;
    constants.colorScale[1] = 0.9f;
    constants.colorScale[2] = 0.8f;
    constants.alphaScale = 0.7f;
    constants.redFirst = redFirst;
    constants.pivot[0] = 0.25f;
    constants.pivot[1] = -0.5f;
    constants.rootOffset[0] = 5.0f;
    constants.rootOffset[1] = 6.0f;
    constants.scale = 1.5f;
    const float cornerUV[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    std::memcpy(constants.cornerUV, cornerUV, sizeof(cornerUV));
    return constants;
}

// The portable arithmetic of a flat quad, as the emitter's general path does it.
void PortableQuad(const SQuadConstants& constants, const STurnedParticle& turned, SVertex* quad)
{
    const CGlintParticle& particle = turned.particle;
    float position[3];
    GlintParticles::DrawnPosition(constants, particle, position);
    float u[3];
    float v[3];
    GlintParticles::FlatAxes(constants.frameWidth * particle.size, constants.frameHeight * particle.size,
                             particle.drawnCosine, particle.drawnSine, u, v);
    float centre[3];
    GlintParticles::BuildCorners(constants, position, u, v, GlintParticles::PackColor(constants, particle), quad,
                                 centre);
}

::testing::AssertionResult SameBytes(const SVertex* expected, const SVertex* actual)
{
    if (std::memcmp(expected, actual, 4 * sizeof(SVertex)) == 0) {
        return ::testing::AssertionSuccess();
    }
    auto result = ::testing::AssertionFailure();
    const auto* a = reinterpret_cast<const uint32_t*>(expected);
    const auto* b = reinterpret_cast<const uint32_t*>(actual);
    for (size_t word = 0; word < 4 * sizeof(SVertex) / 4; ++word) {
        if (a[word] != b[word]) {
            char line[64];
            std::snprintf(line, sizeof(line), "vertex %zu field %zu: %08x vs %08x; ", word / 6, word % 6, a[word],
                          b[word]);
            result << line;
        }
    }
    return result;
}

struct SHardCase {
    const char* name;
    void (*change)(SQuadConstants& constants, STurnedParticle& turned);
};

// Both paths on the particle alone and in each lane of a four-particle write among ordinary ones.
void ExpectSameInEveryLane(bool redFirst, const SHardCase& hard)
{
    SQuadConstants constants = OrdinaryConstants(redFirst);
    STurnedParticle tested;
    MakeOrdinary(tested, 0.5f);
    hard.change(constants, tested);
    const CFlatQuadWriter writer(constants);
    SVertex expected[4];
    PortableQuad(constants, tested, expected);
    SVertex single[4];
    writer.Write(tested.particle, single);
    EXPECT_TRUE(SameBytes(expected, single)) << "single";
    if (!CFlatQuadWriter::HandlesFour(constants)) {
        return;
    }
    for (int lane = 0; lane < 4; ++lane) {
        STurnedParticle four[4];
        const CGlintParticle* particles[4];
        for (int n = 0; n < 4; ++n) {
            MakeOrdinary(four[n], static_cast<float>(n));
            if (n == lane) {
                SQuadConstants same = OrdinaryConstants(redFirst);
                MakeOrdinary(four[n], 0.5f);
                hard.change(same, four[n]);
            }
            particles[n] = &four[n].particle;
        }
        SVertex written[16];
        writer.WriteFour(particles, written);
        for (int n = 0; n < 4; ++n) {
            SVertex reference[4];
            PortableQuad(constants, four[n], reference);
            EXPECT_TRUE(SameBytes(reference, written + n * 4)) << "lane " << lane << ", quad " << n;
        }
    }
}

const SHardCase kHardCases[] = {
    {"ordinary", [](SQuadConstants&, STurnedParticle&) {}},
    {"zero size", [](SQuadConstants&, STurnedParticle& t) { t.particle.size = 0.0f; }},
    {"negative zero size", [](SQuadConstants&, STurnedParticle& t) { t.particle.size = -0.0f; }},
    {"negative size", [](SQuadConstants&, STurnedParticle& t) { t.particle.size = -2.5f; }},
    {"negative zero rotation", [](SQuadConstants&, STurnedParticle& t) { Turn(t, -0.0f); }},
    {"zero rotation at negative zero",
     [](SQuadConstants& k, STurnedParticle& t) {
         Turn(t, 0.0f);
         t.particle.position[0] = -0.0f;
         t.particle.position[1] = -0.0f;
         t.particle.position[2] = -0.0f;
         k.rootOffset[0] = -0.0f;
         k.rootOffset[2] = -0.0f;
     }},
    // z is 0 - pivot x 0 - pivot x 0: its sign follows the pivot's.
    {"negative zero z with negative pivot",
     [](SQuadConstants& k, STurnedParticle& t) {
         t.particle.position[2] = -0.0f;
         k.pivot[0] = -1.0f;
         k.pivot[1] = -1.0f;
         k.rootOffset[2] = -0.0f;
     }},
    {"negative zero scale", [](SQuadConstants& k, STurnedParticle&) { k.scale = -0.0f; }},
    {"negative scale", [](SQuadConstants& k, STurnedParticle&) { k.scale = -3.0f; }},
    {"huge position",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.position[0] = kHuge;
         t.particle.position[1] = -kHuge;
     }},
    {"huge size overflows", [](SQuadConstants&, STurnedParticle& t) { t.particle.size = kHuge; }},
    {"infinite size", [](SQuadConstants&, STurnedParticle& t) { t.particle.size = kInf; }},
    {"infinite pivot", [](SQuadConstants& k, STurnedParticle&) { k.pivot[0] = kInf; }},
    {"huge rotation", [](SQuadConstants&, STurnedParticle& t) { Turn(t, 1.0e30f); }},
    {"tiny values",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.size = 1.0e-40f;
         t.particle.position[0] = 1.0e-42f;
     }},
    {"colour above one and below zero",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.color[0] = 2.0f;
         t.particle.color[1] = -1.0f;
         t.particle.color[2] = -0.0f;
         t.particle.color[3] = 1.0f;
     }},
    {"colour on the rounding edge",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.color[0] = 0.5f / 255.0f;
         t.particle.color[1] = 1.5f / 255.0f;
         t.particle.color[2] = 254.5f / 255.0f;
         t.particle.color[3] = 1.0f;
         t.particle.opacity = 1.0f;
     }},
    {"NaN colour",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.color[0] = kNaN;
         t.particle.color[2] = -kNaN;
     }},
    {"NaN opacity", [](SQuadConstants&, STurnedParticle& t) { t.particle.opacity = kNaN; }},
    {"infinite colour",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.color[1] = kInf;
         t.particle.color[3] = -kInf;
     }},
    {"NaN colour scale", [](SQuadConstants& k, STurnedParticle&) { k.colorScale[1] = kNaN; }},
    {"full tint",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.tintAmount = 1.0f;
         t.particle.tint[0] = 0.9f;
         t.particle.tint[3] = 0.5f;
     }},
    {"half tint",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.tintAmount = 0.5f;
         t.particle.tint[0] = 0.9f;
         t.particle.tint[1] = 0.1f;
         t.particle.tint[3] = 0.5f;
     }},
    {"tint with NaN",
     [](SQuadConstants&, STurnedParticle& t) {
         t.particle.tintAmount = 0.25f;
         t.particle.tint[2] = kNaN;
     }},
    {"NaN tint amount", [](SQuadConstants&, STurnedParticle& t) { t.particle.tintAmount = kNaN; }},
    {"following the emitter",
     [](SQuadConstants& k, STurnedParticle&) {
         k.follow = 1.0f;
         k.emitterPosition[0] = 7.0f;
     }},
    {"following halfway",
     [](SQuadConstants& k, STurnedParticle&) {
         k.follow = 0.5f;
         k.emitterPosition[1] = -7.0f;
     }},
};

TEST(QuadKernelTest, VectorWriterMatchesThePortableBytesOnHardCases)
{
    for (bool redFirst : {false, true}) {
        for (const SHardCase& hard : kHardCases) {
            SCOPED_TRACE(std::string(hard.name) + (redFirst ? ", red first" : ", blue first"));
            ExpectSameInEveryLane(redFirst, hard);
        }
    }
}

TEST(QuadKernelTest, VectorWriterMatchesThePortableBytesOnRandomParticles)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> wide(-2000.0f, 2000.0f);
    std::uniform_real_distribution<float> angle(-20.0f, 20.0f);
    auto colourValue = [&] { return unit(random) * 1.2f - 0.1f; };
    constexpr int kParticles = 20000;
    int mismatches = 0;
    for (bool redFirst : {false, true}) {
        SQuadConstants constants = OrdinaryConstants(redFirst);
        constants.pivot[0] = wide(random) / 1000.0f;
        constants.pivot[1] = wide(random) / 1000.0f;
        constants.scale = unit(random) * 3.0f;
        constants.rootOffset[0] = wide(random);
        constants.rootOffset[1] = wide(random);
        constants.alphaScale = unit(random);
        const CFlatQuadWriter writer(constants);
        std::vector<STurnedParticle> particles(kParticles / 2);
        for (STurnedParticle& turned : particles) {
            // A quarter of them unturned, as most particles are.
            Turn(turned, unit(random) < 0.25f ? 0.0f : angle(random));
            CGlintParticle& p = turned.particle;
            for (float& axis : p.position) {
                axis = wide(random);
            }
            p.size = unit(random) * 4.0f - 0.5f;
            p.opacity = unit(random);
            for (int i = 0; i < 4; ++i) {
                p.color[i] = colourValue();
                p.tint[i] = colourValue();
            }
            const float tintChoice = unit(random);
            p.tintAmount = tintChoice < 0.4f ? 0.0f : (tintChoice < 0.6f ? 1.0f : unit(random));
        }
        for (size_t first = 0; first + 4 <= particles.size(); first += 4) {
            const CGlintParticle* four[4];
            for (int n = 0; n < 4; ++n) {
                four[n] = &particles[first + n].particle;
            }
            SVertex written[16];
            writer.WriteFour(four, written);
            for (int n = 0; n < 4; ++n) {
                SVertex expected[4];
                PortableQuad(constants, particles[first + n], expected);
                SVertex single[4];
                writer.Write(particles[first + n].particle, single);
                if (!SameBytes(expected, written + n * 4) || !SameBytes(expected, single)) {
                    ADD_FAILURE_AT(__FILE__, __LINE__) << "particle " << first + n << (redFirst ? ", red first" : "")
                                                       << ": " << SameBytes(expected, written + n * 4).message()
                                                       << SameBytes(expected, single).message();
                    if (++mismatches == 5) {
                        return;
                    }
                }
            }
        }
    }
}

} // namespace
