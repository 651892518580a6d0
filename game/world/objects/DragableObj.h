#pragma once

#include <cstdint>

#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// A placed object the player picks up with a click and sets down elsewhere: it is drawn at the
// cursor while dragged, tinted while the ground under it is blocked, and lands on the nearest free
// place of the walk grid. It keeps its layout position as its origin and moves by an offset from
// there, so that its shapes, hit test, location and draw order follow it.
class CKXDragableObj : public CGamePlaceObject {
public:
    static constexpr int32_t kShapeChunkId = 0x1144;
    static constexpr int32_t kPositionChunkId = 0x01B3;
    static constexpr int32_t kPositionChunkVersion = 1;
    static constexpr uint32_t kFreeColour = 0xFFFFFFFFu;
    static constexpr uint32_t kBlockedColour = 0xA00000FFu;
    // Squared screen pixels between press and release that still count as a click.
    static constexpr int32_t kClickDistanceSquared = 8;

    CKXDragableObj();

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    Ostrel::Geometry::CPoint GetLocation() const override;
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    Ostrel::Geometry::CVector2 GetPosition() const override { return {m_x, m_y}; }
    void SetPosition(float x, float y) override;
    void Draw() override;
    void DrawDragged(int32_t x, int32_t y) override;
    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void OnDragBegin() override;
    void OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<IGameObject> target) override;
    // Called for every press on the object while it is not picked up: it keeps the press point.
    bool OnSelect() override;
    void OnDeselect() override;
    bool OnMouseOver(bool dragging) override;
    void OnClickRelease() override;
    bool HitTest(int32_t x, int32_t y) const override;
    void UpdateSortKey() override;
    void Serialize(Ostrel::CArchive& archive) override;

    // Puts the object down at the map point, on the nearest place where its footprint is free.
    void Relocate(int32_t x, int32_t y);

    bool IsPickedUp() const noexcept { return m_pickedUp; }
    Ostrel::Geometry::CVector2 GetOrigin() const noexcept { return {m_originX, m_originY}; }
    Ostrel::Geometry::CVector2 GetAnchor() const noexcept { return {m_anchorX, m_anchorY}; }
    const SObjectRect& GetPlaceArea() const noexcept { return m_placeArea; }
    // The offset from the origin in whole pixels, halves going up.
    Ostrel::Geometry::CPoint GetWholeOffset() const noexcept;
    // Whether the footprint was free where the last DrawDragged put it.
    bool WasDragSpotFree() const noexcept { return m_dragSpotFree; }

private:
    bool HasPlaceArea() const noexcept
    {
        return m_placeArea.left < m_placeArea.right && m_placeArea.top < m_placeArea.bottom;
    }
    // The current state's view shapes at the camera's draw offset plus the offset, in the colour.
    void DrawShapes(float alpha, float dx, float dy, uint32_t colour);

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    bool m_pickedUp = false;
    SObjectRect m_placeArea;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    bool m_dragSpotFree = true;
    // Where the button went down on the object, in screen pixels: the level keeps the press point
    // only for objects that are draggable already, and before pick-up this one is not.
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
};

void RegisterDragableObjClass();

} // namespace KXObjects
