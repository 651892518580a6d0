/*
 * Animates text by fading glyphs in one after another, or out when reversed. Apply turns the
 * elapsed time into a progress per glyph and lets the Get calls derive scale, angle, alpha and
 * position from it. It changes the records in place, so running it again on its own output would
 * compound the effect.
 */
#include "engine/graphics/TextEffect.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Random.h"

namespace Ostrel::Graphics {

CTextToolFadeEffect::CTextToolFadeEffect(float delay, float duration, bool reverse, bool shuffle, int shuffleSeed)
    : m_delay(delay), m_duration(duration), m_reverse(reverse), m_shuffle(shuffle), m_shuffleSeed(shuffleSeed)
{
}

float CTextToolFadeEffect::GetProgress(int index) const noexcept
{
    const double start = static_cast<double>(index) * static_cast<double>(m_delay);
    float progress = 0.0f;
    if (m_duration > 0.0f) {
        progress = static_cast<float>((m_elapsed - start) / static_cast<double>(m_duration));
    } else {
        // No fade: each glyph appears whole at its start.
        progress = m_elapsed >= start ? 1.0f : 0.0f;
    }
    if (m_reverse) {
        progress = 1.0f - progress;
    }
    return std::clamp(progress, 0.0f, 1.0f);
}

void CTextToolFadeEffect::Apply(std::vector<STextGlyphRecord>& records)
{
    const size_t count = records.size();
    if (count == 0) {
        m_finished = m_elapsed > 0.0;
    } else {
        // The last glyph starts latest: five glyphs with delay 0.1 and duration 0.5 finish once
        // 0.9 has passed.
        m_finished = m_elapsed > static_cast<double>(count - 1) * static_cast<double>(m_delay) +
                                     static_cast<double>(m_duration);
    }
    if (m_shuffle) {
        // Seeding anew on each call repeats the same order for the same seed and count, so glyphs
        // keep their turn between calls.
        CRandomGenerator random(static_cast<uint32_t>(m_shuffleSeed));
        for (size_t index = count; index >= 2; --index) {
            std::swap(records[index - 1], records[random.Next() % index]);
        }
    }
    for (size_t position = 0; position < count; ++position) {
        STextGlyphRecord& record = records[position];
        const int index = static_cast<int>(position);
        const float width =
            record.sprite != nullptr ? static_cast<float>(record.sprite->GetImageWidth(record.imageIndex)) : 0.0f;
        const float height =
            record.sprite != nullptr ? static_cast<float>(record.sprite->GetImageHeight(record.imageIndex)) : 0.0f;
        const float progress = GetProgress(index);
        BeginGlyph(index);
        const STextEffectPoint scale = GetScale(progress, index);
        record.angle = GetAngle(progress, index);
        const float alpha = static_cast<float>(record.color >> 24) * GetAlpha(progress, index);
        const auto alphaByte = static_cast<uint32_t>(std::clamp(static_cast<int>(alpha), 0, 255));
        record.color = (record.color & 0x00FFFFFFu) | (alphaByte << 24);
        STextEffectPoint centre = GetOrigin({record.centreX, record.centreY}, progress, index);
        // Scales the corner about the origin, then moves to the glyph's centre: x 10, origin 20,
        // scale 0.5 and width 8 give 17.
        STextEffectPoint position2D{(record.x - centre.x) * scale.x + centre.x + width * 0.5f * scale.x,
                                    (record.y - centre.y) * scale.y + centre.y + height * 0.5f * scale.y};
        position2D = GetPosition(position2D, progress, index);
        // The pivot is passed relative to the new position, here 20 - 17 = 3.
        centre = GetPivot({centre.x - position2D.x, centre.y - position2D.y}, progress, index);
        record.x = position2D.x;
        record.y = position2D.y;
        record.centreX = centre.x;
        record.centreY = centre.y;
        record.scaleX *= scale.x;
        record.scaleY *= scale.y;
    }
}

} // namespace Ostrel::Graphics
