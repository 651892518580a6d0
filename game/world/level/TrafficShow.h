#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

class CKXLevel;

namespace Ostrel::Graphics {
class CFont;
class CSprite;
}

// A group of floating gain signs: each shows an icon with an amount, fades in, rises 15 pixels a
// second and fades out again. Signs added in quick succession wait 1.5 s behind the last one added,
// and a waiting sign takes over the next one when both have the same icon and tag. A show on the
// map places its signs in map pixels under the level's camera; a screen show in screen pixels.
// Shows are plain objects: their owner updates and draws them.
class CKXShowTrafficBase {
public:
    // One sign, a value record inside its show's array.
    class CShowItemBase {
    public:
        CShowItemBase(CKXShowTrafficBase* owner, Ostrel::Graphics::CSprite* signSprite) noexcept;
        virtual ~CShowItemBase() = default;
        CShowItemBase(const CShowItemBase&) = default;
        CShowItemBase& operator=(const CShowItemBase&) = default;

        // The other's value joins this one when both have the same icon and tag; the text is then
        // formatted again at the next draw.
        virtual bool TryMerge(const CShowItemBase& other);
        // The text's size in the show's font, in whole pixels; 0 x 0 without a font or a renderer.
        void MeasureText();
        // One step: false once the sign has outlived its lifetime; a waiting sign does not move.
        bool Advance(float dt);
        // Draws the sign, unless it lies off the screen (map shows only).
        void Draw();

        // Where the sign stands on the screen this frame; false when a map sign lies so far off
        // the screen that it is not drawn.
        bool GetScreenPoint(int32_t& px, int32_t& py) const;
        // The fade: in during the first second, out during the last.
        float GetAlpha() const noexcept;

        // The sign's own movement; y falls while it rises.
        float x = 0.0f;
        float y = 0.0f;
        // Negative while it waits for its turn.
        float age = 0.0f;
        CKXShowTrafficBase* show;
        Ostrel::Graphics::CSprite* sign;
        int32_t value = 0;
        // Empty until formatted at the next draw.
        Ostrel::CString text;
        int32_t textWidth = 0;
        int32_t textHeight = 0;
        uint32_t colour = 0xFFFFFFFFu;
        uint32_t negativeColour = 0xFFFFFFFFu;
        int32_t offsetX = 0;
        int32_t offsetY = 0;
        // Signs merge only with equal tags.
        int32_t tag = 0;
        // A particle effect of the level's effect manager that follows the sign; 0 for none.
        int32_t effect = 0;
        // The show's anchor is added to the position.
        bool anchored = true;
        float lifetime = 4.0f;
    };

    // The opaque red that some callers give signs of negative amounts.
    static constexpr uint32_t kNegativeRed = 0xFF3200C3u;
    static constexpr float kRiseSpeed = 15.0f;
    // A new sign waits this long behind the last one added.
    static constexpr float kItemSpacing = 1.5f;
    // The top bar's height, which map positions are shifted down by.
    static constexpr int32_t kTopBarHeight = 66;

    CKXShowTrafficBase() = default;
    virtual ~CKXShowTrafficBase();
    CKXShowTrafficBase(const CKXShowTrafficBase&) = delete;
    CKXShowTrafficBase& operator=(const CKXShowTrafficBase&) = delete;

    // "+%i" above 0, else "%i".
    virtual void FormatText(const CShowItemBase& item, Ostrel::CString& text) const;
    // The class's own step at the end of Init.
    virtual void OnInit() {}

    // Binds the show to its level at the anchor, with the font "small_font".
    void Init(CKXLevel* owner, int32_t x, int32_t y);
    void SetFont(Ostrel::ref_ptr<Ostrel::Graphics::CFont> font);

    // The new sign, at least 1.5 s after the last one added. It is the last of the array and stays
    // valid until the array next changes: callers adjust it at once.
    CShowItemBase& AddItem(Ostrel::Graphics::CSprite* signSprite, int32_t value);
    // With "sign_money", respectively "sign_techpoint", of "spr/game_menus.spr".
    CShowItemBase& AddMoneyItem(int32_t value);
    CShowItemBase& AddTechPointsItem(int32_t value);
    // A money sign at (x, y) with the tag.
    CShowItemBase& AddMoneyItemAt(int32_t value, int32_t x, int32_t y, int32_t tag);

    // Ages and moves every sign, removes the expired ones and merges waiting neighbours.
    void UpdateItems(float dt);
    // Every sign that no longer waits, in array order.
    void DrawItems();

    CKXLevel* GetOwner() const noexcept { return m_owner; }
    int32_t GetAnchorX() const noexcept { return m_anchorX; }
    int32_t GetAnchorY() const noexcept { return m_anchorY; }
    void SetAnchor(int32_t x, int32_t y) noexcept
    {
        m_anchorX = x;
        m_anchorY = y;
    }
    Ostrel::Graphics::CFont* GetFont() const noexcept { return m_font.get(); }
    bool IsOnMap() const noexcept { return m_onMap; }
    void SetOnMap(bool onMap) noexcept { m_onMap = onMap; }
    uint32_t GetColour() const noexcept { return m_colour; }
    void SetColour(uint32_t colour) noexcept { m_colour = colour; }
    float GetLifetime() const noexcept { return m_lifetime; }
    void SetLifetime(float seconds) noexcept { m_lifetime = seconds; }
    std::vector<CShowItemBase>& GetItems() noexcept { return m_items; }
    const std::vector<CShowItemBase>& GetItems() const noexcept { return m_items; }
    void Clear() noexcept { m_items.clear(); }

private:
    std::vector<CShowItemBase> m_items;
    int32_t m_anchorX = 0;
    int32_t m_anchorY = 0;
    CKXLevel* m_owner = nullptr;
    Ostrel::ref_ptr<Ostrel::Graphics::CFont> m_font;
    bool m_onMap = true;
    uint32_t m_colour = 0xFFFFFFFFu;
    float m_lifetime = 4.0f;
};

using CShowItemBase = CKXShowTrafficBase::CShowItemBase;

// Money signs, in the font "numeric_font".
class CKXTrafficShowMoney final : public CKXShowTrafficBase {
public:
    void OnInit() override;
};
// Tech-point signs.
class CKXTrafficTechpoints final : public CKXShowTrafficBase {};
// Food signs.
class CKXFoodTrafficShow final : public CKXShowTrafficBase {};
