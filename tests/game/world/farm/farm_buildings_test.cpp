// The farm buildings: the hen house and the sheep fold give the build pattern while they are being
// built and their work afterwards, and are heard only while they stand; the cow house's places come
// from its layout group, it gets its cows on completion and from the shop up to three, keeps no more
// milk than cows, animates its cows, sends villagers milking or says there is no cow, and keeps its
// cows, places and timers in its record.
#include <gtest/gtest.h>

#include <string>

#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/farm/FarmBuildings.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/farm/FarmFixture.h"

namespace {

using KXObjects::CKXKorovnik;
using Ostrel::ref_ptr;

class FarmBuildingsTest : public FarmTest::CFarmTest {
protected:
    // The patterns the buildings hand out are made by stand-ins that always answer: their own
    // factories ask for objects (stores, weavers) that these tests do not build.
    void SetUp() override
    {
        FarmTest::CFarmTest::SetUp();
        for (const int32_t id : kGiven) {
            CPatternRegistry::SEntry* entry = CPatternRegistry::Instance().GetEntry(id);
            ASSERT_NE(entry, nullptr);
            m_saved.push_back(*entry);
            entry->factory = [](CKXLevel*) -> KXPatterns::CBasePattern* { return new KXPatterns::CBasePattern(0); };
        }
    }
    void TearDown() override
    {
        for (size_t index = 0; index < m_saved.size(); ++index) {
            *CPatternRegistry::Instance().GetEntry(kGiven[index]) = m_saved[index];
        }
        FarmTest::CFarmTest::TearDown();
    }

    static constexpr int32_t kGiven[] = {
        EPatternID::PATTERN_BUILD_HEN_HOUSE, EPatternID::PATTERN_BUILD_COW_HOUSE, EPatternID::PATTERN_BUILD_SHEEPFOLD,
        EPatternID::PATTERN_COW_HOUSE_MILK,  EPatternID::PATTERN_MAKE_WOOL,       EPatternID::PATTERN_MAKE_THREADS,
        EPatternID::PATTERN_FIND_EGGS};
    std::vector<CPatternRegistry::SEntry> m_saved;

