// The mushrooms: the manager grows them only while the level allows them, twice as fast while
// none waits, at most one an update with the overshoot dropped, on walkable ground of the set
// "Mushrooms", listed in its auto-finder; a mushroom's kind picks its frame and what a villager
// sent to it carries; its record keeps its kind.
#include <gtest/gtest.h>

#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/world/objects/MapKindsFixture.h"

namespace {

using KXObjects::CKXMushroom;
using KXObjects::CKXMushroomManager;
using Ostrel::ref_ptr;

class MushroomsTest : public MapKinds::CMapKindsTest {
protected:
    void SetUp() override
    {
        MapKinds::CMapKindsTest::SetUp();
        m_interval = CDef::Get(KXDef::MUSHROOM_APPEAR_INTERVAL);
        m_showTime = CDef::Get(KXDef::MUSHROOM_SHOW_TIME);
        CDef::Get(KXDef::MUSHROOM_APPEAR_INTERVAL).vectorX = 4.0f;
        CDef::Get(KXDef::MUSHROOM_APPEAR_INTERVAL).vectorY = 4.0f;
        CDef::Get(KXDef::MUSHROOM_SHOW_TIME).floatValue = 60.0f;
        MakeLevel();
        m_manager = new CKXMushroomManager();
        m_manager->Init(m_level.get(), nullptr, MUSHROOM_MANAGER);
        m_manager->Start();
        m_level->AddObject(m_manager);
    }
    void TearDown() override
    {
        m_manager = nullptr;
        MapKinds::CMapKindsTest::TearDown();
        CDef::Get(KXDef::MUSHROOM_APPEAR_INTERVAL) = m_interval;
        CDef::Get(KXDef::MUSHROOM_SHOW_TIME) = m_showTime;
    }
    size_t Waiting() const { return m_manager->GetAutoFinder()->GetItemCount(); }

