#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/scene/KeyFramer.h"
#include "game/menu/KXBaseControl.h"

class CKXLevel;

namespace Ostrel::Graphics {
class CFont;
class CGraphics;
class CSprite;
} // namespace Ostrel::Graphics

// Speech balloons: small framed bubbles over units and objects holding a line of text, an icon with
// an optional text, or a whole control. A balloon does not know where it goes; a display
// (CKXUnitBaloon) pops one in, holds it until it is hidden and fades it out.
namespace KXBaloon {

class CBaseBaloon : public Ostrel::CReferenced, public Ostrel::CRefCounter<CBaseBaloon> {
public:
    // Which of the two frames of "spr/controls.spr" the balloon was given; -1 none.
    static constexpr int32_t kWishFrame = 0;
    static constexpr int32_t kCustomerFrame = 1;
    // The frame sprite's frames: 0..8 the nine parts, then the tails under the middle, the left and
    // the right.
    static constexpr int32_t kFrameCount = 12;
    static constexpr int32_t kTailMiddle = 9;
    static constexpr int32_t kTailLeft = 10;
    static constexpr int32_t kTailRight = 11;
    // Texts wrap at this width.
    static constexpr float kTextWrapWidth = 100.0f;
    static constexpr int32_t kMinFrameSize = 20;
    // Centred, wrapped, vertically centred.
    static constexpr uint32_t kTextFlags = 0x61;

    explicit CBaseBaloon(CKXLevel* level = nullptr, int32_t value = 0) noexcept : m_level(level), m_value(value) {}
    ~CBaseBaloon() override = default;

    // The content size from the text box (and what a derived balloon adds).
    virtual void Layout();
    // The balloon is no longer wanted: the display lets it go.
    virtual void Reset() { visible = false; }
    // The content inside the frame.
    virtual void Draw(Ostrel::Graphics::CGraphics& graphics, int32_t left, int32_t top, int32_t right, int32_t bottom);

    // A changed text is measured with "small_font" wrapped at 100 pixels.
    void SetText(const Ostrel::CString& text);
    const Ostrel::CString& GetText() const noexcept { return m_text; }
    // The wish frame: "scaled_unit_wish_dlg", margins 6, pivot (0.5, 1.0), tail offset (0, -2).
    void SetWishFrame();
    // The customer frame: "scaled_unit_customer_dlg", margins 10, 8, 9, 12, pivot (0.5, 1.0), tail
    // offset (0, -10).
    void SetCustomerFrame();
    // "small_font", looked up on first use; null (said once) when no screen has built it.
    Ostrel::Graphics::CFont* GetFont();
    // Where the framed balloon goes around the point, from the appear value (lays out a dirty
    // balloon first).
    struct SPlacement {
        float scale = 0.0f;
        uint32_t alpha = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        // -1 without a tail (no frame sprite, or one without the tail frames).
        int32_t tailFrame = -1;
        int32_t tailX = 0;
        int32_t tailY = 0;
        int32_t contentLeft = 0;
        int32_t contentTop = 0;
    };
    SPlacement Place(int32_t x, int32_t y);
    // The framed balloon at the point, scaled and faded by the appear value, on the level's
    // graphics (nothing without them).
    void DrawAt(int32_t x, int32_t y);
    void DrawAt(Ostrel::Graphics::CGraphics& graphics, int32_t x, int32_t y);

    void SetPivot(float x, float y) noexcept
    {
        m_pivotX = x;
        m_pivotY = y;
    }
    float GetPivotX() const noexcept { return m_pivotX; }
    float GetPivotY() const noexcept { return m_pivotY; }
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) noexcept
    {
        m_marginLeft = left;
        m_marginTop = top;
        m_marginRight = right;
        m_marginBottom = bottom;
    }
    void SetTailOffset(int32_t dx, int32_t dy) noexcept
    {
        m_tailX = dx;
        m_tailY = dy;
    }
    // The frame sprite (owned by its sprite file); null draws the content alone.
    void SetFrameSprite(Ostrel::Graphics::CSprite* sprite) noexcept { m_frameSprite = sprite; }
    Ostrel::Graphics::CSprite* GetFrameSprite() const noexcept { return m_frameSprite; }
    int32_t GetFrame() const noexcept { return m_frame; }

    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SetLevel(CKXLevel* level) noexcept { m_level = level; }
    int32_t GetValue() const noexcept { return m_value; }
    int32_t GetWidth() const noexcept { return m_width; }
    int32_t GetHeight() const noexcept { return m_height; }
    int32_t GetTextWidth() const noexcept { return m_textWidth; }
    int32_t GetTextHeight() const noexcept { return m_textHeight; }
    bool IsLayoutDirty() const noexcept { return m_layoutDirty; }
    bool IsAnimating() const noexcept { return m_animating; }
    // 0..1, set by the display's fade curve.
    float appear = 0.0f;
    // The balloon is still wanted; the display hides it once this is cleared.
    bool visible = true;

