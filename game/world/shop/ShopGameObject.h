#pragma once

#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// A decoration that shows on the map only once bought: hidden and not hover-able until its shop
// item's purchase shows it (the layout's "bVisible" and "bHoverAble" still say otherwise when
// given), and never shows hover information.
class CKXShopGameObject : public CGamePlaceObject {
public:
    static constexpr const char* kClassName = "KXObjects::CKXShopGameObject";

    CKXShopGameObject();

    bool OnMouseOver(bool dragging) override;
};

void RegisterShopGameObjectClass();

} // namespace KXObjects
