#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"
#include "engine/place/PlaceFile.h"
#include "game/menu/KXBaseControl.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuImage.h"

class CKXUnit;

namespace KXMenu {

// A product's icon from the product table; -1, or an index the table does not hold, shows none.
class CProductImage : public CMenuImage {
public:
    void OnPreDraw() override;

    int32_t GetProductIndex() const noexcept { return m_productIndex; }
    void SetProductIndex(int32_t index) noexcept { m_productIndex = index; }

private:
    int32_t m_productIndex = -1;
};

// A villager's own appearance, standing still facing the viewer, with its feet below the centre of
// the picture. The picture holds the villager until it is hidden or destroyed; it never takes the
// mouse.
class CUnitImage : public CMenuTransparedImage {
public:
    static constexpr int32_t FEET_BELOW_CENTRE = 40;

    void PostCreate() override;
    bool OnDestroy() override;
    bool OnHide() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Null empties the picture; the new villager is held before the old one is let go.
    void SetUnit(CKXUnit* unit);
    CKXUnit* GetUnit() const noexcept { return m_unit.get(); }
    int32_t GetUnitOffsetX() const noexcept { return m_unitOffsetX; }
    int32_t GetUnitOffsetY() const noexcept { return m_unitOffsetY; }
    // Where the feet stand, in the picture's coordinates, for a villager drawn at the scale.
    Ostrel::Geometry::CPoint GetFeetPoint(float scale) const;

private:
    Ostrel::ref_ptr<CKXUnit> m_unit;
    int32_t m_unitOffsetX = 0;
    int32_t m_unitOffsetY = 0;
};

// A strip of item panels, one pitch apart, that scrolls through a list while one of its two arrow
// buttons (siblings of the bar) is held. The parent fills every visible panel on every drawn frame
// from the notify the bar sends it with the panel's item index.
class CSkillBarCtrl : public CKXBaseControl<Ostrel::Controls::CBaseControl> {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x30000000u;
    static constexpr float START_SPEED = 100.0f;
    static constexpr float ACCELERATION = 120.0f;
    static constexpr float MAX_MOTION_TIME = 2.0f;

    enum EMotion : int32_t { MOTION_REST = 0, MOTION_HIGHER = 1, MOTION_LOWER = 2 };
    enum ERequest : int32_t { REQUEST_NONE = 0, REQUEST_RIGHT = 1, REQUEST_LEFT = 2 };

    // One item: a panel holding the controls of the item layer.
    class CSkillBarItem : public CMenuPanel {};

    void LoadAttributes() override;
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    bool OnMouseEnter() override { return true; }
    void PostBuild() override;
    bool OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/) override { return true; }
    bool OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/) override { return true; }
    bool OnMouseMove(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/) override { return true; }
    void Update(float dt) override;
    void OnPreDraw() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    // Both leave the arrows' event lists and let the arrows go: the bar may go before them.
    bool OnDestroy() override;
    void Destroy() override;

    // A new count goes back to the first item and stops the bar; an equal one changes nothing.
    void SetItemCount(int32_t count);
    void ResetFirstIndex() noexcept { m_firstIndex = 0; }

    int32_t GetItemCount() const noexcept { return m_itemCount; }
    int32_t GetFirstIndex() const noexcept { return m_firstIndex; }
    int32_t GetPanelCount() const noexcept { return static_cast<int32_t>(m_items.size()); }
    int32_t GetPitch() const noexcept { return m_pitch; }
    int32_t GetMotion() const noexcept { return m_motion; }
    int32_t GetRequest() const noexcept { return m_request; }
    float GetOffset() const noexcept { return m_offset; }
    float GetMotionTime() const noexcept { return m_motionTime; }
    const std::vector<Ostrel::ref_ptr<CSkillBarItem>>& GetItems() const noexcept { return m_items; }

private:
    bool OnLeftPressed(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& sender);
    bool OnRightPressed(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& sender);
    bool OnArrowReleased(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& sender);
    bool OnArrowClicked(const Ostrel::ref_ptr<Ostrel::Controls::CButton>& sender);
    void Subscribe(Ostrel::Controls::CBaseControl* button, bool left);
    void ReleaseArrows();
    void RunMotion(float dt);
    void UpdateArrows();
    void LayOut();
    void SetClipping(bool clipped);

    int32_t m_leftButtonId = 0;
    int32_t m_rightButtonId = 0;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_leftButton;
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> m_rightButton;
    Ostrel::CString m_itemLayerName;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_itemLayer = nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceFile* m_itemFile = nullptr;
    int32_t m_pitch = 0;
    int32_t m_itemHeight = 0;
    int32_t m_marginLeft = 0;
    int32_t m_marginRight = 0;
    int32_t m_firstIndex = 0;
    int32_t m_itemCount = 0;
    int32_t m_motion = MOTION_REST;
    int32_t m_request = REQUEST_NONE;
    float m_offset = 0.0f;
    float m_motionTime = 0.0f;
    bool m_clipped = true;
    std::vector<Ostrel::ref_ptr<CSkillBarItem>> m_items;
};

void RegisterProductImageClass();
void RegisterUnitImageClass();
void RegisterSkillBarCtrlClass();

} // namespace KXMenu
