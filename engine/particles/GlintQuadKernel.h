#pragma once

#include <cstdint>

#include "engine/particles/GlintGraphics.h"
#include "engine/particles/GlintParticle.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define GLINT_QUAD_KERNEL_SSE2 1
#include <emmintrin.h>
#endif

// The arithmetic of one particle's quad. The vector writer repeats the portable steps operation for
// operation, so both give the same bytes.
namespace GlintParticles {

class CGlintParticleLayer;

// What every quad of one layer's draw shares, worked out once before its particles.
struct SQuadConstants {
    GlintGraphics::IDevice* device = nullptr;
    const CGlintParticleLayer* layer = nullptr;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float colorScale[3] = {};
    // The emitter's alpha scale times the device's global alpha; the particle's opacity comes last.
    float alphaScale = 0.0f;
    bool redFirst = false;
    float follow = 0.0f;
    float emitterPosition[3] = {};
    float pivot[2] = {};
    bool oriented = false;
    float rootOffset[3] = {};
    float scale = 1.0f;
    bool transformIdentity = true;
    float transform[3][4] = {};
    float cornerUV[4][2] = {};
};

// The particle's colour, tinted and scaled, as the device stores vertex colours.
uint32_t PackColor(const SQuadConstants& constants, const CGlintParticle& particle);
// Where the quad is centred before the pivot, after following the emitter.
void DrawnPosition(const SQuadConstants& constants, const CGlintParticle& particle, float position[3]);
// The half axes of a quad lying in the view plane, turned by the angle of the given cosine and sine.
void FlatAxes(float halfWidth, float halfHeight, float cosine, float sine, float u[3], float v[3]);
// The four corners about the half axes, placed by the root emitter; `centre` is where the pivot
// puts the quad before that.
void BuildCorners(const SQuadConstants& constants, const float position[3], const float u[3], const float v[3],
                  uint32_t packed, GlintGraphics::SVertex* quad, float centre[3]);

// Writes the quads of a layer whose quads lie in the view plane and whose root emitter has no
// transform (Handles). WriteFour takes four particles at once when the layer does not follow its
// emitter (HandlesFour). The particles' drawn sine and cosine must be those of their rotation.
class CFlatQuadWriter {
public:
    explicit CFlatQuadWriter(const SQuadConstants& constants);

    static bool Handles(const SQuadConstants& constants) noexcept
    {
        return !constants.oriented && constants.transformIdentity;
    }
    static bool HandlesFour(const SQuadConstants& constants) noexcept
    {
        return Handles(constants) && constants.follow == 0.0f;
    }

    void Write(const CGlintParticle& particle, GlintGraphics::SVertex* quad) const;
    // The quads of particles[0..3] one after another from `quads`.
    void WriteFour(const CGlintParticle* const particles[4], GlintGraphics::SVertex* quads) const;

private:
    const SQuadConstants& m_constants;
#if defined(GLINT_QUAD_KERNEL_SSE2)
    uint32_t PackColorVector(const CGlintParticle& particle) const;
    void StoreQuad(const __m128 corners[4], uint32_t packed, GlintGraphics::SVertex* quad) const;

    __m128 m_colorScale;
    __m128 m_pivot0;
    __m128 m_pivot1;
    __m128 m_rootOffset;
    __m128 m_rootX;
    __m128 m_rootY;
    __m128 m_rootZ;
    __m128 m_scale;
    // The texture coordinates of corner n in lanes 0 and 1 (even corners) or 2 and 3 (odd corners).
    __m128 m_cornerUV[4];
    __m128 m_frameWidth;
    __m128 m_frameHeight;
#endif
};

} // namespace GlintParticles
