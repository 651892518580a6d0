#pragma once

#include <cstdint>
#include <span>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/reflection/StartupRegistration.h"

class CKXLevel;

namespace KXObjects {

class CTelegram;
class CUserData;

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

    // --- Telegram slots until the object base lands (its own declarations replace this block) ---
    explicit IGameObject(CKXLevel* level) : m_level(level) {}
    virtual void Update(float /*dt*/, float /*time*/) {}
    virtual bool HandleTelegram(CTelegram* telegram);
    virtual bool UseByUnit(Ostrel::ref_ptr<IGameObject> /*unit*/, int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual void Shutdown() {}
    CKXLevel* GetLevel() const noexcept { return m_level; }
    void SendTelegram(IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload, float delay);
    bool IsVisible() const noexcept { return m_visible; }
    void SetVisible(bool visible) noexcept { m_visible = visible; }
    void SetHoverAble(bool hoverAble) noexcept { m_hoverAble = hoverAble; }
    bool IsPendingRemoval() const noexcept { return m_pendingRemoval; }
    void SetPendingRemoval(bool pending) noexcept { m_pendingRemoval = pending; }

private:
    CKXLevel* m_level = nullptr;
    bool m_visible = false;
    bool m_hoverAble = false;
    bool m_pendingRemoval = false;
    // --- end of the telegram slots block ---

    Ostrel::Geometry::CPoint m_location;
    int32_t m_id = 0;
};

// The object classes that the level creates by name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetObjectTypeRegistrations();

} // namespace KXObjects
