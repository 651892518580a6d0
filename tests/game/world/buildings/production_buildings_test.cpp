// The production buildings and the science house: their starts and upgrades, the patterns a
// villager gets from them, the flour heap's frame, the science house's parts, fire and signs, and
// their save records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/world/buildings/KXScienceHouse.h"
#include "game/world/buildings/ProductionBuildings.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/buildings/BuildingsFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using BuildingsTest::PlaceObject;
using namespace KXObjects;
using Ostrel::ref_ptr;

// The patterns asked for, whatever their factories would decide about the village.
std::vector<int32_t> g_asked;

// Takes the place of the factories as a plain function, which is why it writes to a global list.
// The registry knows the id being asked for through GetCurrentId(). Returning null means that no
// pattern is made and the village has no say in the result.
KXPatterns::CBasePattern* RecordAsked(CKXLevel* /*level*/)
{
    g_asked.push_back(CPatternRegistry::Instance().GetCurrentId());
    return nullptr;
}

// While it lives the registry's factories only record what is asked of them.
class CAskedPatterns {
public:
    // Walks the registry until GetEntry() gives null and keeps the factories in that order. The
    // destructor puts them back by the same index, so no entry may be added or removed in between.
    CAskedPatterns()
    {
        g_asked.clear();
        for (int index = 0; CPatternRegistry::Instance().GetEntry(index) != nullptr; ++index) {
            CPatternRegistry::SEntry* entry = CPatternRegistry::Instance().GetEntry(index);
            m_saved.push_back(entry->factory);
            entry->factory = &RecordAsked;
        }
    }
    ~CAskedPatterns()
    {
        for (size_t index = 0; index < m_saved.size(); ++index) {
            CPatternRegistry::Instance().GetEntry(static_cast<int>(index))->factory = m_saved[index];
        }
    }
    // The last pattern asked for since the previous call, 0 for none.
    static int32_t Take()
    {
        const int32_t last = g_asked.empty() ? 0 : g_asked.back();
        g_asked.clear();
        return last;
    }

private:
    std::vector<CPatternRegistry::PatternFactory> m_saved;
};

class ProductionBuildingsTest : public BuildingsTest::CBuildingsTest {
protected:
    void SetUp() override
    {
        CBuildingsTest::SetUp();
        m_savedCatalogue.Swap(*CShopPagesStaticDataMap::InitInstance());
        // These volumes are all 60. The ones set after the loop differ so that halving and
        // rounding can be seen.
        for (const KXDef::EDefine define :
             {KXDef::BUILD_MILL_VOLUME, KXDef::BUILD_WEAVER_VOLUME, KXDef::BUILD_WINERY_VOLUME,
              KXDef::BUILD_FIREPAN_VOLUME, KXDef::BUILD_CREAMERY_VOLUME, KXDef::BUILD_WEAVER_UP0_VOLUME,
              KXDef::BUILD_WEAVER_UP1_VOLUME, KXDef::BUILD_WINERY_UP1_VOLUME, KXDef::BUILD_WINERY_UP2_VOLUME,
              KXDef::BUILD_CREAMERY_UP0_VOLUME, KXDef::BUILD_CREAMERY_UP1_VOLUME}) {
            CDef::Get(define).intValue = 60;
        }
        // The bakery and its upgrade take half of their define: 7 / 2 gives 3 and -7 / 2 gives -3,
        // since integer division drops the fraction. Odd values are needed to tell this from
        // rounding down, which would give -4.
        CDef::Get(KXDef::BUILD_MILL_BAKERY_VOLUME).intValue = 7;
        CDef::Get(KXDef::BUILD_MILL_BAKERY_UP_VOLUME).intValue = -7;
        CDef::Get(KXDef::BUILD_FIREPAN_UP0_VOLUME).intValue = 41;
        CDef::Get(KXDef::BUILD_FIREPAN_UP1_VOLUME).intValue = 60;
        CDef::Get(KXDef::FIRE_MILL_ITER).intValue = 5;
        CDef::Get(KXDef::FIRE_SCIENCE_HOUSE_ITER).intValue = 6;
        // The fire test of the science house shows that this is a span of time: with 2.0 a burning
        // house loses a point every two seconds.
        CDef::Get(KXDef::FIRE_DECREASE_TECHPOINTS_PER_SEC).floatValue = 2.0f;
    }
    void TearDown() override
    {
        CBuildingsTest::TearDown();
        m_savedCatalogue.Swap(*CShopPagesStaticDataMap::InitInstance());
    }

