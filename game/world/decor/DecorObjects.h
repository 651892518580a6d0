#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/objects/GamePlaceObject.h"

namespace KXObjects {

// The decorations and statues share one empty chunk of their own after their base's record.
inline constexpr int32_t kDecorChunkId = 0x0123;

// A piece of scenery from the level layout: it draws and animates its states and does nothing
// else. It starts hidden and not hoverable; its layout's "bVisible" and "bHoverAble" say otherwise.
class CKXDecorObj : public CGamePlaceObject {
public:
    CKXDecorObj();

    // Takes a dropped villager and gives it nothing to do.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then an empty chunk whose id is compared by hand: another id
    // throws CException with an empty message.
    void Serialize(Ostrel::CArchive& archive) override;
};

// The same inert placed object, but visible and hoverable from the start; its empty chunk is read
// as a scoped chunk ("Wrong Chunk ID. Expected '%i', Receive: '%i'" for another id).
class CKXDummyObject : public CGamePlaceObject {
public:
    CKXDummyObject();

    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// A statue the player picks up with a click and puts down elsewhere.
class CKXStatue : public CKXDragableObj {
public:
    CKXStatue();

    // Takes a dropped villager and gives it nothing to do.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The movable object's record, then an empty chunk (another id: CException, empty message).
    void Serialize(Ostrel::CArchive& archive) override;
};

// A statue standing where the layout puts it, shown when its shop item is bought. The eagles, the
// Venus figures and the cat are watched by villagers.
class CKXStatueStatic : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveVersion = 1;

    CKXStatueStatic();

    // The buy presentation once the statue is visible, however it became so.
    void Update(float dt, float time) override;
    void OnBuy() override;
    // The watch pattern of the statue's id; a statue without one refuses the villager.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The placed object's record, then chunk 0x0123 version 1 with the bought byte (a version-0
    // chunk leaves it clear).
    void Serialize(Ostrel::CArchive& archive) override;

    bool IsBought() const noexcept { return m_bought; }

    // The watch pattern of a statue's level id, or 0 for none.
    static int32_t WatchPatternOf(int32_t objectId) noexcept;

private:
    bool m_bought = false;
};

// A flower vase bought in the shop, which the player may move and villagers come to look at.
class CKXFlowersVazon : public CKXDragableObj {
public:
    CKXFlowersVazon();

    // The pick-up cursor while it is carried, else the hand and the balloon.
    bool OnMouseOver(bool dragging) override;
    // The watch pattern on this vase (none while hidden); the villager is taken either way.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The movable object's record, then an empty chunk.
    void Serialize(Ostrel::CArchive& archive) override;
};

// A stretch of river: water circles where the rain falls on it, and one under a click.
class CKXRiverWater : public CGamePlaceObject {
public:
    static constexpr int32_t kMaxCircles = 20;
    static constexpr float kCircleInterval = 0.1f;
    static constexpr const char* kCircleFile = "particles/water_circles.pfx";
    static constexpr const char* kCircleEmitter = "water_circles";

    CKXRiverWater();

    // The live circles only; circles the effect manager has dropped are forgotten.
    void Draw() override;
    // A rain circle at most every 0.1 s while IS_RAINING is set.
    void Update(float dt, float time) override;
    void Start() override {}
    // A fresh left click on the river starts a circle with its splash; the river is never the
    // hovered object.
    bool OnMouseOver(bool dragging) override;
    void UpdateSortKey() override;

    void AddCircle(int32_t x, int32_t y);
    const std::vector<uint32_t>& GetCircles() const noexcept { return m_circles; }
    float GetSpawnCountdown() const noexcept { return m_spawnCountdown; }

private:
    std::vector<uint32_t> m_circles;
    float m_spawnCountdown = 0.0f;
};

// The registrations of the decorations, statues, vase and river water.
std::span<const Ostrel::Reflection::SStartupRegistration> GetDecorTypeRegistrations();

} // namespace KXObjects