    // How often a text was measured since the program started (texts that stay are measured once).
    static int64_t GetMeasureCount() noexcept;

    // The black text of the balloon in its text box at (left, top).
    void DrawText(Ostrel::Graphics::CGraphics& graphics, int32_t left, int32_t top);

protected:
    void SetContentSize(int32_t width, int32_t height) noexcept
    {
        m_width = width;
        m_height = height;
    }
    void MarkLayoutDirty() noexcept { m_layoutDirty = true; }
    // Alpha in the top byte, from the appear value.
    uint32_t GetAlpha() const noexcept;

private:
    void UseFrame(int32_t frame, const char* spriteName, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int32_t tailY);

    CKXLevel* m_level;
    int32_t m_value;
    int32_t m_width = 0;
    int32_t m_height = 0;
    Ostrel::CString m_text;
    int32_t m_textWidth = 0;
    int32_t m_textHeight = 0;
    bool m_animating = false;
    bool m_layoutDirty = true;
    Ostrel::Graphics::CSprite* m_frameSprite = nullptr;
    Ostrel::ref_ptr<Ostrel::Graphics::CFont> m_font;
    int32_t m_frame = -1;
    int32_t m_marginLeft = 0;
    int32_t m_marginTop = 0;
    int32_t m_marginRight = 0;
    int32_t m_marginBottom = 0;
    float m_pivotX = 0.5f;
    float m_pivotY = 1.0f;
    int32_t m_tailX = 0;
    int32_t m_tailY = 0;
};

// The text alone.
class CTextBaloon : public CBaseBaloon {
public:
    using CBaseBaloon::CBaseBaloon;
};

// An icon and an optional text: the icon after the text, or before it with spriteFirst.
class CSpriteBaloon : public CBaseBaloon {
public:
    CSpriteBaloon(CKXLevel* level, Ostrel::Graphics::CSprite* sprite, bool spriteFirst, int32_t value = 0) noexcept
        : CBaseBaloon(level, value), m_sprite(sprite), m_spriteFirst(spriteFirst)
    {
    }

    // No sprite: 0 x 0 with the text beside it.
    void Layout() override;
    void Reset() override;
    // Without a sprite the balloon hides itself and draws nothing.
    void Draw(Ostrel::Graphics::CGraphics& graphics, int32_t left, int32_t top, int32_t right, int32_t bottom) override;

    Ostrel::Graphics::CSprite* GetSprite() const noexcept { return m_sprite; }
    void SetSprite(Ostrel::Graphics::CSprite* sprite) noexcept
    {
        m_sprite = sprite;
        MarkLayoutDirty();
    }
    bool IsSpriteFirst() const noexcept { return m_spriteFirst; }

private:
    Ostrel::Graphics::CSprite* m_sprite;
    bool m_spriteFirst;
};

// A control drawn as the content (a production building's progress, for example).
template <typename T>
class CBaloonControl : public CBaseBaloon {
public:
    CBaloonControl(CKXLevel* level, CKXBaseControl<T>* control) noexcept : CBaseBaloon(level), m_control(control) {}