    // A building group with its own view and the upgrade groups named.
    PlaceObject* Layout(const char* name, std::initializer_list<const char*> upgrades)
    {
        PlaceObject* group = Group(name, {100, 40, 300, 140});
        SubGroup(group, "BUILD", {100, 40, 200, 140});
        int offset = 200;
        for (const char* upgrade : upgrades) {
            SubGroup(group, upgrade, {offset, 40, offset + 40, 80});
            offset += 50;
        }
        return group;
    }
    template <typename T>
    ref_ptr<T> Building(int32_t id, std::initializer_list<const char*> upgrades = {"UPG_BUILD", "UPG0_BUILD"})
    {
        // All buildings made here share the group name "B". Only the level id tells them apart, so
        // each one in a test needs its own id.
        return Make(new T, Layout("B", upgrades), id);
    }
    static void Offer(const std::vector<std::pair<int32_t, bool>>& items)
    {
        for (const auto& [id, bought] : items) {
            auto item = std::make_unique<CShopBaseItem>();
            item->id = id;
            item->bought = bought;
            CShopPagesStaticDataMap::InitInstance()->SetItem(id, std::move(item));
        }
    }
    // The index is that of the upgrade list, and at() throws on a missing part instead of reading
    // past the end.
    static CKXBuilding& Upgrade(const CKXBuilding& building, size_t index)
    {
        return *building.GetUpgrades()->GetUpgrades().at(index)->pObject;
    }

    CShopPagesStaticDataMap m_savedCatalogue;
};

TEST_F(ProductionBuildingsTest, NewBuildingsTakeTheirDefinesAndStartTheirUpgrades)
{
    // Only the constructor has run on this mill, so the values come from the defines and the kind,
    // not from a layout.
    const ref_ptr<CKXMill> fresh(new CKXMill);
    EXPECT_EQ(fresh->GetBuildVolume(), 60);
    EXPECT_FLOAT_EQ(fresh->GetStageThreshold(), 0.15f);
    EXPECT_EQ(fresh->GetLastUpdateTime(), 0.0f);
    ASSERT_NE(fresh->GetCrop(), nullptr);
    ASSERT_NE(fresh->GetFire(), nullptr);
    EXPECT_FALSE(fresh->GetFire()->IsBurning());
    EXPECT_EQ(fresh->GetFire()->GetParameter(), 5);
    EXPECT_FALSE(fresh->IsVisible());
    EXPECT_TRUE(fresh->IsHoverAble());
    EXPECT_EQ(ref_ptr<CKXCreamery>(new CKXCreamery)->GetCrop(), nullptr);
    EXPECT_NE(ref_ptr<CKXWeaver>(new CKXWeaver)->GetCrop(), nullptr);

    // The bakery's halves go toward zero: 7 -> 3, -7 -> -3.
    const ref_ptr<CKXMill> mill = Building<CKXMill>(MILL);
    ASSERT_EQ(mill->GetUpgrades()->GetUpgrades().size(), 2u);
    // The parts get their ids and volumes when the mill starts. The numbers follow the order of
    // the upgrade groups, "UPG_" first.
    EXPECT_EQ(Upgrade(*mill, 0).GetId(), MILL_BAKERY);
    EXPECT_EQ(Upgrade(*mill, 0).GetBuildVolume(), 3);
    EXPECT_EQ(Upgrade(*mill, 1).GetId(), MILL_BAKERY_UP);
    EXPECT_EQ(Upgrade(*mill, 1).GetBuildVolume(), -3);
    EXPECT_TRUE(mill->GetUpgrades()->IsAutoBuy());

    // The fire pan takes its define again at the start, whatever the layout said.
    const ref_ptr<CKxFirepan> firepan(new CKxFirepan);
    // Init() and Start() are called apart so that a wrong volume can be set between them. Start()
    // has to replace the 999 with the define's 60.
    firepan->Init(&level, Layout("F", {"UPG_BUILD", "UPG0_BUILD"}), FIREPAN);
    firepan->SetBuildVolume(999);
    firepan->Start();
    level.AddObject(ref_ptr<IGameObject>(firepan.get()));
    EXPECT_EQ(firepan->GetBuildVolume(), 60);
    // Half of 41 is 20 after the fraction is dropped, and half of 60 is 30.
    EXPECT_EQ(Upgrade(*firepan, 0).GetBuildVolume(), 20);
    EXPECT_EQ(Upgrade(*firepan, 1).GetBuildVolume(), 30);
    firepan->Shutdown();

    // A layout with one upgrade group: the second is skipped with a line, the start goes on.
    OstrelTest::CLogCapture capture;
    const ref_ptr<CKXWeaver> weaver = Building<CKXWeaver>(WEAVER, {"UPG_BUILD"});
    ASSERT_EQ(weaver->GetUpgrades()->GetUpgrades().size(), 1u);
    // The weaver's part gets its define of 60 whole, unlike the halved parts of the mill and the
    // fire pan.
    EXPECT_EQ(Upgrade(*weaver, 0).GetBuildVolume(), 60);
    EXPECT_EQ(capture.Count("no building under the level id 239"), 1);
    // Without the menus' layouts there is no tool tip, and the start says so.
    EXPECT_FALSE(weaver->HasToolTip());
    EXPECT_EQ(capture.Count("no tool tip 'ToolTipWeaver'"), 1);
}

