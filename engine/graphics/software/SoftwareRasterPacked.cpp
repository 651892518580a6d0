/*
 * Blends a span of source pixels into target pixels with SSE2, or reports that the build cannot.
 * BlendSpanPacked picks the modulation and BlendKernelForMode the mode, both as template
 * arguments, so the pixel loop does not branch on either. BlendKernel then cuts the span into
 * fours, and BlendFour widens, modulates and repacks them, calling BlendWide for the modes that
 * weight by alpha.
 */
#include <cstdint>
#include <cstring>

#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRaster_local.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The packed path: four pixels a step, each channel widened to a 16-bit lane. A product of a channel
// and a weight is exact in 16 bits for every weight up to 256, so it is formed with the low
// multiply; the alpha blend's signed difference is scaled by 128 and multiplied by twice the weight
// with the high multiply, which gives floor((s - d) x (a + 1) / 256).
namespace Ostrel::Graphics::SoftwareRaster {

#if defined(__SSE2__)

namespace {

// Copies lane 3 of each pixel over its four lanes; one shuffle reaches only half the register,
// hence two.
inline __m128i AlphaLanes(__m128i wide) noexcept
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(wide, 0xFF), 0xFF);
}

// Expects lanes of 0 to 255 and may return up to 510, which the caller's saturating pack clamps.
// Copy and plain add must not come here: they would fall into the last branch.
template <int32_t Mode>
inline __m128i BlendWide(__m128i d, __m128i s) noexcept
{
    const __m128i alpha = AlphaLanes(s);
    if constexpr (Mode == SoftwareBlendPremultiplied) {
        // Alpha 0 gives weight 256 and keeps d exactly; alpha 255 gives weight 1, and 255 x 1 >> 8
        // = 0 leaves s alone.
        const __m128i weight = _mm_sub_epi16(_mm_set1_epi16(256), alpha);
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(d, weight), 8), s);
    } else if constexpr (Mode == SoftwareBlendAlpha) {
        const __m128i weight2 = _mm_slli_epi16(_mm_add_epi16(alpha, _mm_set1_epi16(1)), 1);
        // The difference times 128 stays within +-32640, so it fits a signed lane. With s = 200, d
        // = 100 and a = 127: 12800 x 256 >> 16 = 50, giving 150.
        const __m128i difference = _mm_slli_epi16(_mm_sub_epi16(s, d), 7);
        return _mm_add_epi16(d, _mm_mulhi_epi16(difference, weight2));
    } else {
        const __m128i weight = _mm_add_epi16(alpha, _mm_set1_epi16(1));
        return _mm_add_epi16(d, _mm_srli_epi16(_mm_mullo_epi16(s, weight), 8));
    }
}

template <int32_t Mode, bool Modulate>
inline __m128i BlendFour(__m128i d, __m128i s, __m128i colorWeight) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    if constexpr (Mode == SoftwareBlendAdd && !Modulate) {
        return _mm_adds_epu8(d, s);
    } else {
        __m128i sLow = _mm_unpacklo_epi8(s, zero);
        __m128i sHigh = _mm_unpackhi_epi8(s, zero);
        // Modulation precedes blending, so the alpha that weights the blend is the modulated one.
        // A colour channel of 128 turns 200 into 200 x 129 >> 8 = 100.
        if constexpr (Modulate) {
            sLow = _mm_srli_epi16(_mm_mullo_epi16(sLow, colorWeight), 8);
            sHigh = _mm_srli_epi16(_mm_mullo_epi16(sHigh, colorWeight), 8);
        }
        if constexpr (Mode == SoftwareBlendCopy) {
            return _mm_packus_epi16(sLow, sHigh);
        } else if constexpr (Mode == SoftwareBlendAdd) {
            return _mm_adds_epu8(d, _mm_packus_epi16(sLow, sHigh));
        } else {
            const __m128i dLow = _mm_unpacklo_epi8(d, zero);
            const __m128i dHigh = _mm_unpackhi_epi8(d, zero);
            return _mm_packus_epi16(BlendWide<Mode>(dLow, sLow), BlendWide<Mode>(dHigh, sHigh));
        }
    }
}

template <int32_t Mode, bool Modulate>
void BlendKernel(uint32_t* target, const uint32_t* source, int32_t count, uint32_t color) noexcept
{
    // Each channel's weight c + 1, for two pixels.
    const __m128i colorWeight = _mm_add_epi16(
        _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(color)), _mm_setzero_si128()), _mm_set1_epi16(1));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), BlendFour<Mode, Modulate>(d, s, colorWeight));
    }
    // One to three pixels remain, such as 3 of 7. They pass through local arrays because a full
    // load or store would run past the span; the zero lanes are computed but not copied back.
    if (i < count) {
        uint32_t sourceTail[4] = {};
        uint32_t targetTail[4] = {};
        const size_t bytes = static_cast<size_t>(count - i) * sizeof(uint32_t);
        std::memcpy(sourceTail, source + i, bytes);
        std::memcpy(targetTail, target + i, bytes);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sourceTail));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(targetTail));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(targetTail), BlendFour<Mode, Modulate>(d, s, colorWeight));
        std::memcpy(target + i, targetTail, bytes);
    }
}

template <bool Modulate>
void BlendKernelForMode(uint32_t* target, const uint32_t* source, int32_t count, int32_t mode,
                        uint32_t color) noexcept
{
    switch (mode) {
    case SoftwareBlendAdd:
        BlendKernel<SoftwareBlendAdd, Modulate>(target, source, count, color);
        break;
    case SoftwareBlendPremultiplied:
        BlendKernel<SoftwareBlendPremultiplied, Modulate>(target, source, count, color);
        break;
    case SoftwareBlendAlpha:
        BlendKernel<SoftwareBlendAlpha, Modulate>(target, source, count, color);
        break;
    case SoftwareBlendAdditiveAlpha:
        BlendKernel<SoftwareBlendAdditiveAlpha, Modulate>(target, source, count, color);
        break;
    // An unknown mode value draws as a copy.
    default:
        BlendKernel<SoftwareBlendCopy, Modulate>(target, source, count, color);
        break;
    }
}

} // namespace

#endif

// True means the span was blended; false means the target is untouched and the caller must blend
// it another way.
bool BlendSpanPacked([[maybe_unused]] uint32_t* target, [[maybe_unused]] const uint32_t* source,
                     [[maybe_unused]] int32_t count, [[maybe_unused]] int32_t mode,
                     [[maybe_unused]] uint32_t color) noexcept
{
#if defined(__SSE2__)
    // All-ones colour would give weight 256 in each lane, which changes nothing, so the multiply
    // is skipped.
    if (color == kSoftwareNoModulation) {
        BlendKernelForMode<false>(target, source, count, mode, color);
    } else {
        BlendKernelForMode<true>(target, source, count, mode, color);
    }
    return true;
#else
    return false;
#endif
}

} // namespace Ostrel::Graphics::SoftwareRaster

namespace Ostrel::Graphics {

// Tests the same macro as BlendSpanPacked, so the two answers agree. It describes the build, not
// the running processor.
bool IsPackedPixelPathAvailable() noexcept
{
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

} // namespace Ostrel::Graphics
