#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/Random.h"
#include "engine/reflection/Geometry.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// The cowherd's work at the cowshed: a portion of milk to the storage when one waits, else clover
// from the meadow for the cows.
class KorovnikMilkPtr : public CBasePattern {
public:
    static constexpr float kCloverWorkSeconds = 3.0f;
    static constexpr float kPutCloverSeconds = 1.0f;

    KorovnikMilkPtr();

    // The cowshed only; its children are not asked.
    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Start() override;
};

// What a worm does: crawl part of the way towards the food storage, pause, crawl to it, pause and
// eat. A worm already at the storage first wanders off near itself.
class WormsPatternAI : public CBasePattern {
public:
    WormsPatternAI();
    void Start() override;
};

// The seconds the cowherd spends in the cowshed: 4 for a beginner, 1 for a master.
float CowshedDoorSeconds(float workFactor) noexcept;

// The worm's first goal from U towards the storage point P, with the draws taken from `random`
// in the pattern's order: a point on the way at most 80 percent along, or, when U is within 50
// pixels of P, along the way to a random point up to 500 pixels off U in each axis.
Ostrel::Geometry::CPoint WormFirstGoal(Ostrel::Geometry::CVector2 worm, Ostrel::Geometry::CPoint storage,
                                       Ostrel::CRandomGenerator& random);

// The registry's factories: 75 while the cowshed is active and holds a cow, 141 always.
CBasePattern* CreateKorovnikMilkPattern(CKXLevel* level);
CBasePattern* CreateWormsPattern(CKXLevel* level);

} // namespace KXPatterns
