#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKXLevel;

namespace Ostrel::Graphics {
class CSprite;
}
namespace Ostrel::Controls {
class CDrawContext;
}

// One floating sign: a sprite with an amount that rises and fades. Its age is negative while it
// waits for its turn to appear.
class CShowItemBase {
public:
    Ostrel::Graphics::CSprite* sprite = nullptr;
    int32_t value = 0;
    std::string text;
    uint32_t colour = 0xFFFFFFFFu;
    float age = 0.0f;
    // Pixels risen so far.
    float rise = 0.0f;
    // A position of its own (x != y) puts the sign there instead of at the show's point.
    float x = 0.0f;
    float y = 0.0f;
    int32_t mergeKey = 0;

    bool HasOwnPosition() const noexcept { return x != y; }
    void SetPosition(float newX, float newY) noexcept
    {
        x = newX;
        y = newY;
    }
    // "+5" or "-5" when no text is given.
    std::string GetLabel() const;
};

// A list of floating signs at a point of the screen or the map: the level keeps six, the counters'
// two among them.
// Stand-in: the floating signs complete this with merging, effects and the flight to the counter.
class CKXShowTrafficBase {
public:
    static constexpr float kRiseSpeed = 15.0f;
    // Two signs added together appear at least this far apart.
    static constexpr float kItemSpacing = 1.5f;

    CKXShowTrafficBase() = default;
    virtual ~CKXShowTrafficBase() = default;
    CKXShowTrafficBase(const CKXShowTrafficBase&) = delete;
    CKXShowTrafficBase& operator=(const CKXShowTrafficBase&) = delete;

    // Binds the show to its level and point; its font style is "small_font" until set otherwise.
    void Init(CKXLevel* level, float x, float y);
    void SetTarget(float x, float y) noexcept
    {
        m_x = x;
        m_y = y;
    }
    void SetDuration(float seconds) noexcept { m_duration = seconds; }
    void SetFlag(bool flag) noexcept { m_flag = flag; }
    void SetFontStyle(const char* style) { m_fontStyle = style != nullptr ? style : ""; }

    // A new sign, at least kItemSpacing seconds after the one before; the caller may set its
    // position, colour, text and merge key.
    CShowItemBase& AddItem(Ostrel::Graphics::CSprite* sprite, int32_t value);
    // Ages every sign, moves it up and drops the signs past the show's duration.
    void UpdateItems(float step);
    // The signs that have appeared (age 0 or more), each at its point less its rise, fading out.
    void Draw(Ostrel::Controls::CDrawContext& context) const;
    void Clear() noexcept { m_items.clear(); }

    CKXLevel* GetLevel() const noexcept { return m_level; }
    float GetX() const noexcept { return m_x; }
    float GetY() const noexcept { return m_y; }
    float GetDuration() const noexcept { return m_duration; }
    bool GetFlag() const noexcept { return m_flag; }
    const std::string& GetFontStyle() const noexcept { return m_fontStyle; }
    const std::vector<std::unique_ptr<CShowItemBase>>& GetItems() const noexcept { return m_items; }

private:
    CKXLevel* m_level = nullptr;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_duration = 4.0f;
    bool m_flag = true;
    std::string m_fontStyle = "small_font";
    std::vector<std::unique_ptr<CShowItemBase>> m_items;
};

// The level's money signs: to the money counter or over the objects that earn.
class CKXTrafficShowMoney final : public CKXShowTrafficBase {};
// The level's tech-point signs.
class CKXTrafficTechpoints final : public CKXShowTrafficBase {};
// Signs of produced food over the objects that make it.
class CKXFoodTrafficShow final : public CKXShowTrafficBase {};
