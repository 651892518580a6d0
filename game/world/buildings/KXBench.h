#pragma once

#include <cstdint>

#include "engine/reflection/Geometry.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

class CKXBaseUnit;

// A bench with one seat. A villager on its way reserves it so that no other takes it meanwhile;
// the bench keeps its sitter on the seat until the sitter's bench pattern ends, the sitter leaves
// the level or two minutes have passed. Hidden until bought.
class CKXBench : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0xFA16;
    static constexpr float kReserveSeconds = 30.0f;
    static constexpr float kMaxSeatedSeconds = 120.0f;
    static constexpr const char* kPositionFile = "place/KXPosHelper.place";
    static constexpr const char* kPositionLayer = "Bench";
    static constexpr const char* kSeatObject = "unit1";

    CKXBench();
    ~CKXBench() override;

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    // The bottom centre of the bounds.
    Ostrel::Geometry::CPoint GetLocation() const override;
    void Update(float dt, float time) override;
    bool HandleTelegram(CTelegram* telegram) override;
    void OnBuy() override;
    // The seat offset from the position layout's "Bench" layer and the bench's balloon. A layer
    // without its seat object is rejected like a missing layer.
    void Start() override;
    bool OnMouseOver(bool hover) override;
    // Villagers only: the bench's own sit pattern while nobody else sits there; taken in any case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
    // Stands the sitter up.
    void OnShutdown() override;

    // Puts the unit on the seat in the rest look, facing the view.
    virtual void PlaceUnitOnSeat(CKXBaseUnit* unit);

    // The top-left of the current view, plus the seat offset for the sitter.
    Ostrel::Geometry::CVector2 GetSeatPosition(const CKXBaseUnit* unit) const;
    // A free bench is reserved for 30 s; otherwise true only when every present occupant is this
    // unit, and the reservation is not renewed.
    bool Reserve(CKXBaseUnit* unit);
    // Makes the unit the sitter; a different sitter is stood up first. The reservation is dropped.
    bool SitDown(CKXBaseUnit* unit);
    // Only for the present sitter: it stands up at the walkable point nearest the bench.
    void ReleaseUnit(CKXBaseUnit* unit);

    // Null while absent (unset or gone).
    CKXBaseUnit* GetSeatedUnit() const noexcept;
    CKXBaseUnit* GetReservedBy() const noexcept;
    float GetReserveTime() const noexcept { return m_reserveTime; }
    float GetSeatedTime() const noexcept { return m_seatedTime; }
    Ostrel::Geometry::CVector2 GetSeatOffset() const noexcept { return m_seatOffset; }

private:
    Ostrel::ref_ptr<CKXBaseUnit> m_seatedUnit;
    Ostrel::ref_ptr<CKXBaseUnit> m_reservedBy;
    float m_reserveTime = 0.0f;
    Ostrel::Geometry::CVector2 m_seatOffset{0.0f, 0.0f};
    float m_seatedTime = 0.0f;
};

// The registration rows of the service objects that are no buildings: the bench, the first-aid
// station and the illness timer.
void RegisterBenchClass();
void RegisterAmbulanceClass();
void RegisterIllnessClass();

} // namespace KXObjects
