/*
 * Scales bitmaps by area averaging, so that each output pixel is the weighted mean of the source
 * rectangle it covers. Resample first brings the source to four 8-bit channels through
 * ConvertPixels when needed, then builds one list of spans for rows and one for columns and sums
 * the pixels over each pair. The result goes to the output bitmap only at the end, through
 * SetImage, which CopyFrom uses as well.
 */
#include "engine/image/BitmapIO.h"

#include "engine/image/BitmapIO_local.h"
#include "engine/image/ConvertPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace Ostrel {

using namespace ImageReading;

namespace {

// The source rows (or columns) that one output row covers, with the share of each.
struct CSpan
{
    int32_t first;
    int32_t last;
    float firstWeight;
    float lastWeight;
};

// With 5 source rows and 2 output rows the step is 2.5: the first span takes rows 0 to 2 with
// weights 1, 1 and 0.5, the second rows 2 to 4 with 0.5, 1 and 1. The weights of a span add up to
// the step.
std::vector<CSpan> MakeSpans(int32_t sourceLength, int32_t outputLength, float step)
{
    std::vector<CSpan> spans(static_cast<size_t>(outputLength));
    for (int32_t i = 0; i < outputLength; ++i) {
        const float begin = static_cast<float>(i) * step;
        const float end = static_cast<float>(i + 1) * step;
        CSpan& span = spans[static_cast<size_t>(i)];
        span.first = std::min(static_cast<int32_t>(std::floor(begin)), sourceLength - 1);
        // Where the final span ends at the source length, the clamp keeps the index inside the
        // image.
        span.last = std::min(static_cast<int32_t>(std::floor(end)), sourceLength - 1);
        // When enlarging, a span can lie inside one source row, and the second argument limits its
        // weight to the span's length.
        span.firstWeight = std::min(1.0f - (begin - static_cast<float>(span.first)), end - begin);
        span.lastWeight = end - static_cast<float>(span.last);
    }
    return spans;
}

// The first index is tested before the last because a span inside one row has both equal, and only
// firstWeight is right then.
float SpanWeight(const CSpan& span, int32_t index)
{
    if (index == span.first) {
        return span.firstWeight;
    }
    return index == span.last ? span.lastWeight : 1.0f;
}

} // namespace

void CBitmapIO::CopyFrom(const CBitmapIO& source)
{
    if (&source == this) {
        return;
    }
    std::unique_ptr<uint8_t[]> pixels;
    if (source.m_Pixels) {
        pixels = std::make_unique_for_overwrite<uint8_t[]>(source.m_pixelsSize);
        std::memcpy(pixels.get(), source.m_Pixels.get(), source.m_pixelsSize);
    }
    SetImage(source.m_Width, source.m_Height, std::move(pixels), source.m_pixelsSize, source.m_Format);
}

bool CBitmapIO::Resample(int32_t width, int32_t height, CBitmapIO& output) const
{
    // An equal size copies in the bitmap's own format; other sizes give A8B8G8R8.
    if (width == m_Width && height == m_Height) {
        output.CopyFrom(*this);
        return true;
    }
    if (!IsImageSizeAllowed(width, height) || !m_Pixels || m_Width <= 0 || m_Height <= 0) {
        return output.Fail();
    }
    const size_t sourceBytes = static_cast<size_t>(m_Width) * m_Height * 4;
    std::unique_ptr<uint8_t[]> converted;
    const uint8_t* source = m_Pixels.get();
    if (!m_Format.IsEqual(PixelFormatA8B8G8R8)) {
        converted = AllocateBytes(sourceBytes);
        if (!converted || !ConvertPixels(m_Width, m_Height, m_Format, m_Pixels.get(), 0, PixelFormatA8B8G8R8,
                                         converted.get(), 0, DitherNone, DitherNone)) {
            return output.Fail();
        }
        source = converted.get();
    } else if (m_pixelsSize < sourceBytes) {
        return output.Fail();
    }

    const size_t outputBytes = static_cast<size_t>(width) * height * 4;
    std::unique_ptr<uint8_t[]> pixels = AllocateBytes(outputBytes);
    if (!pixels) {
        return output.Fail();
    }
    const float stepY = static_cast<float>(m_Height) / static_cast<float>(height);
    const float stepX = static_cast<float>(m_Width) / static_cast<float>(width);
    // The weights of one output pixel add up to stepX * stepY, so halving both sides gives a scale
    // of 0.25.
    const float scale = 1.0f / (stepX * stepY);
    const std::vector<CSpan> rows = MakeSpans(m_Height, height, stepY);
    const std::vector<CSpan> columns = MakeSpans(m_Width, width, stepX);
    uint8_t* target = pixels.get();
    for (const CSpan& rowSpan : rows) {
        for (const CSpan& columnSpan : columns) {
            float sums[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int32_t y = rowSpan.first; y <= rowSpan.last; ++y) {
                const float rowWeight = SpanWeight(rowSpan, y);
                const uint8_t* pixel = source + (static_cast<size_t>(y) * m_Width + columnSpan.first) * 4;
                for (int32_t x = columnSpan.first; x <= columnSpan.last; ++x, pixel += 4) {
                    const float columnWeight = SpanWeight(columnSpan, x);
                    for (int k = 0; k < 4; ++k) {
                        sums[k] += static_cast<float>(pixel[k]) * rowWeight * columnWeight;
                    }
                }
            }
            for (int k = 0; k < 4; ++k) {
                const float value = sums[k] * scale;
                // The fraction is cut off, not rounded: 127.9 becomes 127.
                target[k] = static_cast<uint8_t>(std::clamp(std::trunc(value), 0.0f, 255.0f));
            }
            target += 4;
        }
    }
    output.SetImage(width, height, std::move(pixels), outputBytes, PixelFormatA8B8G8R8);
    return true;
}

} // namespace Ostrel