TEST_F(ProductionBuildingsTest, TheVillagerGetsThePatternOfThePointedAtPartItsConstructionAndFire)
{
    const ref_ptr<CKXMill> mill = Building<CKXMill>(MILL);
    const ref_ptr<CKXWeaver> weaver = Building<CKXWeaver>(WEAVER);
    const ref_ptr<CKxFirepan> firepan = Building<CKxFirepan>(FIREPAN);
    const ref_ptr<CKXWinery> winery = Building<CKXWinery>(WINERY);
    const ref_ptr<CKXCreamery> creamery = Building<CKXCreamery>(CREAMERY);
    // Made after the buildings have started and kept to the end of the test. From here on each
    // request for a pattern is recorded and none is carried out.
    const CAskedPatterns asked;

    // The two upgrades are numbered from 1 here, so the part at list index i matches the value i +
    // 1 in the loop below.
    enum EPointed { OWN, UP0, UP1 };
    struct SCase {
        CKXBuilding* building;
        EPointed pointed;
        bool underConstruction;
        bool burning;
        int32_t pattern;
    };
    // The table shows the order of choice: a fire comes first, then the construction of the part
    // pointed at, and the building's usual work is left for when neither applies.
    const SCase cases[] = {
        {mill.get(), OWN, true, false, EPatternID::PATTERN_BUILD_MILL},
        {mill.get(), OWN, false, false, EPatternID::PATTERN_MILL_FLOUR},
        {mill.get(), UP0, true, false, EPatternID::PATTERN_BUILD_MILL_BAKERY},
        {mill.get(), UP0, false, false, EPatternID::PATTERN_MILL_FLOUR},
        {mill.get(), UP1, true, false, EPatternID::PATTERN_BUILD_MILL_BAKERY_UP},
        {mill.get(), UP1, true, true, EPatternID::PATTERN_FIRE_DOWN_MILL},
        {mill.get(), OWN, true, true, EPatternID::PATTERN_FIRE_DOWN_MILL},
        {weaver.get(), OWN, true, false, EPatternID::PATTERN_BUILD_WEAVER},
        {weaver.get(), UP0, true, false, EPatternID::PATTERN_BUILD_WEAVER_UP0},
        {weaver.get(), UP1, true, false, EPatternID::PATTERN_BUILD_WEAVER_UP1},
        {weaver.get(), UP1, false, false, EPatternID::PATTERN_MAKE_THREADS},
        {firepan.get(), OWN, true, false, EPatternID::PATTERN_BUILD_FIREPAN},
        {firepan.get(), UP0, true, false, EPatternID::PATTERN_BUILD_FIREPAN_UP0},
        {firepan.get(), UP1, true, false, EPatternID::PATTERN_BUILD_FIREPAN_UP1},
        {firepan.get(), OWN, false, false, EPatternID::PATTERN_MAKE_SUNFLOWER_OIL},
        // The winery's upgrades reach it through the child use, never through the pointed-at part.
        {winery.get(), OWN, true, false, EPatternID::PATTERN_BUILD_WINERY},
        {winery.get(), UP0, true, false, EPatternID::PATTERN_MAKE_SUGAR},
        {winery.get(), OWN, false, false, EPatternID::PATTERN_MAKE_SUGAR},
        {creamery.get(), OWN, true, false, EPatternID::PATTERN_BUILD_CREAMERY},
        {creamery.get(), UP0, true, false, EPatternID::PATTERN_FIASCO},
        {creamery.get(), OWN, false, false, EPatternID::PATTERN_FIASCO},
    };
    for (const SCase& c : cases) {
        // The digits spell out the case: the id, then the part pointed at, then one digit each for
        // construction and fire. A 110 at the end is the first upgrade under construction without
        // a fire.
        SCOPED_TRACE(c.building->GetId() * 1000 + c.pointed * 100 + c.underConstruction * 10 + c.burning);
        CKXBuilding& own = *c.building;
        own.SetVisible(true);
        own.BeginConstruction(0.0f);
        // Only the part pointed at is left half built. The building and the other parts are
        // complete, so a pattern for the wrong part would show up.
        own.SetProgress(c.underConstruction && c.pointed == OWN ? 0.5f : 1.0f);
        for (size_t i = 0; i < 2; ++i) {
            own.GetUpgrades()->SetUpgradeBought(static_cast<int32_t>(i), true);
            CKXBuilding& part = Upgrade(own, i);
            part.BeginConstruction(0.0f);
            part.SetProgress(c.underConstruction && c.pointed == static_cast<EPointed>(i + 1) ? 0.5f : 1.0f);
            // The hover is what tells the building which part the player points at. It is set or
            // cleared on both parts because the cases share the same buildings.
            part.SetHovered(c.pointed == static_cast<EPointed>(i + 1));
        }
        if (c.burning) {
            own.SetOnFire(5);
        } else if (own.GetFire() != nullptr) {
            // The fire of an earlier case would still burn on the shared building, so it is put
            // out. Not every kind has a fire, hence the check for null.
            own.GetFire()->SetIntensity(0.0f);
        }
        const ref_ptr<CKXUnit> villager = Builder(1.0f);
        // Drops what was asked for while the case was set up, so that the next Take() reports the
        // villager's use alone.
        CAskedPatterns::Take();
        EXPECT_TRUE(own.UseByUnit(ref_ptr<IGameObject>(villager.get()), 0, 0));
        EXPECT_EQ(CAskedPatterns::Take(), c.pattern);
    }
}

