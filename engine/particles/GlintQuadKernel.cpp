#include "engine/particles/GlintQuadKernel.h"

#include <algorithm>

namespace GlintParticles {

namespace {

uint32_t PackChannel(float value)
{
    // Authored colours lie within 0..1; anything outside (or NaN) must not bleed into other channels.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}

} // namespace

uint32_t PackColor(const SQuadConstants& constants, const CGlintParticle& particle)
{
    float color[4];
    const float amount = particle.tintAmount;
    for (int i = 0; i < 4; ++i) {
        if (amount == 0.0f) {
            color[i] = particle.color[i];
        } else if (amount == 1.0f) {
            color[i] = particle.tint[i];
        } else {
            color[i] = particle.color[i] * (1.0f - amount) + particle.tint[i] * amount;
        }
    }
    color[0] *= constants.colorScale[0];
    color[1] *= constants.colorScale[1];
    color[2] *= constants.colorScale[2];
    color[3] *= constants.alphaScale * particle.opacity;
    const uint32_t red = PackChannel(color[0]);
    const uint32_t green = PackChannel(color[1]);
    const uint32_t blue = PackChannel(color[2]);
    const uint32_t alpha = PackChannel(color[3]);
    return constants.redFirst ? (alpha << 24 | blue << 16 | green << 8 | red)
                              : (alpha << 24 | red << 16 | green << 8 | blue);
}

void DrawnPosition(const SQuadConstants& constants, const CGlintParticle& particle, float position[3])
{
    const float follow = constants.follow;
    for (int axis = 0; axis < 3; ++axis) {
        if (follow == 0.0f) {
            position[axis] = particle.position[axis];
            continue;
        }
        const float followed = constants.emitterPosition[axis] + particle.offsetFromEmitter[axis];
        position[axis] =
            follow == 1.0f ? followed : particle.position[axis] + (followed - particle.position[axis]) * follow;
    }
}

void FlatAxes(float halfWidth, float halfHeight, float cosine, float sine, float u[3], float v[3])
{
    u[0] = halfWidth * cosine;
    u[1] = halfWidth * sine;
    u[2] = 0.0f;
    v[0] = -halfHeight * sine;
    v[1] = halfHeight * cosine;
    v[2] = 0.0f;
}

void BuildCorners(const SQuadConstants& constants, const float position[3], const float u[3], const float v[3],
                  uint32_t packed, GlintGraphics::SVertex* quad, float centre[3])
{
    for (int i = 0; i < 3; ++i) {
        centre[i] = position[i] - constants.pivot[0] * u[i] - constants.pivot[1] * v[i];
    }
    static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int corner = 0; corner < 4; ++corner) {
        float p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = centre[i] + kCornerSigns[corner][0] * u[i] + kCornerSigns[corner][1] * v[i];
            p[i] = constants.rootOffset[i] + constants.scale * p[i];
        }
        if (!constants.transformIdentity) {
            const auto& m = constants.transform;
            const float x = m[0][0] * p[0] + m[0][1] * p[1] + m[0][2] * p[2] + m[0][3];
            const float y = m[1][0] * p[0] + m[1][1] * p[1] + m[1][2] * p[2] + m[1][3];
            const float z = m[2][0] * p[0] + m[2][1] * p[1] + m[2][2] * p[2] + m[2][3];
            p[0] = x;
            p[1] = y;
            p[2] = z;
        }
        quad[corner] = {p[0], p[1], p[2], packed, constants.cornerUV[corner][0], constants.cornerUV[corner][1]};
    }
}

#if defined(GLINT_QUAD_KERNEL_SSE2)

namespace {

constexpr float kCornerSignX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
constexpr float kCornerSignY[4] = {-1.0f, -1.0f, 1.0f, 1.0f};

} // namespace

CFlatQuadWriter::CFlatQuadWriter(const SQuadConstants& constants)
    : m_constants(constants),
      m_colorScale(_mm_setr_ps(constants.colorScale[0], constants.colorScale[1], constants.colorScale[2], 0.0f)),
      m_pivot0(_mm_set1_ps(constants.pivot[0])), m_pivot1(_mm_set1_ps(constants.pivot[1])),
      m_rootOffset(_mm_setr_ps(constants.rootOffset[0], constants.rootOffset[1], constants.rootOffset[2], 0.0f)),
      m_rootX(_mm_set1_ps(constants.rootOffset[0])), m_rootY(_mm_set1_ps(constants.rootOffset[1])),
      m_rootZ(_mm_set1_ps(constants.rootOffset[2])), m_scale(_mm_set1_ps(constants.scale)),
      m_frameWidth(_mm_set1_ps(constants.frameWidth)), m_frameHeight(_mm_set1_ps(constants.frameHeight))
{
    for (int corner = 0; corner < 4; ++corner) {
        const float u = constants.cornerUV[corner][0];
        const float v = constants.cornerUV[corner][1];
        m_cornerUV[corner] = corner % 2 == 0 ? _mm_setr_ps(u, v, 0.0f, 0.0f) : _mm_setr_ps(0.0f, 0.0f, u, v);
    }
}

