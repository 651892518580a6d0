#pragma once

#include <cstdint>
#include <span>

#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuButton.h"

// The buy button on the map next to an object that can be bought in place: it knows the shop item
// it offers and whether the player can afford it now.
// Stand-in: the shops complete this with the price tag and the button's own drawing.
class CTerraBuyBtn : public CMenuButton {
public:
    static constexpr const char* kClassName = "CTerraBuyBtn";

    int32_t GetShopItemIndex() const noexcept { return m_shopItemIndex; }
    void SetShopItemIndex(int32_t index) noexcept { m_shopItemIndex = index; }
    bool IsAffordable() const noexcept { return m_affordable; }
    void SetAffordable(bool affordable) noexcept { m_affordable = affordable; }

private:
    int32_t m_shopItemIndex = 0;
    bool m_affordable = false;
};

namespace KXObjects {
// The shop's control classes that layouts name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetShopControlRegistrations();
}