TEST_F(ProductionBuildingsTest, TheWineryAndTheCreameryTakeVillagersSentToTheirUpgradesUnderConstruction)
{
    const ref_ptr<CKXWinery> winery = Building<CKXWinery>(WINERY);
    const ref_ptr<CKXCreamery> creamery = Building<CKXCreamery>(CREAMERY);
    struct SCase {
        CKXBuilding* owner;
        size_t index;
        bool underConstruction;
        bool taken;
        int32_t pattern;
    };
    const SCase cases[] = {
        {winery.get(), 0, true, true, EPatternID::PATTERN_BUILD_WINERY_UP1},
        {winery.get(), 1, true, true, EPatternID::PATTERN_BUILD_WINERY_UP2},
        {winery.get(), 1, false, false, 0},
        {creamery.get(), 0, true, true, EPatternID::PATTERN_BUILD_CREAMERY_UP0},
        {creamery.get(), 1, true, true, EPatternID::PATTERN_BUILD_CREAMERY_UP1},
        {creamery.get(), 0, false, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.owner->GetId() * 10 + static_cast<int32_t>(c.index));
        CKXBuilding& part = Upgrade(*c.owner, c.index);
        part.SetVisible(true);
        part.BeginConstruction(0.0f);
        // With progress at 1.0 the part is finished, and then the owner has to refuse the villager
        // and give no pattern.
        part.SetProgress(c.underConstruction ? 0.5f : 1.0f);
        const ref_ptr<CKXUnit> villager = Builder(1.0f);
        EXPECT_EQ(c.owner->OnChildUse(ref_ptr<IGameObject>(&part), ref_ptr<IGameObject>(villager.get())), c.taken);
        // The real factories are in place in this test, so the pattern is read from the villager
        // itself and not from the record of requests.
        EXPECT_EQ(PatternOf(*villager), c.pattern);
    }
    // Another child is not theirs.
    const ref_ptr<CKXUnit> villager = Builder(1.0f);
    EXPECT_FALSE(winery->OnChildUse(ref_ptr<IGameObject>(creamery.get()), ref_ptr<IGameObject>(villager.get())));

    // The built creamery takes the hover and shows nothing; before, the building's hover decides.
    creamery->SetVisible(true);
    creamery->BeginConstruction(0.0f);
    creamery->SetProgress(1.0f);
    creamery->SetConstructionState(CKXBuilding::STATE_BUILT);
    // Taking the hover and having a balloon are separate things: the finished creamery answers
    // true and yet no balloon exists.
    EXPECT_TRUE(creamery->OnMouseOver(false));
    EXPECT_EQ(creamery->GetBalloon(), nullptr);
}

