#pragma once

#include <cstdint>
#include <memory>

#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/TrafficShow.h"

namespace KXObjects {

// The food storage on the map: where villagers bring what they carry and put out its fire, and
// where signs show food going in and out. The food itself is the level's stock; the building shows
// the stock's upgrade level with its three stage upgrades and burns the stock while on fire.
class CKXFoodStorage : public CKXBuilding {
public:
    // Signs of gains are white, signs of losses red.
    static constexpr uint32_t kGainColour = 0xFFFFFFFFu;
    static constexpr uint32_t kLossColour = CKXShowTrafficBase::kNegativeRed;
    static constexpr float kSignSeconds = 4.0f;
    // A sign over a villager stands this far above it.
    static constexpr int32_t kSignLift = 100;

    CKXFoodStorage();

    // The building, then the signs that no longer wait.
    void Draw() override;
    // The signs, the fire's loss of food, the building, the stage upgrades.
    void Update(float dt, float time) override;
    // Message 82 {food, count}: a sign of the food over the sender, else at the sign point.
    bool HandleTelegram(CTelegram* telegram) override;
    // Visible, the fire record, the three stage upgrades bought only by Update, and the signs at
    // the layout point "FoodTrafficPos" (CException "Can't find property ..." without it).
    void Start() override;
    bool OnMouseOver(bool dragging) override;
    void OnMouseLeave() override;
    // Pattern 79 while burning, else 99 for a carried food; taken in any case.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void OnShutdown() override;

    CKXFoodTrafficShow* GetTrafficShow() const noexcept { return m_trafficShow.get(); }

private:
    void BurnFood();
    void ShowUpgradeLevel();

    std::unique_ptr<CKXFoodTrafficShow> m_trafficShow;
};

// "KXObjects::CKXFoodStorage" with its registered bases and default constructor.
void RegisterFoodStorageClass();

} // namespace KXObjects
