#pragma once

#include <cstdint>

#include "engine/controls/StaticControls.h"
#include "game/menu/KXBaseControl.h"

namespace Ostrel::Graphics {
class CSprite;
}

// The game's label: the engine label that takes its layout object's colour as its text colour.
class CMenuStatic : public CKXBaseControl<Ostrel::Controls::CStatic> {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x30000000u;

    // A label made in code keeps its colour.
    void PostCreate() override;
};

// A label that shows a number: owners set the value every frame, and the text is formatted only
// when the value has changed.
class CMenuStaticInt : public CMenuStatic {
public:
    CMenuStaticInt() noexcept = default;

    void SetValue(int32_t value) noexcept
    {
        if (value != m_value) {
            m_value = value;
            m_changed = true;
        }
    }
    int32_t GetValue() const noexcept { return m_value; }
    bool IsChanged() const noexcept { return m_changed; }
    // Formats the value when it changed.
    void OnPreDraw() override;

protected:
    explicit CMenuStaticInt(bool price) noexcept : m_price(price) {}

private:
    int32_t m_value = 0;
    // A fresh label formats its value once even when nobody sets it.
    bool m_changed = true;
    // "$%i" in place of "%i".
    bool m_price = false;
};

// A price: a dollar sign before the number.
class CMenuStaticPrice : public CMenuStaticInt {
public:
    CMenuStaticPrice() noexcept : CMenuStaticInt(true) {}
};

// An amount beside a sign sprite: the sign and the text, overlapping by a few pixels, are centred
// as one block; without a sign the text starts at the top-left corner.
class CMenuMoneyBaseStaticInt : public CMenuStaticInt {
public:
    // How far the text starts inside the sign's right edge.
    static constexpr int32_t SIGN_OVERLAP = 5;

    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Not owned: the sprite file keeps it.
    Ostrel::Graphics::CSprite* GetSign() const noexcept { return m_sign; }
    void SetSign(Ostrel::Graphics::CSprite* sign) noexcept { m_sign = sign; }

    // Where the sign and the text go for a sign of sw x sh and a text tw wide in the client area.
    static void PlaceSign(const Ostrel::Controls::CRect& client, int32_t signWidth, int32_t signHeight,
                          float textWidth, int32_t& signX, int32_t& signY, int32_t& textX) noexcept;

private:
    Ostrel::Graphics::CSprite* m_sign = nullptr;
};

// Tech points: the sign is "sign_techpoint" of the game menus' sprite file, and the label keeps the
// colour it had, not the layout's.
class CKXMenuTechpointsStatic : public CMenuMoneyBaseStaticInt {
public:
    static constexpr const char* SIGN_FILE = "spr/game_menus.spr";
    static constexpr const char* SIGN_SPRITE = "sign_techpoint";

    // Throws the sprite files' CException when the file or the sprite is missing.
    void PostCreate() override;
};