TEST_F(ProductionBuildingsTest, TheMillShowsItsBladesAndPlatformOnceBuilt)
{
    const ref_ptr<CKXMill> mill = Building<CKXMill>(MILL);
    // The blades are an object of their own. The mill finds them through the level by this id when
    // it is built, so they have to be on the level before OnBuilt().
    const ref_ptr<CGamePlaceObject> blades = Make(new CGamePlaceObject, Layout("BLADES", {}), MILL_BLADES);
    blades->SetVisible(false);
    OstrelTest::CLogCapture capture;
    mill->OnBuilt();
    EXPECT_TRUE(blades->IsVisible());
    // The platform is missing: one line, and the blades still show.
    EXPECT_EQ(capture.Count("no object under the level id 168"), 1);

    // The second argument is the game's running time. The mill keeps it as it is, and it is the
    // value stored in the mill's save chunk.
    mill->Update(0.1f, 12.25f);
    EXPECT_EQ(mill->GetLastUpdateTime(), 12.25f);
}

TEST_F(ProductionBuildingsTest, TheFlourHeapFillsUpToItsLastFrameAndStaysThere)
{
    struct SCase {
        int32_t flour;
        int32_t slot;
        int32_t frames;
        int32_t frame;
    };
    const SCase cases[] = {
        {0, 100, 5, 0},   {1, 100, 5, 1},  {50, 100, 5, 2}, {100, 100, 5, 4},
        {200, 100, 5, 4}, {1, 0, 5, 0},    {10, -3, 5, 0},  {10, 100, 1, 0},
        {62, 100, 5, 2},  {63, 100, 5, 3}, {-4, 100, 5, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.flour) + " of " + std::to_string(c.slot));
        // The frame is flour * (frames - 1) / slot, rounded to the nearest: 62 of 100 gives 2.48
        // and frame 2, 63 gives 2.52 and frame 3. A single unit already shows frame 1 although
        // 0.04 would round to 0, and 200 stays at the last frame, 4.
        EXPECT_EQ(CKXMillFlourHeap::FlourFrame(c.flour, c.slot, c.frames), c.frame);
    }
    const ref_ptr<CKXMillFlourHeap> heap = Make(new CKXMillFlourHeap, Layout("HEAP", {}), 700);
    EXPECT_TRUE(heap->IsHoverAble());
    EXPECT_TRUE(heap->UseByUnit(ref_ptr<IGameObject>(Builder(1.0f).get()), 0, 0));
    // With no flour in the village the heap counts 0, and drawing it in that state has to work
    // too.
    EXPECT_EQ(heap->CountFlour(), 0);
    heap->Draw();
}

TEST_F(ProductionBuildingsTest, TheRecordsEndWithTheirOwnChunksAndRefuseOthers)
{
    const ref_ptr<CKXMill> mill = Building<CKXMill>(MILL);
    const float time = 1234.5678f;
    // The step is 0 because only the running time matters here. It has a fraction that a float
    // cannot hold exactly, so a loss on the way through the record would show.
    mill->Update(0.0f, time);
    const std::vector<uint8_t> saved = Save(*mill);
    ASSERT_GE(saved.size(), 16u);
    // The chunk header is three little-endian integers: the id 0xFA14, the version 0 and the size
    // 4. The 4 bytes of the time follow it, which makes 16 in all.
    std::vector<uint8_t> golden = {0x14, 0xFA, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    golden.resize(16);
    std::memcpy(golden.data() + 12, &time, 4);
    EXPECT_EQ(std::vector<uint8_t>(saved.end() - 16, saved.end()), golden);

    // This mill stands under another id and has no upgrade groups, and still the record of a mill
    // with two upgrades loads into it.
    const ref_ptr<CKXMill> loaded = Building<CKXMill>(MILL_PLATFORM, {});
    ASSERT_EQ(Load(*loaded, saved), "(none)");
    uint32_t before = 0;
    uint32_t after = 0;
    std::memcpy(&before, &time, 4);
    const float restored = loaded->GetLastUpdateTime();
    std::memcpy(&after, &restored, 4);
    // The bits are compared and not the values, so the time has to come back exactly.
    EXPECT_EQ(after, before);

    std::vector<uint8_t> wrongId = saved;
    // The chunk starts 16 bytes before the end, so this changes the lowest byte of its id from
    // 0x14 to 0x15. Each damaged record goes into a new mill, so one refused load cannot affect
    // the next.
    wrongId[saved.size() - 16] = 0x15;
    EXPECT_EQ(Load(*Building<CKXMill>(300, {}), wrongId), "");
    std::vector<uint8_t> longer(saved.begin(), saved.end() - 4);
    // With the time cut off, the record ends with the header and its last 4 bytes are the size. It
    // is raised to 8 and 8 bytes follow, so the data is complete and only the size is wrong.
    longer[longer.size() - 4] = 8;
    longer.insert(longer.end(), 8, 0);
    EXPECT_EQ(Load(*Building<CKXMill>(301, {}), longer), "FileChunk::Check : ERROR");
    EXPECT_NE(Load(*Building<CKXMill>(302, {}), std::vector<uint8_t>(saved.begin(), saved.end() - 2)), "(none)");

    // The winery's own chunk is 0xBA01, the others' 0x0123: all empty.
    const std::vector<std::pair<ref_ptr<IGameObject>, int32_t>> tails = {
        {ref_ptr<IGameObject>(Building<CKXWinery>(WINERY).get()), 0xBA01},
        {ref_ptr<IGameObject>(Building<CKXWeaver>(WEAVER).get()), 0x0123},
        {ref_ptr<IGameObject>(Building<CKxFirepan>(FIREPAN).get()), 0x0123},
        {ref_ptr<IGameObject>(Building<CKXCreamery>(CREAMERY).get()), 0x0123},
        {ref_ptr<IGameObject>(Make(new CKXMillFlourHeap, Layout("HEAP", {}), 700).get()), 0x0123},
        {ref_ptr<IGameObject>(Building<CKXScienceHouse>(SCIENCE_HOUSE, {}).get()), 0x0123},
    };
    for (const auto& [object, id] : tails) {
        SCOPED_TRACE(id);
        std::vector<uint8_t> bytes = Save(*object);
        ASSERT_GE(bytes.size(), 12u);
        // The lowest byte comes first, so 0xBA01 ends up as 01 BA. The zeros after the id are the
        // version and the size.
        const std::vector<uint8_t> tail = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 12, bytes.end()), tail);
        EXPECT_EQ(Load(*object, bytes), "(none)");
        // Flipping one bit in the lowest byte of the id is enough: 0x23 becomes 0x63 and 0x01
        // becomes 0x41, and the load has to fail.
        bytes[bytes.size() - 12] ^= 0x40;
        EXPECT_NE(Load(*object, bytes), "(none)");
    }
}

