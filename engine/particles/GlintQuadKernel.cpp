/*
 * Turns particles into textured quads of four vertices each. The portable functions give the
 * reference arithmetic: PackColor makes the vertex colour, DrawnPosition the centre, FlatAxes the
 * half axes, and BuildCorners joins them into vertices. CFlatQuadWriter does the same work for
 * flat, untransformed quads, either with SSE2 or by calling those functions, as chosen at compile
 * time. The two builds must agree to the byte, so a change to the order or grouping of float
 * operations in one place has to be repeated in the others. The SQuadConstants are shared by
 * reference and stay unchanged while a layer is written.
 */
#include "engine/particles/GlintQuadKernel.h"

#include <algorithm>

namespace GlintParticles {

namespace {

uint32_t PackChannel(float value)
{
    // Authored colours lie within 0..1; anything outside (or NaN) must not bleed into other channels.
    const float clamped = value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and
    // 1.0 becomes 255.5, which truncates to 255 and still fits a byte.
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}

} // namespace

uint32_t PackColor(const SQuadConstants& constants, const CGlintParticle& particle)
{
    float color[4];
    const float amount = particle.tintAmount;
    for (int i = 0; i < 4; ++i) {
        // Amounts of exactly 0 and 1 copy one colour instead of blending. Blending would multiply
        // the other colour by zero, which gives NaN if that colour is infinite or NaN.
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
    // The right side is multiplied out first, so alphaScale and opacity are combined before they
    // meet the colour's alpha. The vector versions keep this grouping, because another one could
    // round differently.
    color[3] *= constants.alphaScale * particle.opacity;
    const uint32_t red = PackChannel(color[0]);
    const uint32_t green = PackChannel(color[1]);
    const uint32_t blue = PackChannel(color[2]);
    const uint32_t alpha = PackChannel(color[3]);
    // Red takes the lowest byte when redFirst is set, otherwise blue does; green and alpha keep
    // their places. Opaque pure red is 0xFF0000FF in the first case and 0xFFFF0000 in the second.
    return constants.redFirst ? (alpha << 24 | blue << 16 | green << 8 | red)
                              : (alpha << 24 | red << 16 | green << 8 | blue);
}

void DrawnPosition(const SQuadConstants& constants, const CGlintParticle& particle, float position[3])
{
    const float follow = constants.follow;
    for (int axis = 0; axis < 3; ++axis) {
        // Without following, the particle's own position is used bit for bit, and neither the
        // emitter position nor the offset is read.
        if (follow == 0.0f) {
            position[axis] = particle.position[axis];
            continue;
        }
        const float followed = constants.emitterPosition[axis] + particle.offsetFromEmitter[axis];
        // Partial following moves the particle part of the way to its place relative to the
        // emitter: position 10, followed 20 and follow 0.25 give 12.5. At exactly 1 the followed
        // value is taken directly, since subtracting and adding the position again could round it.
        position[axis] =
            follow == 1.0f ? followed : particle.position[axis] + (followed - particle.position[axis]) * follow;
    }
}

void FlatAxes(float halfWidth, float halfHeight, float cosine, float sine, float u[3], float v[3])
{
    // These are the vectors (halfWidth, 0) and (0, halfHeight) turned by the angle, so they stay
    // perpendicular. A quarter turn, cosine 0 and sine 1, gives u = (0, halfWidth) and v =
    // (-halfHeight, 0).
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
        // The pivot is measured in half axes. A pivot of (1, 0) shifts the centre by -u, so the
        // middle of the edge on the +u side lands on the particle's position.
        centre[i] = position[i] - constants.pivot[0] * u[i] - constants.pivot[1] * v[i];
    }
    // The corners run round the outline rather than row by row. cornerUV is indexed by the same
    // order, so the two must change together.
    static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int corner = 0; corner < 4; ++corner) {
        float p[3];
        for (int i = 0; i < 3; ++i) {
            p[i] = centre[i] + kCornerSigns[corner][0] * u[i] + kCornerSigns[corner][1] * v[i];
            // Scaling happens about the origin before the root offset is added, so the offset
            // itself is not scaled.
            p[i] = constants.rootOffset[i] + constants.scale * p[i];
        }
        // The transform comes last, as three rows with the translation in the fourth column. Each
        // row reads all of p, so the results wait in x, y and z until the three sums are done.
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

// The same corner order as kCornerSigns in BuildCorners, split by axis.
constexpr float kCornerSignX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
constexpr float kCornerSignY[4] = {-1.0f, -1.0f, 1.0f, 1.0f};

} // namespace

// Spreads the shared constants over vectors once, so that the writing of each particle needs no
// repeated set-up. The constants are also kept by reference and must outlive the writer; changing
// them afterwards would not reach the copies made here. Lane 3 of m_colorScale is left zero for
// the particle's alpha, which PackColorVector merges in.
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
        // The half a corner's UV sits in is the half StoreQuad and WriteFour need: the UV of an
        // even corner is followed by the next corner's x and y, while the UV of an odd corner
        // comes after its own z and colour.
        m_cornerUV[corner] = corner % 2 == 0 ? _mm_setr_ps(u, v, 0.0f, 0.0f) : _mm_setr_ps(0.0f, 0.0f, u, v);
    }
}