// PackColor with the four channels side by side.
uint32_t CFlatQuadWriter::PackColorVector(const CGlintParticle& particle) const
{
    const float amount = particle.tintAmount;
    __m128 color;
    if (amount == 0.0f) {
        color = _mm_loadu_ps(particle.color);
    } else if (amount == 1.0f) {
        color = _mm_loadu_ps(particle.tint);
    } else {
        color = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(particle.color), _mm_set1_ps(1.0f - amount)),
                           _mm_mul_ps(_mm_loadu_ps(particle.tint), _mm_set1_ps(amount)));
    }
    const float alphaScale = m_constants.alphaScale * particle.opacity;
    const __m128 scale = _mm_or_ps(m_colorScale, _mm_setr_ps(0.0f, 0.0f, 0.0f, alphaScale));
    color = _mm_mul_ps(color, scale);
    // value >= 0 ? min(value, 1) : 0, with NaN failing the comparison.
    const __m128 inRange = _mm_cmpge_ps(color, _mm_setzero_ps());
    const __m128 clamped = _mm_and_ps(inRange, _mm_min_ps(color, _mm_set1_ps(1.0f)));
    __m128i channels =
        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    if (!m_constants.redFirst) {
        channels = _mm_shuffle_epi32(channels, _MM_SHUFFLE(3, 0, 1, 2));
    }
    const __m128i words = _mm_packs_epi32(channels, channels);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// Corners hold x, y, z in lanes 0 to 2.
void CFlatQuadWriter::StoreQuad(const __m128 corners[4], uint32_t packed, GlintGraphics::SVertex* quad) const
{
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 color = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, static_cast<int32_t>(packed)));
    __m128 vertex[4];
    for (int corner = 0; corner < 4; ++corner) {
        vertex[corner] = _mm_or_ps(_mm_and_ps(corners[corner], xyz), color);
    }
    // Four 24-byte vertices in six 16-byte stores.
    float* out = &quad[0].x;
    _mm_storeu_ps(out, vertex[0]);
    _mm_storeu_ps(out + 4, _mm_movelh_ps(m_cornerUV[0], vertex[1]));
    _mm_storeu_ps(out + 8, _mm_movehl_ps(m_cornerUV[1], vertex[1]));
    _mm_storeu_ps(out + 12, vertex[2]);
    _mm_storeu_ps(out + 16, _mm_movelh_ps(m_cornerUV[2], vertex[3]));
    _mm_storeu_ps(out + 20, _mm_movehl_ps(m_cornerUV[3], vertex[3]));
}

void CFlatQuadWriter::Write(const CGlintParticle& particle, float cosine, float sine,
                            GlintGraphics::SVertex* quad) const
{
    const uint32_t packed = PackColorVector(particle);
    float position[3];
    DrawnPosition(m_constants, particle, position);
    const float halfWidth = m_constants.frameWidth * particle.size;
    const float halfHeight = m_constants.frameHeight * particle.size;
    float u[4];
    float v[4];
    FlatAxes(halfWidth, halfHeight, cosine, sine, u, v);
    u[3] = 0.0f;
    v[3] = 0.0f;
    const __m128 uAxis = _mm_loadu_ps(u);
    const __m128 vAxis = _mm_loadu_ps(v);
    const __m128 centre =
        _mm_sub_ps(_mm_sub_ps(_mm_setr_ps(position[0], position[1], position[2], 0.0f), _mm_mul_ps(m_pivot0, uAxis)),
                   _mm_mul_ps(m_pivot1, vAxis));
    __m128 corners[4];
    for (int corner = 0; corner < 4; ++corner) {
        const __m128 p = _mm_add_ps(_mm_add_ps(centre, _mm_mul_ps(_mm_set1_ps(kCornerSignX[corner]), uAxis)),
                                    _mm_mul_ps(_mm_set1_ps(kCornerSignY[corner]), vAxis));
        corners[corner] = _mm_add_ps(m_rootOffset, _mm_mul_ps(m_scale, p));
    }
    StoreQuad(corners, packed, quad);
}

