#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

class CKXLevel;

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

// A balloon over an object: what an object says or wants while the player looks at it.
// Stand-in: the villagers complete balloons with their pictures, texts and drawing.
class CBaseBaloon : public Ostrel::CReferenced, public Ostrel::CRefCounter<CBaseBaloon> {
public:
    // The standard balloon frame of the sprite set, as SetWishFrame selects it.
    static constexpr int32_t kWishFrame = 0;

    explicit CBaseBaloon(CKXLevel* level = nullptr, int32_t value = 0) noexcept : m_level(level), m_value(value) {}

    // Back to its state before it was shown.
    virtual void Reset()
    {
        visible = false;
        m_text = Ostrel::CString();
        m_frame = -1;
    }
    virtual void Show(bool /*force*/) { visible = true; }
    virtual void Hide() { visible = false; }
    void SetText(const Ostrel::CString& text) { m_text = text; }
    const Ostrel::CString& GetText() const noexcept { return m_text; }
    void SetWishFrame() noexcept { m_frame = kWishFrame; }
    // -1 until a frame is chosen.
    int32_t GetFrame() const noexcept { return m_frame; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    int32_t GetValue() const noexcept { return m_value; }

    bool visible = false;

private:
    CKXLevel* m_level;
    int32_t m_value;
    Ostrel::CString m_text;
    int32_t m_frame = -1;
};

// A balloon that shows a sprite.
class CSpriteBaloon : public CBaseBaloon {
public:
    CSpriteBaloon(Ostrel::Graphics::CSprite* sprite, bool spriteFlag, CKXLevel* level = nullptr) noexcept
        : CBaseBaloon(level), m_sprite(sprite), m_spriteFlag(spriteFlag)
    {
    }
    Ostrel::Graphics::CSprite* GetSprite() const noexcept { return m_sprite; }
    bool GetSpriteFlag() const noexcept { return m_spriteFlag; }

private:
    Ostrel::Graphics::CSprite* m_sprite;
    bool m_spriteFlag;
};

} // namespace KXObjects

// The level's balloon display: one balloon is shown at a time; another one asked for waits until
// the shown one has faded out.
// Stand-in: the villagers complete this with drawing the balloon and its fade curve.
class CKXUnitBaloon {
public:
    static constexpr float kDefaultFadeTime = 0.444f;
    // A show time that keeps the balloon until it is hidden.
    static constexpr float kUntilHidden = -1.0f;

    void SetFadeTime(float seconds) noexcept { m_fadeTime = seconds; }
    float GetFadeTime() const noexcept { return m_fadeTime; }

    // Makes the balloon the shown one: the shown balloon takes the new time; another one waits and
    // replaces the shown one once it has faded out (at once when none is shown).
    void ShowBaloon(KXObjects::CBaseBaloon* balloon, float time);
    // Starts hiding the balloon when it is the shown one.
    void HideBaloon(KXObjects::CBaseBaloon* balloon);
    bool IsCurrent(const KXObjects::CBaseBaloon* balloon) const noexcept
    {
        return balloon != nullptr && m_current.get() == balloon;
    }
    void Update(float dt);
    // Where the balloon is drawn: a screen point and its two anchor values.
    void SetPlacement(int32_t x, int32_t y, float anchorX, float anchorY) noexcept
    {
        m_x = x;
        m_y = y;
        m_anchorX = anchorX;
        m_anchorY = anchorY;
    }

    KXObjects::CBaseBaloon* GetCurrent() const noexcept { return m_current.get(); }
    KXObjects::CBaseBaloon* GetPending() const noexcept { return m_pending.get(); }
    // 0 hidden .. 1 fully shown.
    float GetOpacity() const noexcept { return m_opacity; }
    bool IsHiding() const noexcept { return m_hiding; }

private:
    void MakeCurrent(Ostrel::ref_ptr<KXObjects::CBaseBaloon> balloon, float time);

    float m_fadeTime = kDefaultFadeTime;
    Ostrel::ref_ptr<KXObjects::CBaseBaloon> m_current;
    Ostrel::ref_ptr<KXObjects::CBaseBaloon> m_pending;
    float m_pendingTime = 0.0f;
    float m_timeLeft = 0.0f;
    float m_opacity = 0.0f;
    bool m_hiding = false;
    int32_t m_x = 0;
    int32_t m_y = 0;
    float m_anchorX = 0.5f;
    float m_anchorY = 1.0f;
};
