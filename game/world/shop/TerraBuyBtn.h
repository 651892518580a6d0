#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuButton.h"

namespace KXMenu {

// The buy button of a placed object's panel on the map: pointing at it or pressing it shows the
// buy popup above the panel; it never clicks itself. While the player cannot pay, its normal look
// is look 4.
class CTerraShopBuyButton : public CMenuButton {
public:
    static constexpr const char* kClassName = "KXMenu::CTerraShopBuyButton";
    static constexpr int32_t LOOK_UNAFFORDABLE = 4;

    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    void Update(float dt) override;
    // Takes its panel's disabled style and draws half transparent while disabled.
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    int32_t GetVisualState() const override;
    // Nothing while disabled.
    virtual void ShowPopup();

    int32_t GetShopItemIndex() const noexcept { return m_itemId; }
    void SetShopItemIndex(int32_t index) noexcept { m_itemId = index; }
    bool IsAffordable() const noexcept { return m_affordable; }
    void SetAffordable(bool affordable) noexcept { m_affordable = affordable; }

private:
    int32_t m_itemId = 0;
    bool m_affordable = true;
};

// The interior shop's button: its popup (child 404 of its parent) sits below it; a release clicks
// it and sends its command to the interior screen.
class CInterierShopBuyBtn : public CTerraShopBuyButton {
public:
    static constexpr const char* kClassName = "KXMenu::CInterierShopBuyBtn";
    static constexpr int32_t POPUP_ID = 404;

    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    void ShowPopup() override;
};

} // namespace KXMenu

// The placed objects' name for the map's buy button.
using CTerraBuyBtn = KXMenu::CTerraShopBuyButton;

// A layout's plain button whose release the parent sees too.
class CTerraButtonCtrl : public CMenuButton {
public:
    static constexpr const char* kClassName = "CTerraButtonCtrl";

    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
};

namespace KXObjects {
// The shop's classes that layouts name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetShopControlRegistrations();
}