// --- The science house ---------------------------------------------------------------------------

class ScienceHouseTest : public ProductionBuildingsTest {
protected:
    // A house with five parts. The sign point lies at x = 100 + 0.5 * 200 = 200 and y = 40 + 0.25
    // * 100 = 65. Without it the signs rise from the corner of the house.
    ref_ptr<CKXScienceHouse> House(bool withPoint = true)
    {
        PlaceObject* group = Layout("SCIENCE_HOUSE", {"UPG_BUILD", "UPG0_BUILD", "UPG1_BUILD", "UPG2_BUILD", "UPG3_BUILD"});
        if (withPoint) {
            PlaceSDK::CCustomPropertyValue value;
            value.definition =
                layout.File().GetDocument().GetDefinitions().Add("ScienceTrafficPos", PlaceSDK::PropertyControlPoint, 0);
            value.controlPointX = 0.5f;
            value.controlPointY = 0.25f;
            group->GetObject()->GetPropertyValues().Add(value);
        }
        return Make(new CKXScienceHouse, group, SCIENCE_HOUSE);
    }
    // Reads the bought flag of each part, which the house sets itself, and not the visibility of
    // the part's object.
    static std::vector<bool> Shown(const CKXScienceHouse& house)
    {
        std::vector<bool> shown;
        for (const auto& part : house.GetUpgrades()->GetUpgrades()) {
            shown.push_back(part->bBought);
        }
        return shown;
    }
    // The list belongs to the level and not to a house, so a test empties it before it counts the
    // signs.
    CKXShowTrafficBase& Signs() { return *level.GetSignList(CKXLevel::SIGNS_TECH); }
};

