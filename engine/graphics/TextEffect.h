#pragma once

#include <vector>

#include "engine/graphics/TextTool.h"

// Effects that animate the glyphs a text tool stored in letter mode, before DrawStoredGlyphs.
namespace Ostrel::Graphics {

struct STextEffectPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class CTextToolBaseEffect {
public:
    virtual ~CTextToolBaseEffect() = default;
    virtual void Apply(std::vector<STextGlyphRecord>& records) = 0;
    virtual void Advance(float seconds) = 0;
};

// Prints text glyph by glyph; the hooks shape each glyph by its progress (0 to 1).
class CTextToolPrintingEffectBase : public CTextToolBaseEffect {
public:
    virtual void BeginGlyph(int index) = 0;
    virtual STextEffectPoint GetScale(float progress, int index) = 0;
    virtual float GetAlpha(float progress, int index) = 0;
    virtual float GetAngle(float progress, int index) = 0;
    virtual STextEffectPoint GetPosition(STextEffectPoint position, float progress, int index) = 0;
    virtual STextEffectPoint GetPivot(STextEffectPoint pivot, float progress, int index) = 0;
    virtual STextEffectPoint GetOrigin(STextEffectPoint origin, float progress, int index) = 0;
};

// Fades the glyphs in one after the other (or out, reversed), optionally in a shuffled order.
class CTextToolFadeEffect : public CTextToolPrintingEffectBase {
public:
    CTextToolFadeEffect(float delay, float duration, bool reverse = false, bool shuffle = false, int shuffleSeed = 0);

    void Apply(std::vector<STextGlyphRecord>& records) override;
    void Advance(float seconds) override { m_elapsed += seconds; }

    void BeginGlyph(int /*index*/) override {}
    STextEffectPoint GetScale(float /*progress*/, int /*index*/) override { return {1.0f, 1.0f}; }
    float GetAlpha(float progress, int /*index*/) override { return progress; }
    float GetAngle(float /*progress*/, int /*index*/) override { return 0.0f; }
    STextEffectPoint GetPosition(STextEffectPoint position, float /*progress*/, int /*index*/) override
    {
        return position;
    }
    STextEffectPoint GetPivot(STextEffectPoint pivot, float /*progress*/, int /*index*/) override { return pivot; }
    STextEffectPoint GetOrigin(STextEffectPoint origin, float /*progress*/, int /*index*/) override { return origin; }

    bool IsFinished() const noexcept { return m_finished; }
    double GetElapsed() const noexcept { return m_elapsed; }
    // The progress of glyph k at the current time.
    float GetProgress(int index) const noexcept;

private:
    float m_delay;
    float m_duration;
    double m_elapsed = 0.0;
    bool m_finished = false;
    bool m_reverse;
    bool m_shuffle;
    int m_shuffleSeed;
};

} // namespace Ostrel::Graphics
