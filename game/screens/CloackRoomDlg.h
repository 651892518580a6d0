#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"

class CKXUnit;

namespace Ostrel::Graphics {
class CSprite;
class CTexture;
} // namespace Ostrel::Graphics

namespace KXMenu {

// Dresses a villager anew in the cloakroom: five shirt and five trouser styles and the hue of each
// of the two clothing colours, previewed on the villager's portrait. Nothing changes on the
// villager until the player confirms, and only a changed choice is paid for.
class CCloackRoomDlg : public CMenuDialog, public CLevelReference, public CUnitReference {
public:
    enum EChildId : int32_t {
        ID_CONFIRM = 1001,
        ID_PORTRAIT = 5000,
        ID_SHIRT_NEXT = 5001,
        ID_SHIRT_PREVIOUS = 5002,
        ID_TROUSERS_NEXT = 5003,
        ID_TROUSERS_PREVIOUS = 5004,
        ID_BAR_1 = 5101,
        ID_BAR_2 = 5102,
        ID_HUE_1 = 5111,
        ID_HUE_2 = 5112,
    };
    static constexpr int32_t HUE_BAR_WIDTH = 284;
    static constexpr int32_t HUE_BAR_HEIGHT = 26;
    static constexpr int32_t STYLE_COUNT = 5;
    // A slider covers nine tenths of the hue circle.
    static constexpr float HUE_RANGE = 0.9f;
    // Merges the price signs of one visit.
    static constexpr int32_t SIGN_TAG = 57005;
    static constexpr int32_t SIGN_RISE = 100;

    CCloackRoomDlg();
    ~CCloackRoomDlg() override;

    // A villager of another class counts as none.
    void SetUnit(Ostrel::CReferenced* unit) override;
    CKXUnit* GetDressedUnit() const noexcept { return m_unit.get(); }

    // Takes the villager's clothes as the starting choice. Without a villager the dialog closes at
    // once.
    bool OnShow() override;
    // Lets go of the villager and the hue bar, then the hidden event.
    bool OnHide() override;
    bool OnDestroy() override;
    // The hue sliders (code 0) recolour their colour.
    bool OnNotify(int32_t code, Ostrel::Controls::CBaseControl* source, Ostrel::CReferenced* params) override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    void OnPreDraw() override {}
    // The portrait in the chosen clothes; the villager's own come back after.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Builds the hue bar once.
    void MakeHueBar();
    Ostrel::Graphics::CSprite* GetHueBar() const noexcept { return m_hueBar.get(); }

    int32_t GetShirtCounter() const noexcept { return m_shirt; }
    int32_t GetTrousersCounter() const noexcept { return m_trousers; }
    int32_t GetShirtStyle() const noexcept { return StyleOf(m_shirt); }
    int32_t GetTrousersStyle() const noexcept { return StyleOf(m_trousers); }
    uint32_t GetColour1() const noexcept { return m_colour1; }
    uint32_t GetColour2() const noexcept { return m_colour2; }
    bool IsChanged() const noexcept { return m_changed; }

    static int32_t StyleOf(int32_t counter) noexcept;
    // The bar's colour of a column: the hue circle at 0.85 of full strength, alpha 0.
    static uint32_t HueBarColumn(int32_t column) noexcept;
    // The colour of that hue with the saturation and lightness, opaque.
    static uint32_t ColourOf(float hue, float saturation, float lightness) noexcept;

private:
    struct SHsl {
        float hue = 0.0f;
        float saturation = 0.0f;
        float lightness = 0.0f;
    };
    static SHsl HslOf(uint32_t colour) noexcept;
    void ReleaseHueBar();

    Ostrel::ref_ptr<CKXUnit> m_unit;
    int32_t m_shirt = 0;
    int32_t m_trousers = 0;
    bool m_changed = false;
    SHsl m_hsl1;
    SHsl m_hsl2;
    uint32_t m_colour1 = 0;
    uint32_t m_colour2 = 0;
    Ostrel::ref_ptr<Ostrel::Graphics::CTexture> m_hueTexture;
    std::unique_ptr<Ostrel::Graphics::CSprite> m_hueBar;
};

void RegisterCloackRoomDlgClass();

} // namespace KXMenu