    int32_t PatternFor(KXObjects::IGameObject& building)
    {
        const ref_ptr<CKXUnit> villager = Builder(1.0f);
        EXPECT_TRUE(building.UseByUnit(ref_ptr<KXObjects::IGameObject>(villager.get()), 0, 0));
        return PatternOf(*villager);
    }
    // The cow house's group with the children named; all six by default.
    BuildingsTest::PlaceObject* CowGroup(std::vector<std::string> children = {})
    {
        if (children.empty()) {
            children = {"COW_0", "COW_1", "COW_2", "COW_LOC_0", "COW_LOC_1", "COW_LOC_2"};
        }
        BuildingsTest::PlaceObject* group = Group("KOROVNIK", {0, 0, 400, 200});
        for (size_t index = 0; index < children.size(); ++index) {
            const int32_t x = 100 * static_cast<int32_t>(index % 3);
            Member(group, children[index].c_str(), {x, 0, x + 80, 60});
        }
        return group;
    }
    // The level's cow house, or another one under a new id.
    ref_ptr<CKXKorovnik> CowHouse(int32_t volume = 10, int32_t id = KOROVNIK)
    {
        CDef::Get(KXDef::BUILD_KORVNIK_VOLUME).intValue = volume;
        return Make(new CKXKorovnik(), CowGroup(), id);
    }
    static void Finish(KXObjects::CKXBuilding& building)
    {
        building.OnBuy();
        building.CompleteConstruction();
    }
};

TEST_F(FarmBuildingsTest, TheHenHouseAndTheSheepFoldGiveTheBuildPatternUntilTheyStand)
{
    CDef::Get(KXDef::BUILD_HEN_HOUSE_VOLUME).intValue = 10;
    CDef::Get(KXDef::BUILD_SHEEPFOLD_VOLUME).intValue = 10;
    const auto hens = Make(new KXObjects::CKXHenHouse(), Group("HEN_HOUSE"), HEN_HOUSE);
    const auto fold = Make(new KXObjects::CKXSheepFold(), Group("SHEEPFOLD"), SHEEPFOLD);
    EXPECT_EQ(hens->GetBuildVolume(), 10);
    // Not begun: no building work; the fold makes wool without a weaver.
    EXPECT_EQ(PatternFor(*hens), EPatternID::PATTERN_FIND_EGGS);
    EXPECT_EQ(PatternFor(*fold), EPatternID::PATTERN_MAKE_WOOL);
    hens->OnBuy();
    fold->OnBuy();
    EXPECT_EQ(PatternFor(*hens), EPatternID::PATTERN_BUILD_HEN_HOUSE);
    EXPECT_EQ(PatternFor(*fold), EPatternID::PATTERN_BUILD_SHEEPFOLD);
    hens->CompleteConstruction();
    fold->CompleteConstruction();
    EXPECT_EQ(PatternFor(*hens), EPatternID::PATTERN_FIND_EGGS);
    EXPECT_EQ(PatternFor(*fold), EPatternID::PATTERN_MAKE_WOOL);
    // An active weaver turns the wool into threads; an inactive one does not.
    const ref_ptr<BuildingsTest::CRecordingBuilding> weaver = Make(new BuildingsTest::CRecordingBuilding(), Group("WEAVER"), WEAVER);
    weaver->SetActive(true);
    EXPECT_EQ(PatternFor(*fold), EPatternID::PATTERN_MAKE_THREADS);
    weaver->SetVisible(false);
    EXPECT_EQ(PatternFor(*fold), EPatternID::PATTERN_MAKE_WOOL);
    // A built fold out of view still makes wool.
    fold->SetVisible(false);
    EXPECT_EQ(PatternFor(*fold), EPatternID::PATTERN_MAKE_WOOL);
    ASSERT_NE(fold->GetUpgrades(), nullptr);
}

TEST_F(FarmBuildingsTest, TheAmbienceIsEnabledExactlyWhileTheBuildingIsActive)
{
    CDef::Get(KXDef::BUILD_HEN_HOUSE_VOLUME).intValue = 10;
    const auto hens = Make(new KXObjects::CKXHenHouse(), Group("HEN_HOUSE"), HEN_HOUSE);
    CAmbientSound* sound = hens->GetObjectSound();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetSoundId(), KXData::AMB_HEN_HOUSE);
    EXPECT_FLOAT_EQ(sound->GetRadius(), 800.0f);
    EXPECT_TRUE(sound->IsEnabled());
    hens->Update(0.1f, 0.0f);
    EXPECT_FALSE(sound->IsEnabled());
    Finish(*hens);
    hens->Update(0.1f, 0.0f);
    EXPECT_TRUE(sound->IsEnabled());
    hens->SetVisible(false);
    hens->Update(0.1f, 0.0f);
    EXPECT_FALSE(sound->IsEnabled());
}

TEST_F(FarmBuildingsTest, TheCowHouseGetsItsFirstCowWhenBuiltAndNoMoreThanThree)
{
    const ref_ptr<CKXKorovnik> house = CowHouse();
    ASSERT_EQ(house->GetPlaces().size(), 3u);
    EXPECT_EQ(house->GetPlaces()[0]->placeNumber, 3);
    EXPECT_EQ(house->GetPlaces()[2]->placeNumber, 1);
    house->OnBuy();
    EXPECT_EQ(PatternFor(*house), EPatternID::PATTERN_BUILD_COW_HOUSE);
    house->CompleteConstruction();
    EXPECT_EQ(house->GetCowCount(), 1);
    house->BuyCow();
    house->BuyCow();
    house->BuyCow();
    EXPECT_EQ(house->GetCowCount(), 3);
    for (int32_t place = 0; place < 3; ++place) {
        EXPECT_TRUE(house->IsPlaceOccupied(place));
    }
    EXPECT_EQ(PatternFor(*house), EPatternID::PATTERN_COW_HOUSE_MILK);
}