void CFlatQuadWriter::WriteFour(const CGlintParticle* const particles[4], const float cosine[4], const float sine[4],
                                GlintGraphics::SVertex* quads) const
{
    // The particles side by side: lane n is particles[n].
    __m128 x = _mm_loadu_ps(particles[0]->position);
    __m128 y = _mm_loadu_ps(particles[1]->position);
    __m128 z = _mm_loadu_ps(particles[2]->position);
    __m128 unused = _mm_loadu_ps(particles[3]->position);
    _MM_TRANSPOSE4_PS(x, y, z, unused);
    const __m128 size = _mm_setr_ps(particles[0]->size, particles[1]->size, particles[2]->size, particles[3]->size);
    const __m128 halfWidth = _mm_mul_ps(m_frameWidth, size);
    const __m128 halfHeight = _mm_mul_ps(m_frameHeight, size);
    const __m128 c = _mm_loadu_ps(cosine);
    const __m128 s = _mm_loadu_ps(sine);
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 ux = _mm_mul_ps(halfWidth, c);
    const __m128 uy = _mm_mul_ps(halfWidth, s);
    const __m128 vx = _mm_mul_ps(_mm_xor_ps(halfHeight, signBit), s);
    const __m128 vy = _mm_mul_ps(halfHeight, c);
    const __m128 centreX = _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(m_pivot0, ux)), _mm_mul_ps(m_pivot1, vx));
    const __m128 centreY = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(m_pivot0, uy)), _mm_mul_ps(m_pivot1, vy));
    const __m128 centreZ = _mm_sub_ps(_mm_sub_ps(z, _mm_mul_ps(m_pivot0, zero)), _mm_mul_ps(m_pivot1, zero));
    const __m128 colors = _mm_castsi128_ps(_mm_setr_epi32(
        static_cast<int32_t>(PackColorVector(*particles[0])), static_cast<int32_t>(PackColorVector(*particles[1])),
        static_cast<int32_t>(PackColorVector(*particles[2])), static_cast<int32_t>(PackColorVector(*particles[3]))));
    // vertices[corner][n]: corner of particles[n] as x, y, z and the colour's bits.
    __m128 vertices[4][4];
    for (int corner = 0; corner < 4; ++corner) {
        const __m128 signX = _mm_set1_ps(kCornerSignX[corner]);
        const __m128 signY = _mm_set1_ps(kCornerSignY[corner]);
        __m128 px = _mm_add_ps(_mm_add_ps(centreX, _mm_mul_ps(signX, ux)), _mm_mul_ps(signY, vx));
        __m128 py = _mm_add_ps(_mm_add_ps(centreY, _mm_mul_ps(signX, uy)), _mm_mul_ps(signY, vy));
        __m128 pz = _mm_add_ps(_mm_add_ps(centreZ, _mm_mul_ps(signX, zero)), _mm_mul_ps(signY, zero));
        px = _mm_add_ps(m_rootX, _mm_mul_ps(m_scale, px));
        py = _mm_add_ps(m_rootY, _mm_mul_ps(m_scale, py));
        pz = _mm_add_ps(m_rootZ, _mm_mul_ps(m_scale, pz));
        __m128 packed = colors;
        _MM_TRANSPOSE4_PS(px, py, pz, packed);
        vertices[corner][0] = px;
        vertices[corner][1] = py;
        vertices[corner][2] = pz;
        vertices[corner][3] = packed;
    }
    for (int n = 0; n < 4; ++n) {
        float* out = &quads[n * 4].x;
        _mm_storeu_ps(out, vertices[0][n]);
        _mm_storeu_ps(out + 4, _mm_movelh_ps(m_cornerUV[0], vertices[1][n]));
        _mm_storeu_ps(out + 8, _mm_movehl_ps(m_cornerUV[1], vertices[1][n]));
        _mm_storeu_ps(out + 12, vertices[2][n]);
        _mm_storeu_ps(out + 16, _mm_movelh_ps(m_cornerUV[2], vertices[3][n]));
        _mm_storeu_ps(out + 20, _mm_movehl_ps(m_cornerUV[3], vertices[3][n]));
    }
}

#else

CFlatQuadWriter::CFlatQuadWriter(const SQuadConstants& constants) : m_constants(constants) {}

void CFlatQuadWriter::Write(const CGlintParticle& particle, float cosine, float sine,
                            GlintGraphics::SVertex* quad) const
{
    float position[3];
    DrawnPosition(m_constants, particle, position);
    float u[3];
    float v[3];
    FlatAxes(m_constants.frameWidth * particle.size, m_constants.frameHeight * particle.size, cosine, sine, u, v);
    float centre[3];
    BuildCorners(m_constants, position, u, v, PackColor(m_constants, particle), quad, centre);
}

void CFlatQuadWriter::WriteFour(const CGlintParticle* const particles[4], const float cosine[4], const float sine[4],
                                GlintGraphics::SVertex* quads) const
{
    for (int n = 0; n < 4; ++n) {
        Write(*particles[n], cosine[n], sine[n], quads + n * 4);
    }
}

#endif

} // namespace GlintParticles