TEST_F(ScienceHouseTest, ItsPartsFollowTheScienceUpgradesAndTheBaseOfTheShop)
{
    const ref_ptr<CKXScienceHouse> fresh(new CKXScienceHouse);
    EXPECT_TRUE(fresh->IsVisible());
    EXPECT_EQ(fresh->GetBuildVolume(), 0);
    ASSERT_NE(fresh->GetFire(), nullptr);
    EXPECT_EQ(fresh->GetFire()->GetParameter(), 6);

    Offer({{EShopItems::SHOP_SCIENCE_BASE, false},
           {EShopItems::SHOP_SCIENCE_UPGRADE_0, false},
           {EShopItems::SHOP_SCIENCE_UPGRADE_1, false},
           {EShopItems::SHOP_SCIENCE_UPGRADE_2, false},
           {EShopItems::SHOP_SCIENCE_UPGRADE_3, false}});
    const ref_ptr<CKXScienceHouse> house = House();
    ASSERT_EQ(house->GetUpgrades()->GetUpgrades().size(), 5u);
    EXPECT_FALSE(house->GetUpgrades()->IsAutoBuy());
    // This is the state right after the start. The last part, the old base, joins only with the
    // first update, as the first step below shows.
    EXPECT_EQ(Shown(*house), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(Upgrade(*house, 1).IsHighlightInverted());
    EXPECT_TRUE(Upgrade(*house, 4).IsHighlightInverted());
    EXPECT_FALSE(Upgrade(*house, 4).IsHoverAble());
    EXPECT_FALSE(Upgrade(*house, 0).IsHighlightInverted());

    struct SStep {
        const char* what;
        std::vector<std::pair<int32_t, bool>> offer;
        int32_t science;
        std::vector<bool> shown;
    };
    // The science level is the number of the highest upgrade bought, with gaps allowed: the second
    // alone gives 2, and the fourth without the third gives 4. The third part therefore stays
    // hidden to the end.
    const SStep steps[] = {
        {"nothing bought: the old base shows", {}, 0, {true, true, false, false, true}},
        {"the second upgrade without the third: the first part hides",
         {{EShopItems::SHOP_SCIENCE_UPGRADE_1, true}}, 2, {true, false, false, false, true}},
        {"the base bought hides the old base", {{EShopItems::SHOP_SCIENCE_BASE, true}}, 2,
         {true, false, false, false, false}},
        {"the fourth: its part shows, the others stay", {{EShopItems::SHOP_SCIENCE_UPGRADE_3, true}}, 4,
         {true, false, false, true, false}},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        Offer(step.offer);
        house->Update(0.1f, 0.0f);
        EXPECT_EQ(house->GetScienceLevel(), step.science);
        EXPECT_EQ(Shown(*house), step.shown);
    }
}

TEST_F(ScienceHouseTest, AHouseWithFewerPartGroupsSkipsTheMissingParts)
{
    OstrelTest::CLogCapture capture;
    const ref_ptr<CKXScienceHouse> small = Make(new CKXScienceHouse, Layout("SMALL", {"UPG_BUILD"}), SCIENCE_HOUSE);
    small->Update(0.1f, 0.0f);
    // One group gives one part. The updates for the other four have to pass over them, and a
    // missing one is named once in the log.
    EXPECT_EQ(Shown(*small), std::vector<bool>{true});
    EXPECT_EQ(capture.Count("no part under the level id 194"), 1);
}

TEST_F(ScienceHouseTest, VillagersResearchOnceTheBaseIsBoughtAndPutOutItsFireFirst)
{
    Offer({{EShopItems::SHOP_SCIENCE_BASE, false}});
    const ref_ptr<CKXScienceHouse> house = House();
    const ref_ptr<CKXUnit> refused = Builder(1.0f);
    // Without the base the house refuses the villager, gives no pattern and leaves the research
    // hint's flag alone.
    EXPECT_FALSE(house->UseByUnit(ref_ptr<IGameObject>(refused.get()), 0, 0));
    EXPECT_EQ(PatternOf(*refused), 0);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::HINT_RESEARCHING), 0);

    Offer({{EShopItems::SHOP_SCIENCE_BASE, true}});
    const ref_ptr<CKXUnit> student = Builder(1.0f);
    EXPECT_TRUE(house->UseByUnit(ref_ptr<IGameObject>(student.get()), 0, 0));
    EXPECT_EQ(PatternOf(*student), EPatternID::PATTERN_SCIENCE_TRAINING);
    EXPECT_NE(level.GetEventFlag(ELevelEvent::HINT_RESEARCHING), 0);

    // Its trash, while any is left, is cleaned before anyone studies; an emptied one no longer counts.
    ref_ptr<IGameObject> trash(new IGameObject(&level));
    trash->Init(&level, nullptr, SCIENCE_HOUSE_TRASH);
    trash->SetCounter(4);
    // The trash is a plain object that counts through its id, its visibility and its counter. It
    // stays visible for the rest of the test.
    trash->SetVisible(true);
    level.AddObject(trash);
    const ref_ptr<CKXUnit> cleaner = Builder(1.0f);
    EXPECT_TRUE(house->UseByUnit(ref_ptr<IGameObject>(cleaner.get()), 0, 0));
    EXPECT_EQ(PatternOf(*cleaner), EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH);

    // The trash still has a remainder of 4 here, so the result shows that the fire comes before
    // the cleaning.
    house->SetOnFire(6);
    const ref_ptr<CKXUnit> firefighter = Builder(1.0f);
    EXPECT_TRUE(house->UseByUnit(ref_ptr<IGameObject>(firefighter.get()), 0, 0));
    EXPECT_EQ(PatternOf(*firefighter), EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE);

    house->GetFire()->SetIntensity(0.0f);
    // The trash is emptied without being hidden. The house looks at what remains and not just at
    // whether the object shows.
    trash->GetCounter()->remaining = 0.0f;
    const ref_ptr<CKXUnit> scholar = Builder(1.0f);
    EXPECT_TRUE(house->UseByUnit(ref_ptr<IGameObject>(scholar.get()), 0, 0));
    EXPECT_EQ(PatternOf(*scholar), EPatternID::PATTERN_SCIENCE_TRAINING);
}

