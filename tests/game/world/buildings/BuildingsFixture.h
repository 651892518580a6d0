#pragma once

// A level without resources, layouts made in memory and buildings that record what reaches them.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnit.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"

namespace BuildingsTest {

using PlaceObject = Ostrel::Graphics::PlaceFile::CPlaceObject;

// The level's running flag is the load's to set; the tests set it themselves.
class CTestLevel : public CKXLevel {
public:
    CTestLevel() : CKXLevel(nullptr, nullptr) {}
    using CKXLevel::SetRunning;
};

// A building that records its messages, completions and bought upgrades.
class CRecordingBuilding : public KXObjects::CKXBuilding {
public:
    bool HandleTelegram(KXObjects::CTelegram* telegram) override;
    void OnBuilt() override { ++built; }
    void OnUpgradeBought(int32_t upgrade) override { bought.push_back(upgrade); }

    std::vector<int32_t> heard;
    int built = 0;
    std::vector<int32_t> bought;
};

class CListener final : public KXObjects::IGameObject {
public:
    bool HandleTelegram(KXObjects::CTelegram* telegram) override;
    std::vector<int32_t> heard;
};

class CBuildingsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PlaceObject* Group(const char* name, Ostrel::Controls::CRect rect = {0, 0, 200, 100});
    // A group member of the group with one view of its own, so that it reads as a state.
    PlaceObject* SubGroup(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect = {0, 0, 50, 50});
    ControlsTest::CTestObject Member(PlaceObject* group, const char* name, Ostrel::Controls::CRect rect);
    // Initialised, started and registered in the level.
    template <typename T>
    Ostrel::ref_ptr<T> Make(T* object, PlaceObject* placeObject, int32_t id)
    {
        const Ostrel::ref_ptr<T> held(object);
        held->Init(&level, placeObject, id);
        held->Start();
        level.AddObject(Ostrel::ref_ptr<KXObjects::IGameObject>(held.get()));
        m_objects.emplace_back(held.get());
        return held;
    }
    // A villager whose builder work factor is exactly the value.
    Ostrel::ref_ptr<CKXUnit> Builder(float factor);
    // The id of the pattern the villager was given, 0 for none.
    static int32_t PatternOf(const CKXUnit& unit);
    Ostrel::ref_ptr<CListener> Listener();
    void Deliver() { level.GetTelegramDispatcher().Update(1.0e6f, 0.0f); }

    static std::vector<uint8_t> Save(KXObjects::IGameObject& object);
    static std::string Load(KXObjects::IGameObject& object, const std::vector<uint8_t>& bytes);

    CTestLevel level;
    ControlsTest::CTestLayout layout;

private:
    CDefineTable m_defines;
    std::unique_ptr<SSkillCurves> m_curves;
    Ostrel::Graphics::PlaceFile::CPlaceLayer* m_layer = nullptr;
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> m_objects;
    int32_t m_nextUnitId = 5001;
};

} // namespace BuildingsTest
