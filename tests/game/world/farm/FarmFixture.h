#pragma once

// The buildings' level without resources, with an egg manager whose nesting set is made from
// layout objects in memory, and the defines the animals read set to round values.

#include <gtest/gtest.h>

#include "engine/foundation/Random.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/ObjectShape.h"
#include "tests/game/world/buildings/BuildingsFixture.h"

namespace FarmTest {

class CFarmTest : public BuildingsTest::CBuildingsTest {
protected:
    void SetUp() override
    {
        BuildingsTest::CBuildingsTest::SetUp();
        level.SetRunning(true);
        Ostrel::GetRandomGenerator().Seed(1234);
        CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL).vectorX = 20.0f;
        CDef::Get(KXDef::CHICKEN_EGG_APPEAR_INTERVAL).vectorY = 20.0f;
        CDef::Get(KXDef::CHICKEN_EGGS_MAX).intValue = 10;
        CDef::Get(KXDef::EGG_DISAPPEAR_TIME).floatValue = 10.0f;
        CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorX = 4.0f;
        CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorY = 4.0f;
    }

    // The egg manager with the nesting areas given as rectangles (none: an empty set).
    Ostrel::ref_ptr<KXObjects::CKXEggManager> EggManager(std::initializer_list<Ostrel::Controls::CRect> areas)
    {
        CRandomPosManager::SPositionSet& set = level.GetRandomPosManager()->GetPlaceSet("ChickenNesting");
        set.entries.clear();
        for (const Ostrel::Controls::CRect& area : areas) {
            const ControlsTest::CTestObject object = layout.Object("nest", area);
            CRandomPosManager::AddEntry(set, KXObjects::CPlaceObjectShape(object));
        }
        return Make(new KXObjects::CKXEggManager(), nullptr, EGGS_MANAGER);
    }

    // Level frames of the step until the condition holds or the seconds run out.
    template <typename Done>
    bool RunUntil(Done done, float seconds, float step = 0.1f)
    {
        for (float elapsed = 0.0f; elapsed < seconds; elapsed += step) {
            if (done()) {
                return true;
            }
            Frame(step);
        }
        return done();
    }
    void Frame(float step = 0.1f)
    {
        m_time += step;
        level.Update(step, m_time);
    }

    float m_time = 0.0f;
};

} // namespace FarmTest