TEST_F(ScienceHouseTest, ABurningHouseLosesATechPointAtOnceThenOnePerIntervalNeverBelowZero)
{
    const ref_ptr<CKXScienceHouse> house = House();
    level.SetTechpoints(2.0f);
    house->SetOnFire(6);
    // A timer at zero lets the first update take a point at once, so 2 points become 1.
    house->GetFire()->SetTimer(0.0f);
    Signs().Clear();

    house->Update(0.5f, 0.0f);
    EXPECT_EQ(level.GetTechpoints(), 1.0f);
    ASSERT_EQ(Signs().GetItems().size(), 1u);
    const CShowItemBase& sign = Signs().GetItems().back();
    EXPECT_EQ(sign.value, -1);
    // The sign stands at a fixed place, the sign point worked out for the level, and is not tied
    // to the show's anchor. The tag names the house as its source.
    EXPECT_EQ(sign.x, 200.0f);
    EXPECT_EQ(sign.y, 65.0f);
    EXPECT_FALSE(sign.anchored);
    EXPECT_EQ(sign.tag, SCIENCE_HOUSE);
    EXPECT_EQ(sign.negativeColour, CKXScienceHouse::kSignColour);

    // The fire's own timer counts down the 2 s; each time it runs out one more point goes.
    for (int step = 0; step < 40 && level.GetTechpoints() > 0.0f; ++step) {
        house->GetFire()->SetTimer(house->GetFire()->GetTimer() - 0.5f);
        house->Update(0.5f, 0.0f);
    }
    EXPECT_EQ(level.GetTechpoints(), 0.0f);
    // The timer runs out once more with nothing left to take. The points have to stay at 0 and not
    // turn negative.
    house->GetFire()->SetTimer(0.0f);
    house->Update(0.5f, 0.0f);
    EXPECT_EQ(level.GetTechpoints(), 0.0f);

    // Without the sign point the signs rise from the house's corner.
    Signs().Clear();
    const ref_ptr<CKXScienceHouse> pointless = Make(new CKXScienceHouse, Layout("NOPOINT", {}), 501);
    EXPECT_EQ(pointless->GetTrafficPoint().x, 100);
    EXPECT_EQ(pointless->GetTrafficPoint().y, 40);
}

TEST_F(ScienceHouseTest, EarnedTechPointsRiseOverTheSenderAndOnlyAWholeAmountCounts)
{
    const ref_ptr<CKXScienceHouse> house = House();
    const ref_ptr<CKXUnit> student = Builder(1.0f);
    student->PlaceAt(Ostrel::Geometry::CVector2(400.0f, 300.0f));
    Signs().Clear();
    // The payload is built as a whole number on purpose. The same telegram with 2.5 is dropped
    // further down, as is one without user data.
    level.PostTelegram(student.get(), house.get(), ETelegramID::TECH_POINTS_EARNED, new CUserData(int32_t{3}), 0.0f);
    Deliver();
    ASSERT_EQ(Signs().GetItems().size(), 1u);
    EXPECT_EQ(Signs().GetItems().back().value, 3);
    EXPECT_EQ(Signs().GetItems().back().x, 400.0f);
    // The sign rises 100 above the sender, from y = 300 to y = 200, and carries the sender's id as
    // its tag instead of the house's.
    EXPECT_EQ(Signs().GetItems().back().y, 200.0f);
    EXPECT_EQ(Signs().GetItems().back().tag, student->GetId());

    OstrelTest::CLogCapture capture;
    level.PostTelegram(student.get(), house.get(), ETelegramID::TECH_POINTS_EARNED, new CUserData(2.5f), 0.0f);
    level.PostTelegram(student.get(), house.get(), ETelegramID::TECH_POINTS_EARNED, nullptr, 0.0f);
    Deliver();
    EXPECT_EQ(Signs().GetItems().size(), 1u);
    // Both telegrams leave their own log line, and the list still holds just the sign of the
    // first, valid one.
    EXPECT_EQ(capture.Count("without a whole amount"), 2);
}

} // namespace
