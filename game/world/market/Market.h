#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sdk/base/Spline.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/GamePlaceObject.h"

class CMarketStorage;

namespace KXObjects {

// The market on the map: villagers build it, customers queue at its open trays and buy from the
// market storage, and a villager dropped on it goes to choose what to eat. Fill pictures over the
// market and its side trays show how full the storage is.
class CMarket : public CKXBuilding {
public:
    static constexpr int32_t kTrayCount = 5;
    static constexpr int32_t kSaveChunkId = 0x5831;
    static constexpr int32_t kTrayChunkId = 0xB301;
    static constexpr int32_t kNoFill = 100;
    // A food sign over a buying customer stands this far above it.
    static constexpr int32_t kSignLift = 100;
    static constexpr int32_t kSoundOffsetX = 200;
    static constexpr int32_t kSoundOffsetY = 470;
    static constexpr float kSoundRange = 2500.0f;
    static constexpr const char* kHelperLayer = "Helper";

    struct STray {
        int32_t objectId = 0;
        std::vector<Ostrel::ref_ptr<IGameObject>> queue;
        bool open = false;
        int32_t fill = kNoFill;
        PlaceSDK::CSplinePoints path;
    };

    // The upgrade ids in the order the upgrades manager gives them: four trays, three labels and
    // the decoration.
    static std::span<const int32_t> GetUpgradeIds() noexcept;

    CMarket();

    // A customer's place in the queue of an open tray (queued on the first request); anyone else
    // the placed object's usual point.
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    void Draw() override;
    // The ambient sound, the building, the queue sweep and the fills.
    void Update(float dt, float time) override;
    // 53 (first in line?), 51 (leaves its queue), 55 (a food sign over the buyer).
    bool HandleTelegram(CTelegram* telegram) override;
    void OnBuy() override;
    // The upgrades, the tray paths from the map's "Helper" layer, the balloon and the ambient sound.
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    // Pattern 36 while under construction, else the hint of the drop closed once and pattern 108.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    // The building's record, then 0x5831 with the five trays' names and open flags.
    void Serialize(Ostrel::CArchive& archive) override;
    void OnUpgradeBought(int32_t index) override;
    void OnBuilt() override;
    void OnShutdown() override;

    // The fills of trays 0, 1 and 2 from the storage's share of slots and room in use.
    void UpdateFills(const CMarketStorage& storage);
    // The fill table: s is the number of fifths of slots plus that of room in use.
    static std::array<int32_t, 3> FillsFor(int32_t s) noexcept;
    static int32_t FillSumOf(const CMarketStorage& storage) noexcept;
    // The named picture of "Helper" at the tray's fill frame, at the camera; nothing for a fill of
    // 2 or more. CException when the picture is missing.
    void DrawFillPicture(const char* name, int32_t tray, float alpha) const;
    // Takes the unit out of the first queue that holds it; those behind it start shopping again.
    void RemoveFromQueues(const IGameObject* unit);

    const STray& GetTray(int32_t index) const { return m_trays.at(static_cast<size_t>(index)); }
    STray& GetTray(int32_t index) { return m_trays.at(static_cast<size_t>(index)); }

private:
    void SweepQueues();
    void CloseDropHint();

    mutable std::array<STray, kTrayCount> m_trays;
};

// A tray upgrade of the market: draws the fill picture of its side.
class CMarketUpTray : public CKXBuilding {
public:
    void Draw() override;
};

// A machine beside the market sold in the shop: a half-transparent preview while on sale.
class CSellMachine : public CGamePlaceObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0123;
    static constexpr float kPreviewAlpha = 0.7f;

    CSellMachine();

    void Draw() override;
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;
};

// The registration rows of the market, its trays and the sell machine.
std::span<const Ostrel::Reflection::SStartupRegistration> GetMarketTypeRegistrations();

} // namespace KXObjects