TEST_F(FarmBuildingsTest, ACowHouseWithoutCowsSaysSoAndItsFlagFollowsTheFirstCow)
{
    const ref_ptr<CKXKorovnik> house = CowHouse(0);
    const ref_ptr<CKXUnit> villager = Builder(1.0f);
    EXPECT_TRUE(house->UseByUnit(ref_ptr<KXObjects::IGameObject>(villager.get()), 0, 0));
    EXPECT_NE(dynamic_cast<KXPatterns::UnitSayWithFiasco*>(villager->GetRequestedPattern()), nullptr);
    house->Update(0.1f, 0.0f);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK), 0);
    house->BuyCow();
    // Out of view the cows neither give milk nor raise the flag.
    house->SetVisible(false);
    house->Update(0.1f, 0.0f);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK), 0);
    house->SetVisible(true);
    house->Update(0.1f, 0.0f);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::IS_COW_IN_KOROVNIK), 1);
}

TEST_F(FarmBuildingsTest, TheMilkNeverExceedsTheCowsAndTheCowsIdleThroughTheirFrames)
{
    const ref_ptr<CKXKorovnik> house = CowHouse(0);
    house->SetVisible(true);
    for (int step = 0; step < 100; ++step) {
        house->Update(0.1f, 0.0f);
    }
    EXPECT_EQ(house->GetCrop()->current, 0);
    house->BuyCow();
    house->BuyCow();
    // Every cow gives one portion each 4 s: two after 4 s, and never more than two.
    for (int step = 0; step < 41; ++step) {
        house->Update(0.1f, 0.0f);
    }
    EXPECT_EQ(house->GetCrop()->current, 2);
    for (int step = 0; step < 400; ++step) {
        house->Update(0.1f, 0.0f);
        ASSERT_LE(house->GetCrop()->current, 2);
    }
    EXPECT_EQ(house->GetCrop()->maximum, 2);

    // The idle curve: standing 5 to 10 s, a quarter second through frame 1, frame 2 for 5 to 15 s.
    CKXKorovnik::CowPlace& place = *house->GetPlaces()[0];
    for (int draw = 0; draw < 20; ++draw) {
        place.NewAnimation();
        const auto& keys = place.animation->GetKeys();
        ASSERT_EQ(keys.size(), 5u);
        EXPECT_EQ(keys[0].time, 0.0f);
        EXPECT_GE(keys[1].time, 5.0f);
        EXPECT_LE(keys[1].time, 10.0f);
        EXPECT_FLOAT_EQ(keys[2].time - keys[1].time, 0.25f);
        EXPECT_GE(keys[3].time - keys[2].time, 4.99f);
        EXPECT_LE(keys[3].time - keys[2].time, 15.01f);
        EXPECT_EQ((std::vector<int32_t>{keys[0].value, keys[1].value, keys[2].value, keys[3].value, keys[4].value}),
                  (std::vector<int32_t>{0, 1, 2, 1, 0}));
    }
    // A range whose maximum lies below its minimum draws nothing: the minimum stands.
    CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorX = 9.0f;
    CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorY = 3.0f;
    place.ResetMilkTimer();
    EXPECT_FLOAT_EQ(place.milkTimer, 9.0f);
    CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorX = 3.0f;
    CDef::Get(KXDef::COW_MILKED_TIME_INTERVAL).vectorY = 6.9f;
    for (int draw = 0; draw < 20; ++draw) {
        place.ResetMilkTimer();
        EXPECT_TRUE(place.milkTimer == 3.0f || place.milkTimer == 4.0f || place.milkTimer == 5.0f) << place.milkTimer;
    }
}

