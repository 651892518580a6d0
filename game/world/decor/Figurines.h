#pragma once

#include <cstdint>

#include "engine/reflection/Geometry.h"
#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/decor/ScienceObject.h"

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

class CKXFlyObject;
class CKXFigurinePlace;

// A figurine lying in the grass: bought and studied like any science object, it then flies to its
// place (its own id + 6). The third needs no study: a villager dropped on it sends it flying.
class CKXGrassFigurine : public CKXScienceObj {
public:
    static constexpr int32_t kPlaceIdOffset = 6;
    // 300 pixels a second.
    static constexpr float kSecondsPerPixel = 0.0033333334f;
    static constexpr const char* kFlightSprite = "figurine";
    // How long the villager who launched the third figurine stands before the camera goes.
    static constexpr float kLaunchStay = 1.0f;
    static constexpr int32_t kLaunchScrollMode = 2;

    // Telegram 26 (its flight ended) shows its place.
    bool HandleTelegram(CTelegram* telegram) override;
    void Start() override;
    // A restored game: a figurine that flew before the save shows its place now, as its flight
    // was not saved.
    void Update(float dt, float time) override;
    bool OnMouseOver(bool dragging) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The science object's record, then an empty chunk 0x0123.
    void Serialize(Ostrel::CArchive& archive) override;
    // Hides the figurine and flies its sprite to the place.
    void OnScienceDone() override;

    // The level object under the figurine's id + 6, or null.
    Ostrel::ref_ptr<IGameObject> GetPlace() const;
    // A fly object carrying the sprite from the figurine to the target at 300 px/s on the
    // figurine's path, added to the level. A flight of 0 s ends at its first update.
    Ostrel::ref_ptr<CKXFlyObject> CreateFlyObject(Ostrel::Graphics::CSprite* sprite, float targetX, float targetY);

    // The centre of an object's current view shape's box; false without one.
    static bool ViewCentre(const CGamePlaceObject& object, Ostrel::Geometry::CVector2& centre);

private:
    bool m_restored = false;
};

// Where a figurine belongs: hidden until its figurine arrives, then shown with a burst, raising
// its level event on every update.
class CKXFigurinePlace : public CGamePlaceObject {
public:
    static constexpr const char* kBurstFile = "particles/collect_1.pfx";
    static constexpr const char* kBurstEmitter = "emit_1";

    CKXFigurinePlace();

    // Turning on a place that is not yet active shows it with one burst.
    void SetActive(bool active) override;
    void Update(float dt, float time) override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // ON_FIGURINE_PLACE_1..6 for the places' ids, else -1.
    static int32_t EventOf(int32_t placeId) noexcept;
};

} // namespace KXObjects

namespace KXCommands {

// Sends the level's camera to a level object; an object that is not there moves no camera.
class ScrollMapCmd : public CBaseComand {
public:
    ScrollMapCmd(int32_t target, int32_t mode) : CBaseComand(0.0f), m_target(target), m_mode(mode) {}

    void Start() override;

    int32_t GetTarget() const noexcept { return m_target; }
    int32_t GetMode() const noexcept { return m_mode; }

private:
    int32_t m_target;
    int32_t m_mode;
};

} // namespace KXCommands

namespace KXPatterns {

// The villager stands a while, then the camera goes to an object.
class ScrollMapPtr : public CBasePattern {
public:
    ScrollMapPtr(float stay, int32_t target, int32_t mode);

    void Start() override;

    float GetStayTime() const noexcept { return m_stay; }
    int32_t GetTarget() const noexcept { return m_target; }
    int32_t GetMode() const noexcept { return m_mode; }

private:
    float m_stay;
    int32_t m_target;
    int32_t m_mode;
};

} // namespace KXPatterns