    void Layout() override
    {
        if (Alive()) {
            const auto& rect = m_control->GetWindowRect();
            SetContentSize(rect.right - rect.left, rect.bottom - rect.top);
        } else {
            SetContentSize(0, 0);
        }
    }
    // A live control is destroyed and let go; one already gone is left alone, reference and all.
    void Reset() override
    {
        if (Alive()) {
            m_control->Destroy();
            m_control = nullptr;
        }
        CBaseBaloon::Reset();
    }
    void Draw(Ostrel::Graphics::CGraphics& /*graphics*/, int32_t left, int32_t top, int32_t /*right*/,
              int32_t /*bottom*/) override
    {
        if (!Alive()) {
            return;
        }
        auto rect = m_control->GetWindowRect();
        if (rect.left != left || rect.top != top) {
            rect.right += left - rect.left;
            rect.bottom += top - rect.top;
            rect.left = left;
            rect.top = top;
            m_control->SetRect(rect);
        }
        m_control->RenderSelf();
    }
    CKXBaseControl<T>* GetControl() const noexcept { return m_control.get(); }

private:
    bool Alive() const noexcept { return Ostrel::Controls::CBaseControl::IsAlive(m_control.get()); }

    Ostrel::ref_ptr<CKXBaseControl<T>> m_control;
};

} // namespace KXBaloon

// The objects' code names the balloons from its own namespace.
namespace KXObjects {
using KXBaloon::CBaseBaloon;
using KXBaloon::CSpriteBaloon;
} // namespace KXObjects

// A balloon display: one balloon at a time pops in over fadeTime with an overshooting scale, holds
// until it is hidden, fades out over fadeTime, and only then lets the next one in. One per unit (its
// wishes), one more for the level (the balloon at the mouse).
class CKXUnitBaloon {
public:
    // 4/9 s for units; the level sets 0.25.
    static constexpr float kDefaultFadeTime = 4.0f / 9.0f;
    // The end of the fade curve.
    static constexpr float kCurveEnd = 5.0f;
    // A show time that keeps the balloon until it is hidden; every balloon is kept so.
    static constexpr float kUntilHidden = -1.0f;

    explicit CKXUnitBaloon(CKXLevel* level = nullptr);
    CKXUnitBaloon(const CKXUnitBaloon&) = delete;
    CKXUnitBaloon& operator=(const CKXUnitBaloon&) = delete;
    // Resets and lets go of the current and the pending balloon.
    ~CKXUnitBaloon();

    void SetFadeTime(float seconds) noexcept { m_fadeTime = seconds; }
    float GetFadeTime() const noexcept { return m_fadeTime; }

    // The shown balloon again stands fully shown (a fade-out is cancelled); another one waits,
    // replacing any that waited before, while the shown one fades out. The time is kept for the
    // callers: every balloon holds until it is hidden.
    void ShowBaloon(KXBaloon::CBaseBaloon* balloon, float time = kUntilHidden);
    // The shown balloon (none: whichever is shown) starts fading out from full; a waiting one is
    // dropped.
    void HideBaloon(KXBaloon::CBaseBaloon* balloon);
    // The balloon being shown (a waiting one is not).
    bool IsCurrent(const KXBaloon::CBaseBaloon* balloon) const noexcept
    {
        return balloon != nullptr && m_current.get() == balloon;
    }
    void Update(float dt);
    // The current balloon, while it is still wanted, with that pivot at (x, y).
    void Draw(int32_t x, int32_t y, float pivotX, float pivotY);

    KXBaloon::CBaseBaloon* GetCurrent() const noexcept { return m_current.get(); }
    KXBaloon::CBaseBaloon* GetPending() const noexcept { return m_pending.get(); }
    bool IsEnabled() const noexcept { return m_enabled; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    // 0 hidden .. 1 fully shown: the current balloon's appear value.
    float GetOpacity() const noexcept { return m_current != nullptr ? m_current->appear : 0.0f; }
    // The curve's segment: 0 fade-in, 1 hold, 2 fade-out; -1 without a current balloon.
    int32_t GetSegment() const noexcept;
    bool IsHiding() const noexcept { return GetSegment() == 2; }
    float GetCurveTime() const noexcept { return m_curve.time; }

private:
    void BuildCurve();

    CKXLevel* m_level;
    Ostrel::KeyFramer::CLinearCurve<float, float> m_curve;
    Ostrel::ref_ptr<KXBaloon::CBaseBaloon> m_current;
    Ostrel::ref_ptr<KXBaloon::CBaseBaloon> m_pending;
    bool m_enabled = false;
    float m_fadeTime = kDefaultFadeTime;
};