    CDefValue m_interval;
    CDefValue m_showTime;
    ref_ptr<CKXMushroomManager> m_manager;
};

TEST_F(MushroomsTest, NothingGrowsBeforeTheLevelAllowsIt)
{
    EXPECT_EQ(m_manager->GetCountdown(), 4.0f);
    EXPECT_EQ(m_manager->GetPositionSet()->name, "Mushrooms");
    for (int step = 0; step < 10; ++step) {
        m_manager->Update(1.0f, 0.0f);
    }
    EXPECT_EQ(m_manager->GetCountdown(), 4.0f);
    EXPECT_EQ(Waiting(), 0u);
}

TEST_F(MushroomsTest, TheDelayPassesTwiceAsFastWithNoneWaitingAndTheOvershootIsDropped)
{
    m_level->SetEventFlag(ELevelEvent::ALLOW_MUSHROOMS, 1);
    m_manager->Update(1.0f, 0.0f);
    m_manager->Update(1.0f, 0.0f);
    EXPECT_EQ(Waiting(), 0u);
    m_manager->Update(0.01f, 0.0f);
    ASSERT_EQ(Waiting(), 1u);
    EXPECT_EQ(m_manager->GetCountdown(), 4.0f);
    // One waits now: the plain step.
    m_manager->Update(3.9f, 0.0f);
    EXPECT_EQ(Waiting(), 1u);
    // A long frame grows one mushroom and starts a fresh delay.
    m_manager->Update(100.0f, 0.0f);
    EXPECT_EQ(Waiting(), 2u);
    EXPECT_EQ(m_manager->GetCountdown(), 4.0f);
    // Grown where the set lies, on whole pixels.
    for (const ref_ptr<KXObjects::IGameObject>& item : m_manager->GetAutoFinder()->GetItems()) {
        const Ostrel::Geometry::CVector2 at = item->GetPosition();
        EXPECT_GE(at.x, 368.0f);
        EXPECT_LE(at.x, 432.0f);
        EXPECT_EQ(at.x, static_cast<float>(static_cast<int32_t>(at.x)));
        EXPECT_EQ(m_level->FindObjectByID(item->GetId()), item.get());
    }
}

TEST_F(MushroomsTest, AMushroomOnBlockedGroundMovesToWalkableGroundAndCarriesItsKind)
{
    m_manager->SpawnAt(1000, 1000);
    ASSERT_EQ(Waiting(), 1u);
    auto* mushroom = dynamic_cast<CKXMushroom*>(m_manager->GetAutoFinder()->GetItems().front().get());
    ASSERT_NE(mushroom, nullptr);
    const Ostrel::Geometry::CVector2 at = mushroom->GetPosition();
    EXPECT_FALSE(at.x >= 912.0f && at.x < 1088.0f && at.y >= 912.0f && at.y < 1088.0f);
    EXPECT_EQ(mushroom->GetBounds().right - mushroom->GetBounds().left, 80);
    EXPECT_TRUE(mushroom->HitTest(static_cast<int32_t>(at.x) + 39, static_cast<int32_t>(at.y)));
    EXPECT_FALSE(mushroom->HitTest(static_cast<int32_t>(at.x) + 40, static_cast<int32_t>(at.y)));
    EXPECT_EQ(mushroom->GetLifeTime(), 60.0f);

    for (const int32_t kind : {1, 2}) {
        mushroom->SetMushroomKind(kind);
        mushroom->Draw();
        EXPECT_EQ(mushroom->GetFrame(), kind - 1);
        ref_ptr<CKXUnit> villager(new CKXUnit(m_level.get()));
        villager->Init(m_level.get(), nullptr, 5001 + kind);
        EXPECT_TRUE(mushroom->UseByUnit(villager, 0, 0));
        const auto* pattern = dynamic_cast<const KXPatterns::PickUpMushroom*>(villager->GetRequestedPattern());
        ASSERT_NE(pattern, nullptr);
        EXPECT_EQ(pattern->GetAmount(), static_cast<float>(kind));
        EXPECT_EQ(pattern->GetMushroom(), mushroom);
        villager->Shutdown();
    }
}

TEST_F(MushroomsTest, ARecordKeepsTheKindAndRefusesAnotherChunkOrKind)
{
    m_manager->SpawnAt(400, 400);
    auto* mushroom = dynamic_cast<CKXMushroom*>(m_manager->GetAutoFinder()->GetItems().front().get());
    mushroom->SetMushroomKind(2);
    std::vector<uint8_t> bytes = MapKinds::Save(*mushroom);
    const ref_ptr<CKXMushroom> loaded(new CKXMushroom());
    loaded->Init(m_level.get(), nullptr, 8100);
    loaded->Start();
    EXPECT_EQ(MapKinds::Load(*loaded, bytes), "(none)");
    EXPECT_EQ(loaded->GetMushroomKind(), 2);
    EXPECT_EQ(loaded->GetPosition().x, mushroom->GetPosition().x);
    // The kind is the record's last four bytes, its chunk id sits twelve bytes before them.
    std::vector<uint8_t> otherKind = bytes;
    otherKind[otherKind.size() - 4] = 3;
    EXPECT_EQ(MapKinds::Load(*loaded, otherKind), "Serialize: mushroom kind 3 out of range");
    std::vector<uint8_t> otherChunk = bytes;
    otherChunk[otherChunk.size() - 16] ^= 0x01;
    EXPECT_EQ(MapKinds::Load(*loaded, otherChunk), "");
    loaded->Shutdown();

    // The manager's record: the countdown and active flag after the finder's list.
    m_manager->SetCountdown(1.5f);
    m_manager->SetActive(false);
    const std::vector<uint8_t> managerBytes = MapKinds::Save(*m_manager);
    m_manager->SetCountdown(0.0f);
    m_manager->SetActive(true);
    EXPECT_EQ(MapKinds::Load(*m_manager, managerBytes), "(none)");
    EXPECT_EQ(m_manager->GetCountdown(), 1.5f);
    EXPECT_FALSE(m_manager->IsActive());
    EXPECT_EQ(Waiting(), 1u);
}

} // namespace
