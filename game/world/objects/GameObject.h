#pragma once

#include <cstdint>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/StartupRegistration.h"

namespace KXObjects {

// The root of every object that lives in the level. Only what the screens call is here yet; the
// object model fills in the rest of the contract.
class IGameObject : public Ostrel::CReferenced, public Ostrel::CRefCounter<IGameObject> {
public:
    IGameObject() = default;
    ~IGameObject() override = default;

    // Where a villager walks to use the object: its location until approach points exist.
    virtual Ostrel::Geometry::CPoint GetApproachPoint() const { return m_location; }
    // What the object shows over the scene (money signs, effects); nothing in the base.
    virtual void DrawOverlay() {}

    Ostrel::Geometry::CPoint GetLocation() const noexcept { return m_location; }
    void SetLocation(Ostrel::Geometry::CPoint location) noexcept { m_location = location; }
    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }

private:
    Ostrel::Geometry::CPoint m_location;
    int32_t m_id = 0;
};

// The object classes that the level creates by name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetObjectTypeRegistrations();

} // namespace KXObjects
