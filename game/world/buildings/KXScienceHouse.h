#pragma once

#include <cstdint>

#include "game/world/buildings/KXBuilding.h"

namespace KXObjects {

// The science house: villagers research there and earn tech points, whose signs rise over them.
// Its look is made of upgrade parts that follow the science upgrades and the science base of the
// shop. While it burns it loses tech points; while its trash holds any, villagers clean that first.
class CKXScienceHouse : public CKXBuilding {
public:
    static constexpr uint32_t kSignColour = 0xFF3200C3u;
    // A sign over a villager stands this far above it.
    static constexpr int32_t kSignLift = 100;
    // One villager in this many (out of 100) works at the first upgrade part.
    static constexpr uint32_t kUpgradeApproachShare = 25;
    static constexpr int32_t kBaseUpgrade = 4;

    CKXScienceHouse();

    // About one villager in four goes to the first upgrade part, unless that part is still for sale.
    Ostrel::Geometry::CPoint GetApproachPoint(const IGameObject* villager) const override;
    // The fire's loss of tech points, the building, then the parts by the shop's purchases.
    void Update(float dt, float time) override;
    // Message 79 {amount}: a tech-point sign over the sender, merged by sender.
    bool HandleTelegram(CTelegram* telegram) override;
    // The five parts (the first two shown), the inverted highlight and the research balloon.
    void Start() override;
    // 77 while burning, 90 while its trash holds any, refused before the science base is bought,
    // else research (9).
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t x, int32_t y) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // Where the fire's signs rise: the layout point "ScienceTrafficPos".
    Ostrel::Geometry::CPoint GetTrafficPoint() const;
    // 0..4: the highest science upgrade of the shop that is bought.
    int32_t GetScienceLevel() const;

private:
    // An index beyond the parts the layout gave only logs.
    void SetPartBought(int32_t index, bool bought);
    void AddSign(int32_t value, int32_t x, int32_t y, int32_t tag) const;
    void LoseTechPointsToFire();
    void ShowPurchases();
};

void RegisterScienceHouseClass();

} // namespace KXObjects
