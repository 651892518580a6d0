#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "game/menu/MenuContainers.h"

class CKXLevel;

namespace KXObjects {

class CGamePlaceObject;

// The panel that holds a placed object's buttons on the map. It lives in the game desktop's map
// overlay, so its buttons keep their places on the map; a button pressed in it asks the desktop
// to offer the owner's shop item.
class CTerraBtnPanel : public CMenuPanel {
public:
    // The owner and the level are not counted: the owner frees its panels before it goes.
    CTerraBtnPanel(CGamePlaceObject* owner, CKXLevel* level) noexcept : m_owner(owner), m_level(level) {}

    // Opens the terrain buy popup for the owner's shop item above the pressed button.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnMouseEnter() override { return true; }
    // A click on the panel goes no further.
    bool OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/) override { return true; }
    // The children only: the panel itself has no look.
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    CGamePlaceObject* GetOwner() const noexcept { return m_owner; }
    void ForgetOwner() noexcept { m_owner = nullptr; }
    CKXLevel* GetLevel() const noexcept { return m_level; }
    const Ostrel::Controls::CRect& GetFittedRect() const noexcept { return m_fittedRect; }
    void SetFittedRect(const Ostrel::Controls::CRect& rect) noexcept { m_fittedRect = rect; }

private:
    CGamePlaceObject* m_owner;
    CKXLevel* m_level;
    Ostrel::Controls::CRect m_fittedRect{};
};


} // namespace KXObjects