// PackColor with the four channels side by side.
uint32_t CFlatQuadWriter::PackColorVector(const CGlintParticle& particle) const
{
    // The same three cases as in PackColor, chosen by the same exact comparisons.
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
    // The OR acts as a merge: each lane is all zero bits in one of the two operands, so the other
    // passes through unchanged.
    const __m128 scale = _mm_or_ps(m_colorScale, _mm_setr_ps(0.0f, 0.0f, 0.0f, alphaScale));
    color = _mm_mul_ps(color, scale);
    // value >= 0 ? min(value, 1) : 0, with NaN failing the comparison.
    const __m128 inRange = _mm_cmpge_ps(color, _mm_setzero_ps());
    // _mm_min_ps returns its second operand for NaN, which would be 1 here. The mask turns that
    // lane, and negative ones, into 0.
    const __m128 clamped = _mm_and_ps(inRange, _mm_min_ps(color, _mm_set1_ps(1.0f)));
    __m128i channels =
        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    if (!m_constants.redFirst) {
        // Swaps lanes 0 and 2, so blue ends up in the lowest byte and red in the third. Green and
        // alpha stay put.
        channels = _mm_shuffle_epi32(channels, _MM_SHUFFLE(3, 0, 1, 2));
    }
    // Narrows the four lanes to 16 and then 8 bits, lane 0 becoming the lowest byte. The values
    // are already within 0..255, so the saturation of the packing steps changes nothing.
    const __m128i words = _mm_packs_epi32(channels, channels);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// Corners hold x, y, z in lanes 0 to 2.
void CFlatQuadWriter::StoreQuad(const __m128 corners[4], uint32_t packed, GlintGraphics::SVertex* quad) const
{
    // Lane 3 of a corner is cleared and the packed colour put there as raw bits. Converting the
    // colour to a float value instead would change its bytes.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 color = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, static_cast<int32_t>(packed)));
    __m128 vertex[4];
    for (int corner = 0; corner < 4; ++corner) {
        vertex[corner] = _mm_or_ps(_mm_and_ps(corners[corner], xyz), color);
    }
    // Four 24-byte vertices in six 16-byte stores.
    float* out = &quad[0].x;
    // Counted in floats, corner 0 fills 0 to 3, its UV 4 and 5, corner 1 runs from 6 to 9 and its
    // UV is 10 and 11; corners 2 and 3 repeat this from 12. The six stores cover exactly 96 bytes
    // and touch nothing beyond the quad.
    _mm_storeu_ps(out, vertex[0]);
    _mm_storeu_ps(out + 4, _mm_movelh_ps(m_cornerUV[0], vertex[1]));
    _mm_storeu_ps(out + 8, _mm_movehl_ps(m_cornerUV[1], vertex[1]));
    _mm_storeu_ps(out + 12, vertex[2]);
    _mm_storeu_ps(out + 16, _mm_movelh_ps(m_cornerUV[2], vertex[3]));
    _mm_storeu_ps(out + 20, _mm_movehl_ps(m_cornerUV[3], vertex[3]));
}

// Valid for layers that Handles accepts, since the orientation and the transform are not looked at
// here. Following is honoured through DrawnPosition, so this also serves the layers WriteFour
// cannot take.
void CFlatQuadWriter::Write(const CGlintParticle& particle, GlintGraphics::SVertex* quad) const
{
    const uint32_t packed = PackColorVector(particle);
    float position[3];
    DrawnPosition(m_constants, particle, position);
    const float halfWidth = m_constants.frameWidth * particle.size;
    const float halfHeight = m_constants.frameHeight * particle.size;
    // Four elements rather than three, because the loads below read 16 bytes. FlatAxes fills just
    // three, so the last is set to zero by hand.
    float u[4];
    float v[4];
    FlatAxes(halfWidth, halfHeight, particle.drawnCosine, particle.drawnSine, u, v);
    u[3] = 0.0f;
    v[3] = 0.0f;
    const __m128 uAxis = _mm_loadu_ps(u);
    const __m128 vAxis = _mm_loadu_ps(v);
    const __m128 centre =
        _mm_sub_ps(_mm_sub_ps(_mm_setr_ps(position[0], position[1], position[2], 0.0f), _mm_mul_ps(m_pivot0, uAxis)),
                   _mm_mul_ps(m_pivot1, vAxis));
    __m128 corners[4];
    for (int corner = 0; corner < 4; ++corner) {
        // Multiplying by the sign and then adding, u before v, repeats the steps of BuildCorners.
        const __m128 p = _mm_add_ps(_mm_add_ps(centre, _mm_mul_ps(_mm_set1_ps(kCornerSignX[corner]), uAxis)),
                                    _mm_mul_ps(_mm_set1_ps(kCornerSignY[corner]), vAxis));
        corners[corner] = _mm_add_ps(m_rootOffset, _mm_mul_ps(m_scale, p));
    }
    StoreQuad(corners, packed, quad);
}

namespace {

// PackChannel on four values; NaN fails the comparison.
__m128i PackChannels(__m128 values)
{
    const __m128 inRange = _mm_cmpge_ps(values, _mm_setzero_ps());
    const __m128 clamped = _mm_and_ps(inRange, _mm_min_ps(values, _mm_set1_ps(1.0f)));
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(clamped, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
}

// Where the mask is set, a; elsewhere b.
__m128 Select(__m128 mask, __m128 a, __m128 b)
{
    // Works bit by bit, so each lane of the mask must be all ones or all zeros, as the SSE
    // comparisons return it.
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

} // namespace

// The corners are centre - u - v, centre + u - v, centre + u + v and centre - u + v: adding -1 x u
// or 1 x u gives the same bits as subtracting or adding u, NaN included.
void CFlatQuadWriter::WriteFour(const CGlintParticle* const particles[4], GlintGraphics::SVertex* quads) const
{
    // The particles side by side: lane n is particles[n].
    __m128 x = _mm_loadu_ps(particles[0]->position);
    // Each load reads four floats, so the particle needs readable memory after its third
    // coordinate; that extra value ends up in `unused`. Positions are taken as they are, without
    // DrawnPosition, which is why the layer's follow must be 0.
    __m128 y = _mm_loadu_ps(particles[1]->position);
    __m128 z = _mm_loadu_ps(particles[2]->position);
    __m128 unused = _mm_loadu_ps(particles[3]->position);
    _MM_TRANSPOSE4_PS(x, y, z, unused);

    // PackColor, one channel per vector.
    __m128 red = _mm_loadu_ps(particles[0]->color);
    __m128 green = _mm_loadu_ps(particles[1]->color);
    __m128 blue = _mm_loadu_ps(particles[2]->color);
    __m128 alpha = _mm_loadu_ps(particles[3]->color);
    // Until this transpose each vector holds all four channels of one particle; the names become
    // true after it.
    _MM_TRANSPOSE4_PS(red, green, blue, alpha);
    const __m128 amount = _mm_setr_ps(particles[0]->tintAmount, particles[1]->tintAmount,
                                      particles[2]->tintAmount, particles[3]->tintAmount);
    // Amounts of 0, 1, 0.25 and 0 give the lane mask 1001, so the tints are loaded. Four zeros
    // give 0xF, and the tint work is skipped for the whole group.
    const __m128 untinted = _mm_cmpeq_ps(amount, _mm_setzero_ps());
    if (_mm_movemask_ps(untinted) != 0xF) {
        __m128 tintRed = _mm_loadu_ps(particles[0]->tint);
        __m128 tintGreen = _mm_loadu_ps(particles[1]->tint);
        __m128 tintBlue = _mm_loadu_ps(particles[2]->tint);
        __m128 tintAlpha = _mm_loadu_ps(particles[3]->tint);
        _MM_TRANSPOSE4_PS(tintRed, tintGreen, tintBlue, tintAlpha);
        const __m128 fullTint = _mm_cmpeq_ps(amount, _mm_set1_ps(1.0f));
        const __m128 rest = _mm_sub_ps(_mm_set1_ps(1.0f), amount);
        auto tinted = [&](__m128 color, __m128 tint) {
            // The blend is computed for all lanes, then replaced where the amount is exactly 0 or
            // 1. Whatever the unused blend held, NaN included, is dropped, which matches the
            // branches of PackColor.
            const __m128 blend = _mm_add_ps(_mm_mul_ps(color, rest), _mm_mul_ps(tint, amount));
            return Select(untinted, color, Select(fullTint, tint, blend));
        };
        red = tinted(red, tintRed);
        green = tinted(green, tintGreen);
        blue = tinted(blue, tintBlue);
        alpha = tinted(alpha, tintAlpha);
    }
    // Sine, cosine, size and opacity lie side by side in each particle: one load a particle.
    __m128 s = _mm_loadu_ps(&particles[0]->drawnSine);
    __m128 c = _mm_loadu_ps(&particles[1]->drawnSine);
    __m128 size = _mm_loadu_ps(&particles[2]->drawnSine);
    __m128 opacity = _mm_loadu_ps(&particles[3]->drawnSine);
    // This relies on the particle declaring sine, cosine, size and opacity as consecutive floats
    // in that order. Reordering them or putting a field between would mix up the values without a
    // compile error.
    _MM_TRANSPOSE4_PS(s, c, size, opacity);
    const __m128i redBits = PackChannels(_mm_mul_ps(red, _mm_set1_ps(m_constants.colorScale[0])));
    const __m128i greenBits = PackChannels(_mm_mul_ps(green, _mm_set1_ps(m_constants.colorScale[1])));
    const __m128i blueBits = PackChannels(_mm_mul_ps(blue, _mm_set1_ps(m_constants.colorScale[2])));
    const __m128i alphaBits =
        PackChannels(_mm_mul_ps(alpha, _mm_mul_ps(_mm_set1_ps(m_constants.alphaScale), opacity)));
    const __m128i low = m_constants.redFirst ? redBits : blueBits;
    const __m128i high = m_constants.redFirst ? blueBits : redBits;
    // Each channel is at most 255, so the shifted bytes do not overlap. The cast keeps the bits,
    // letting the colours travel as the fourth lane through the transpose below.
    const __m128 colors = _mm_castsi128_ps(
        _mm_or_si128(_mm_or_si128(low, _mm_slli_epi32(greenBits, 8)),
                     _mm_or_si128(_mm_slli_epi32(high, 16), _mm_slli_epi32(alphaBits, 24))));

    const __m128 halfWidth = _mm_mul_ps(m_frameWidth, size);
    const __m128 halfHeight = _mm_mul_ps(m_frameHeight, size);
    const __m128 zero = _mm_setzero_ps();
    const __m128 ux = _mm_mul_ps(halfWidth, c);
    const __m128 uy = _mm_mul_ps(halfWidth, s);
    // Flipping the sign bit is a true negation: a zero half height becomes -0, as in FlatAxes,
    // where subtracting from zero would give +0.
    const __m128 vx = _mm_mul_ps(_mm_xor_ps(halfHeight, _mm_set1_ps(-0.0f)), s);
    const __m128 vy = _mm_mul_ps(halfHeight, c);
    const __m128 centreX = _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(m_pivot0, ux)), _mm_mul_ps(m_pivot1, vx));
    const __m128 centreY = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(m_pivot0, uy)), _mm_mul_ps(m_pivot1, vy));
    // The axes have no z part, yet the terms stay. A zero times an infinite or NaN pivot is NaN,
    // and such a result must come out as it does in Write.
    const __m128 centreZ = _mm_sub_ps(_mm_sub_ps(z, _mm_mul_ps(m_pivot0, zero)), _mm_mul_ps(m_pivot1, zero));
    // Each of these points serves two corners: corners 0 and 3 start from back, 1 and 2 from
    // ahead. Applying u first and v later keeps the order used in Write.
    const __m128 backX = _mm_sub_ps(centreX, ux);
    const __m128 backY = _mm_sub_ps(centreY, uy);
    const __m128 backZ = _mm_sub_ps(centreZ, zero);
    const __m128 aheadX = _mm_add_ps(centreX, ux);
    const __m128 aheadY = _mm_add_ps(centreY, uy);
    const __m128 aheadZ = _mm_add_ps(centreZ, zero);
    // Two corners at a time: vertex[corner][n] is the corner of particles[n] as x, y, z and the
    // colour's bits.
    auto corners = [&](__m128 fromX, __m128 fromY, __m128 fromZ, bool plusV, __m128 vertex[4]) {
        __m128 px = plusV ? _mm_add_ps(fromX, vx) : _mm_sub_ps(fromX, vx);
        __m128 py = plusV ? _mm_add_ps(fromY, vy) : _mm_sub_ps(fromY, vy);
        __m128 pz = plusV ? _mm_add_ps(fromZ, zero) : _mm_sub_ps(fromZ, zero);
        vertex[0] = _mm_add_ps(m_rootX, _mm_mul_ps(m_scale, px));
        vertex[1] = _mm_add_ps(m_rootY, _mm_mul_ps(m_scale, py));
        vertex[2] = _mm_add_ps(m_rootZ, _mm_mul_ps(m_scale, pz));
        vertex[3] = colors;
        // Turns four vectors of x, y, z and colour into one finished vertex start per particle.
        _MM_TRANSPOSE4_PS(vertex[0], vertex[1], vertex[2], vertex[3]);
    };
    __m128 first[4];
    __m128 second[4];
    // Corners 0 and 1 of the four quads, which fill the first 12 floats of each.
    corners(backX, backY, backZ, false, first);
    corners(aheadX, aheadY, aheadZ, false, second);
    for (int n = 0; n < 4; ++n) {
        float* out = &quads[n * 4].x;
        _mm_storeu_ps(out, first[n]);
        _mm_storeu_ps(out + 4, _mm_movelh_ps(m_cornerUV[0], second[n]));
        _mm_storeu_ps(out + 8, _mm_movehl_ps(m_cornerUV[1], second[n]));
    }
    // Corners 2 and 3, with ahead now coming first because the order runs round the outline. The
    // arrays are reused, so the earlier corners must already be stored.
    corners(aheadX, aheadY, aheadZ, true, first);
    corners(backX, backY, backZ, true, second);
    for (int n = 0; n < 4; ++n) {
        float* out = &quads[n * 4].x;
        _mm_storeu_ps(out + 12, first[n]);
        _mm_storeu_ps(out + 16, _mm_movelh_ps(m_cornerUV[2], second[n]));
        _mm_storeu_ps(out + 20, _mm_movehl_ps(m_cornerUV[3], second[n]));
    }
}

#else

CFlatQuadWriter::CFlatQuadWriter(const SQuadConstants& constants) : m_constants(constants) {}

void CFlatQuadWriter::Write(const CGlintParticle& particle, GlintGraphics::SVertex* quad) const
{
    float position[3];
    DrawnPosition(m_constants, particle, position);
    float u[3];
    float v[3];
    FlatAxes(m_constants.frameWidth * particle.size, m_constants.frameHeight * particle.size, particle.drawnCosine,
             particle.drawnSine, u, v);
    float centre[3];
    // BuildCorners also reports the pivoted centre, which is not needed here.
    BuildCorners(m_constants, position, u, v, PackColor(m_constants, particle), quad, centre);
}

void CFlatQuadWriter::WriteFour(const CGlintParticle* const particles[4], GlintGraphics::SVertex* quads) const
{
    // This build goes through Write and so would follow the emitter too, but the SSE2 build does
    // not. Callers must keep to HandlesFour in either case.
    for (int n = 0; n < 4; ++n) {
        Write(*particles[n], quads + n * 4);
    }
}

#endif

} // namespace GlintParticles