TEST_F(FarmBuildingsTest, ALayoutWithoutTheCowPlacesIsRefusedWithItsName)
{
    struct SCase {
        std::vector<std::string> children;
        const char* text;
    };
    const SCase cases[] = {
        {{"COW_0", "COW_1", "COW_LOC_0", "COW_LOC_1", "COW_LOC_2"}, "Can't find child object 'COW_2' in Group 'KOROVNIK'"},
        {{"COW_0", "COW_1", "COW_2", "COW_LOC_0", "COW_LOC_2"}, "Can't find child object 'COW_LOC_1' in Group 'KOROVNIK'"},
    };
    for (const SCase& test : cases) {
        const ref_ptr<CKXKorovnik> house(new CKXKorovnik());
        house->Init(&level, CowGroup(test.children), KOROVNIK);
        EXPECT_EQ(OstrelTest::Thrown([&] { house->Start(); }), test.text);
        house->Shutdown();
    }
    const ref_ptr<CKXKorovnik> flat(new CKXKorovnik());
    flat->Init(&level, layout.Object("KOROVNIK", {0, 0, 10, 10}), KOROVNIK);
    EXPECT_EQ(OstrelTest::Thrown([&] { flat->Start(); }), "Incompatible region type in 'KOROVNIK', GroupObject requested");
    flat->Shutdown();
}

TEST_F(FarmBuildingsTest, TheCowHouseRecordKeepsCowsAndTimersAndRefusesWhatDoesNotFit)
{
    const ref_ptr<CKXKorovnik> house = CowHouse(0);
    house->BuyCow();
    house->BuyCow();
    house->GetPlaces()[0]->milkTimer = 1.5f;
    house->GetPlaces()[1]->milkTimer = 2.5f;
    const std::vector<uint8_t> bytes = Save(*house);
    const ref_ptr<CKXKorovnik> loaded = CowHouse(0, 0);
    EXPECT_EQ(Load(*loaded, bytes), "(none)");
    EXPECT_EQ(loaded->GetCowCount(), 2);
    EXPECT_TRUE(loaded->IsPlaceOccupied(1));
    EXPECT_FALSE(loaded->IsPlaceOccupied(2));
    EXPECT_FLOAT_EQ(loaded->GetPlaces()[1]->milkTimer, 2.5f);

    // The record's tail: cow count, place count, then three places of 21 bytes each.
    const size_t tail = bytes.size() - 3 * 21 - 8;
    const auto withCount = [&](size_t at, int32_t value) {
        std::vector<uint8_t> changed = bytes;
        for (int byte = 0; byte < 4; ++byte) {
            changed[at + static_cast<size_t>(byte)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * byte));
        }
        return changed;
    };
    for (const int32_t cows : {-1, 9}) {
        const ref_ptr<CKXKorovnik> clamped = CowHouse(0, 0);
        EXPECT_EQ(Load(*clamped, withCount(tail, cows)), "(none)");
        EXPECT_EQ(clamped->GetCowCount(), cows < 0 ? 0 : 3) << cows;
    }
    // Fewer places than the record holds leaves bytes over: the length is checked.
    EXPECT_EQ(Load(*CowHouse(0, 0), withCount(tail + 4, 2)), "FileChunk::Check : ERROR");
    std::vector<uint8_t> wrongPlace = bytes;
    wrongPlace[tail + 8] ^= 0x01;
    EXPECT_EQ(Load(*CowHouse(0, 0), wrongPlace), "");

    // A house whose layout gives fewer places than the record skips the records it has no place for.
    const ref_ptr<CKXKorovnik> empty(new CKXKorovnik());
    empty->Init(&level, nullptr, 0);
    EXPECT_EQ(Load(*empty, bytes), "(none)");
    EXPECT_EQ(empty->GetCowCount(), 0);
    empty->Shutdown();
}

} // namespace
