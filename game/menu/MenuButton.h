#pragma once

#include <cstdint>
#include <vector>

#include "engine/controls/Button.h"
#include "game/menu/KXBaseControl.h"

namespace Ostrel::Graphics {
class CSprite;
}

// The game's button: the engine button with the game's sounds, a highlight by blink or hover, and
// a visual state (0 normal, 1 highlighted, 2 pressed or checked, 3 disabled) that picks the frame
// of its layout sprite.
class CMenuButton : public CKXBaseControl<Ostrel::Controls::CButton> {
public:
    // The click sound plays on every press, a disabled button's too.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // The hover sound only for a button that could be clicked and that shows.
    bool OnMouseEnter() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // The blink's lit phase, else hover.
    virtual bool IsHighlighted() const;
    // Radio and check types: 0 checked, -1 not. Push buttons: 3, 2, 1 or 0 as above.
    virtual int32_t GetVisualState() const;

    // The disabled bit on the button or any ancestor.
    bool IsDisabledInTree() const;
    // 3 disabled, else 2 pressed (or checked when it counts), else 1 highlighted, else 0.
    int32_t GetPushState(bool checkedCounts) const;
};

// Never clicks on the release of Space or Enter.
class CMenuLevelButton : public CMenuButton {
public:
    bool OnKeyUp(int32_t key, int32_t flags) override;
};

// A check box drawn by the frame of its state: (checked ? 2 : 0) + (highlighted ? 1 : 0).
class CMenuCheckButton : public CMenuButton {
public:
    void PostCreate() override;
    int32_t GetVisualState() const override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// A caption only; its hover colour is the normal colour a little lighter and further round the
// hue circle.
class CMenuStaticButton : public CMenuButton {
public:
    void PostCreate() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// Three parts per state (left cap, middle, right cap: frames 3·state to 3·state + 2) stretched to
// the client rectangle.
class CMenuScaledButton : public CMenuButton {
public:
    void PostCreate() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// Three parts per state with whole middle tiles; the button sizes itself to whole tiles around
// its caption.
class CMenuTiledButton : public CMenuButton {
public:
    void OnMoving(Ostrel::Controls::CRect& rect) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// The plain button with an extra picture centred on it.
class CMenuImageButton : public CMenuButton {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Not owned: the sprite file keeps it.
    Ostrel::Graphics::CSprite* GetImage() const noexcept { return m_image; }
    void SetImage(Ostrel::Graphics::CSprite* image) noexcept { m_image = image; }
    float GetImageAlpha() const noexcept { return m_imageAlpha; }
    void SetImageAlpha(float alpha) noexcept { m_imageAlpha = alpha; }

private:
    Ostrel::Graphics::CSprite* m_image = nullptr;
    float m_imageAlpha = 1.0f;
};

// Shows itself only as a particle effect at its centre, while it is enabled and highlighted (or
// always glowing).
class CMenuGlintButton : public CMenuButton {
public:
    static constexpr const char* EFFECT_FILE = "particles/game_effects.pfx";
    static constexpr const char* EMITTER = "BookLight";

    void Draw(Ostrel::Controls::CDrawContext& context) override;

    bool IsAlwaysGlowing() const noexcept { return m_always; }
    void SetAlwaysGlowing(bool always) noexcept { m_always = always; }

private:
    bool m_always = false;
};

// A button made of the controls of its layout group: their sprites show the button's state, and
// the mouse passes through them to the button.
class CMenuGroupButton : public CMenuButton {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x32000008u;

    void PostBuild() override;
    bool OnDestroy() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    const std::vector<Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>>& GetItems() const noexcept { return m_items; }

private:
    std::vector<Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>> m_items;
};
