// The crops: the garden bed's cells from its map layer, their reservation and stage machine with
// the workers' messages, its hover, frames, purchase and record; the non-growing bed; the corn and
// sunflower beds' patterns; the vineyard's portions and berry frames; the fruit trees' growth,
// frames, harvest patterns and records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/farm/CropPlants.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/farm/FarmFixture.h"

namespace {

using KXObjects::CAppleTree;
using KXObjects::CGradkaBase;
using KXObjects::CKXGradka;
using KXObjects::CKXGrapeVineyard;
using KXObjects::COrangeTree;
using BuildingsTest::CListener;
using BuildingsTest::CRecordingBuilding;
using BuildingsTest::PlaceObject;
using Ostrel::ref_ptr;

// Gives the crops a level map to find their layers in and replaces the factories of the patterns
// they hand out, so a test can check which pattern a villager was given without building its real
// steps.
class CropsTest : public FarmTest::CFarmTest {
protected:
    void SetUp() override
    {
        FarmTest::CFarmTest::SetUp();
        // Beds look up their cells' layer in this map when they start, so it must be set before a
        // bed is made.
        level.SetLevelMap(&layout.File());
        // A level map must hold the hint outlines' layer.
        layout.AddLayer("HintObjects");
        for (const int32_t id : kGiven) {
            CPatternRegistry::SEntry* entry = CPatternRegistry::Instance().GetEntry(id);
            // If an id is unknown, the set-up stops here with fewer saved entries than ids; the
            // tear-down goes by the saved ones and so restores just what was replaced.
            ASSERT_NE(entry, nullptr) << id;
            // The copy has to be taken before the factory is overwritten, as it is what the
            // tear-down writes back.
            m_saved.push_back(*entry);
            entry->factory = [](CKXLevel*) -> KXPatterns::CBasePattern* { return new KXPatterns::CBasePattern(0); };
        }
        CDef::Get(KXDef::COUNT_PER_ITER_GRADKA).intValue = 5;
        CDef::Get(KXDef::COUNT_PER_ITER_POTATO).intValue = 2;
        // The general time differs from the potato and wheat times, so a bed that took the wrong
        // one would show it.
        CDef::Get(KXDef::GRADKA_GROWS_TIME).time = 20.0f;
        CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 10.0f;
        CDef::Get(KXDef::GRADKA_GROWS_TIME_WHEAT).time = 10.0f;
    }
    void TearDown() override
    {
        // The registry is shared by the whole process, so stub factories left in it would reach
        // the tests that run afterwards.
        for (size_t index = 0; index < m_saved.size(); ++index) {
            *CPatternRegistry::Instance().GetEntry(kGiven[index]) = m_saved[index];
        }
        // These beds are not among the level's objects, so the test shuts them down itself, while
        // the level and its map are still there.
        for (const ref_ptr<KXObjects::IGameObject>& object : m_loose) {
            object->Shutdown();
        }
        m_loose.clear();
        level.SetLevelMap(nullptr);
        FarmTest::CFarmTest::TearDown();
    }

    // The position in this list ties an id to its saved entry, so both loops must run over it in
    // the same order.
    static constexpr int32_t kGiven[] = {
        EPatternID::PATTERN_GRADKA_1,         EPatternID::PATTERN_GRADKA_4,           EPatternID::PATTERN_MILL_FLOUR,
        EPatternID::PATTERN_GRADKA_CORN,      EPatternID::PATTERN_MAKE_SUGAR,         EPatternID::PATTERN_GRADKA_SUNFLOWER,
        EPatternID::PATTERN_MAKE_SUNFLOWER_OIL, EPatternID::PATTERN_VINEYARD_GRAPES, EPatternID::PATTERN_APPLE_HARVEST_ANY,
        EPatternID::PATTERN_ORANGE_HARVEST_ANY};
    std::vector<CPatternRegistry::SEntry> m_saved;
    // Holds a reference to each loose bed until the tear-down, even when the test has dropped its
    // own.
    std::vector<ref_ptr<KXObjects::IGameObject>> m_loose;

    // A started bed of that id outside the level's objects, on the layer there is.
    ref_ptr<CKXGradka> LooseBed(int32_t id = GRADKA_1)
    {
        // Standing outside the level's objects, several beds of one id can exist side by side,
        // which the record tests use to load the same bytes again and again.
        const ref_ptr<CKXGradka> bed(new CKXGradka());
        bed->Init(&level, nullptr, id);
        bed->Start();
        bed->SetVisible(true);
        m_loose.emplace_back(bed.get());
        return bed;
    }
    // The bed's map layer with that many cells, 40 pixels apart, and the bed itself, shown.
    ref_ptr<CKXGradka> Bed(int32_t cells, int32_t id = GRADKA_1)
    {
        const char* name = GetLevelObjectIdNameMap().GetName(id);
        // The layer is filled before the bed is made, because the bed reads its cells when it
        // starts. With no cells the layer is still there, only empty.
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer(name);
        for (int32_t index = 0; index < cells; ++index) {
            // Cells are 32 wide and 40 high: cell 0 spans x 100 to 132, cell 1 spans 140 to 172.
            layout.Add(layer, "cell", {100 + 40 * index, 200, 132 + 40 * index, 240});
        }
        const ref_ptr<CKXGradka> bed = Make(new CKXGradka(), Group(name, {90, 190, 300, 250}), id);
        bed->SetVisible(true);
        return bed;
    }
    int32_t PatternFor(KXObjects::IGameObject& object)
    {
        // A new villager for each call keeps an earlier pattern from being mistaken for this one;
        // 0 means that none was given.
        const ref_ptr<CKXUnit> villager = Builder(1.0f);
        object.UseByUnit(ref_ptr<KXObjects::IGameObject>(villager.get()), 0, 0);
        return PatternOf(*villager);
    }
    static std::vector<int32_t> Crops(const CGradkaBase& bed)
    {
        std::vector<int32_t> crops;
        for (const KXObjects::CGradkaCell& cell : bed.GetCells()) {
            crops.push_back(cell.crops);
        }
        return crops;
    }
    void Tell(KXObjects::IGameObject& sender, KXObjects::IGameObject& bed, int32_t id)
    {
        // The sender counts, as the bed finds the cell to work on by the villager's reservation.
        // Delivering at once means the message has been handled when this returns.
        sender.SendTelegram(&bed, id, nullptr, 0.0f);
        Deliver();
    }
    static std::string BalloonText(KXObjects::IGameObject& object)
    {
        return object.GetBalloon() != nullptr ? object.GetBalloon()->GetText().c_str() : "(none)";
    }
};

// Takes one bed of three cells through its stages. Sowing and watering messages only note the
// work, and the stage changes at the next update; a crop count of 0 empties the bed at once.
TEST_F(CropsTest, TheBedIsSownGrownWateredHarvestedAndEmptiedByItsWorkersMessages)
{
    const ref_ptr<CListener> listener = Listener();
    const ref_ptr<CKXGradka> bed = Bed(3);
    ASSERT_EQ(bed->GetCells().size(), 3u);
    // The approach point is the middle of the cell's width, 16 of 32, and 30 below its top.
    EXPECT_EQ(bed->GetCells()[1].approachX, 140 + 16);
    EXPECT_EQ(bed->GetCells()[1].approachY, 200 + 30);
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kSeeding);
    EXPECT_EQ(bed->GetCropKind(), EFoodItem::FOOD_POTATO);

    const ref_ptr<CKXUnit> a = Builder(1.0f);
    const ref_ptr<CKXUnit> b = Builder(1.0f);
    const ref_ptr<CKXUnit> c = Builder(1.0f);
    // Asking for the approach point is also what reserves a cell: the first villager gets cell 0,
    // the next one cell 1.
    EXPECT_EQ(bed->GetApproachPoint(a.get()).x, 116);
    EXPECT_EQ(bed->GetApproachPoint(b.get()).x, 156);
    // Watering and harvest messages while seeding change nothing; a sowing message from a villager
    // without a cell neither.
    Tell(*a, *bed, CGradkaBase::kWateredTelegram);
    Tell(*a, *bed, CGradkaBase::kHarvestedTelegram);
    // This villager has not asked for an approach point yet, so it holds no cell.
    Tell(*c, *bed, CGradkaBase::kSownTelegram);
    // The messages that did not fit the stage left the first villager its cell 0.
    EXPECT_EQ(bed->GetReservation(a->GetId()), 0);
    Tell(*a, *bed, CGradkaBase::kSownTelegram);
    Tell(*b, *bed, CGradkaBase::kSownTelegram);
    EXPECT_EQ(bed->GetCells()[0].seeded, 1);
    EXPECT_EQ(bed->GetCells()[2].seeded, 0);
    // Two of three cells are sown, so this update must leave the bed seeding.
    Frame();
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kSeeding);
    EXPECT_EQ(bed->GetApproachPoint(c.get()).x, 196);
    Tell(*c, *bed, CGradkaBase::kSownTelegram);
    Frame();
    ASSERT_EQ(bed->GetStage(), CGradkaBase::kGrowing);
    // Each cell gets the 5 set for an iteration of the garden bed.
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{5, 5, 5}));

    // One watering ripens the bed at its next update, however much growth time was left.
    Frame(2.0f);
    Tell(*a, *bed, CGradkaBase::kWateredTelegram);
    // The message alone does not change the stage; the update that follows does.
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kGrowing);
    Frame();
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kRipe);
    // The ripe message waits in the queue until it is delivered, and the listener must hear it
    // exactly once.
    Deliver();
    EXPECT_EQ(std::count(listener->heard.begin(), listener->heard.end(), CGradkaBase::kRipeTelegram), 1);
    Frame();
    // Three cells of 5 make 15, checked after one more update.
    EXPECT_EQ(bed->GetCrop()->current, 15);

    // The ripe bed is harvested last cell first; a carried amount below one takes nothing.
    EXPECT_EQ(bed->GetApproachPoint(a.get()).x, 196);
    a->SetCarry(ECarryItem::CARRY_NOTHING, 0.9f);
    Tell(*a, *bed, CGradkaBase::kHarvestedTelegram);
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{5, 5, 5}));
    // The villager asks for a cell again before each harvest message, so that it holds one when
    // the message arrives.
    bed->GetApproachPoint(a.get());
    // NaN fails ordinary comparisons and has no whole number to convert to, so it must count as
    // taking nothing.
    a->SetCarry(ECarryItem::CARRY_NOTHING, std::numeric_limits<float>::quiet_NaN());
    Tell(*a, *bed, CGradkaBase::kHarvestedTelegram);
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{5, 5, 5}));
    bed->GetApproachPoint(a.get());
    a->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    Tell(*a, *bed, CGradkaBase::kHarvestedTelegram);
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{5, 5, 4}));
    bed->GetApproachPoint(a.get());
    // The amount is far beyond a 32-bit integer. It takes the 4 left in the reserved cell and does
    // not reach into the neighbours.
    a->SetCarry(ECarryItem::CARRY_NOTHING, 1.0e12f);
    Tell(*a, *bed, CGradkaBase::kHarvestedTelegram);
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{5, 5, 0}));

    // The level script's count: 7 over 5, 5, 0 leaves 5, 2, 0; a ripe bed shows its maximum.
    bed->GetCrop()->current = 7;
    Tell(*a, *bed, CGradkaBase::kCropChangedTelegram);
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{5, 2, 0}));
    bed->GetCrop()->maximum = 4;
    // The count of 7 is above the new maximum of 4, and the update cuts it.
    Frame();
    EXPECT_EQ(bed->GetCrop()->current, 4);
    bed->GetCrop()->current = 0;
    // No update is needed here: the message itself makes the bed empty.
    Tell(*a, *bed, CGradkaBase::kCropChangedTelegram);
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kEmpty);
    EXPECT_EQ(Crops(*bed), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(CropsTest, AThirdVillagerGetsAnotherVillagersCellInTheSecondPass)
{
    const ref_ptr<CKXGradka> bed = Bed(2);
    const ref_ptr<CKXUnit> a = Builder(1.0f);
    const ref_ptr<CKXUnit> b = Builder(1.0f);
    const ref_ptr<CKXUnit> c = Builder(1.0f);
    bed->GetApproachPoint(a.get());
    bed->GetApproachPoint(b.get());
    EXPECT_NE(bed->GetReservation(a->GetId()), bed->GetReservation(b->GetId()));
    // Both cells are taken, so the search for a free one finds nothing and a second pass hands out
    // cell 0 although the first villager holds it.
    bed->GetApproachPoint(c.get());
    EXPECT_EQ(bed->GetReservation(c->GetId()), 0);
    // A cell stores one villager's id, so the new reservation replaces the first villager's.
    EXPECT_EQ(bed->GetCells()[0].reservedBy, c->GetId());
}

// With no cells there is nothing to wait for in seeding and nothing to gather when ripe, so both
// stages pass at the next update; growing still takes its time.
TEST_F(CropsTest, ABedWithoutCellsGrowsRipensAndEmptiesAndSendsVillagersToItsCentre)
{
    const ref_ptr<CKXGradka> bed = Bed(0);
    const ref_ptr<CKXUnit> a = Builder(1.0f);
    int32_t x = 0;
    int32_t y = 0;
    bed->GetCenterXY(x, y);
    EXPECT_EQ(bed->GetApproachPoint(a.get()), (Ostrel::Geometry::CPoint{x, y}));
    Frame();
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kGrowing);
    // Nobody waters here, so the potato time of 10 seconds has to run out; 11 leaves a margin for
    // the steps.
    EXPECT_TRUE(RunUntil([&] { return bed->GetStage() == CGradkaBase::kRipe; }, 11.0f));
    Frame();
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kEmpty);
}

TEST_F(CropsTest, TheHoverShowsTheGrowthPercentageAndTheHarvestAndTheCellsTheirFrames)
{
    // The percentage is rounded, not cut: 2.5 of 10 seconds is 25, 0.4 percent becomes 0 and 99.5
    // becomes 100 while the bed is still growing.
    const struct {
        float growthTime;
        float elapsed;
        const char* text;
    } cases[] = {{10.0f, 2.5f, "25%"}, {1.0f, 0.004f, "0%"}, {1.0f, 0.995f, "100%"}};
    layout.AddLayer("GRADKA_1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before the bed is made, so that each case grows by its own time.
        CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = c.growthTime;
        const ref_ptr<CKXGradka> bed = LooseBed();
        bed->SetStage(CGradkaBase::kGrowing);
        bed->Update(c.elapsed, 0.0f);
        bed->OnMouseOver(false);
        EXPECT_EQ(BalloonText(*bed), c.text);
    }
    // A growth time of 0 shows 0 % and the first frame.
    CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 0.0f;
    const ref_ptr<CKXGradka> bed = Bed(2, GRADKA_3);
    bed->SetCrop(EFoodItem::FOOD_POTATO);
    bed->SetStage(CGradkaBase::kGrowing);
    // Nothing may be divided by the growth time of 0; the percentage stays 0 until the update
    // below ripens the bed.
    EXPECT_EQ(bed->GetGrowthPercent(), 0);
    EXPECT_EQ(bed->GetDrawFrame(), -1);
    bed->Update(0.1f, 0.0f);
    EXPECT_EQ(bed->GetStage(), CGradkaBase::kRipe);
    // Ripening and counting the harvest take separate updates, so the hover needs this second one.
    bed->Update(0.1f, 0.0f);
    bed->OnMouseOver(false);
    // Two cells of 5 crops are 10, and with the 2 set for a potato iteration that makes 20.
    EXPECT_EQ(BalloonText(*bed), "20");

    // Growing frames run from -1 to the last but one; seeded cells show 0, ripe ones the last.
    CDef::Get(KXDef::GRADKA_GROWS_TIME_POTATO).time = 8.0f;
    const ref_ptr<CKXGradka> framed = Bed(1, GRADKA_2);
    framed->GetCells()[0].frameCount = 4;
    EXPECT_EQ(framed->GetDrawFrame(), 0);
    framed->SetCrop(EFoodItem::FOOD_POTATO);
    framed->SetStage(CGradkaBase::kGrowing);
    EXPECT_EQ(framed->GetDrawFrame(), -1);
    framed->Update(5.0f, 0.0f);
    // 5 of 8 seconds is 62.5 percent, which falls on frame 1 in the growing range of -1 to 2.
    EXPECT_EQ(framed->GetDrawFrame(), 1);
    framed->Ripen();
    // The last of four frames is 3, kept for the ripe bed.
    EXPECT_EQ(framed->GetDrawFrame(), 3);
}

// The pattern depends on the crop and, for wheat, on the mill; the wheat flag is brought up to
// date by the bed's update and not by the call that changes the stage.
TEST_F(CropsTest, TheBedsGiveThePatternsOfTheirCropAndTheWheatFlagFollowsRipeness)
{
    const ref_ptr<CKXGradka> potatoes = Bed(1);
    EXPECT_EQ(PatternFor(*potatoes), EPatternID::PATTERN_GRADKA_1);
    // The flag is set as a side effect of dropping a villager on a bed that is still to be sown.
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::HINT_GRADKA_SEEDING), 1);
    const ref_ptr<CKXGradka> wheat = Bed(1, GRADKA_4);
    EXPECT_EQ(PatternFor(*wheat), EPatternID::PATTERN_GRADKA_4);
    const ref_ptr<CRecordingBuilding> mill = Make(new CRecordingBuilding(), Group("MILL"), MILL);
    mill->SetVisible(true);
    // The wheat bed is still seeding, yet a mill that is shown takes precedence over work on the
    // bed.
    EXPECT_EQ(PatternFor(*wheat), EPatternID::PATTERN_MILL_FLOUR);
    // A bed of no crop refuses and its messages change nothing.
    const ref_ptr<CKXGradka> other = Bed(1, GRADKA_TABL_5);
    // The id of a sign stands for no crop, which is kept as -1, and the drop below is refused.
    EXPECT_EQ(other->GetCropKind(), -1);
    const ref_ptr<CKXUnit> villager = Builder(1.0f);
    EXPECT_FALSE(other->UseByUnit(ref_ptr<KXObjects::IGameObject>(villager.get()), 0, 0));

    wheat->SetStage(CGradkaBase::kGrowing);
    wheat->Ripen();
    Frame();
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::GRADKA_WHEAT_HARVEST), 1);
    wheat->GetCrop()->current = 0;
    Tell(*villager, *wheat, CGradkaBase::kCropChangedTelegram);
    // The message has emptied the bed; the flag drops with this update.
    Frame();
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::GRADKA_WHEAT_HARVEST), 0);
}

TEST_F(CropsTest, BuyingTheBedShowsItsSignAndHidesItsCover)
{
    // The sign and the cover have to exist before the purchase, because the bed changes their
    // visibility from there.
    const ref_ptr<CRecordingBuilding> sign = Make(new CRecordingBuilding(), Group("GRADKA_TABL_1"), GRADKA_TABL_1);
    const ref_ptr<CRecordingBuilding> cover = Make(new CRecordingBuilding(), Group("GRADKA_HAT_1"), GRADKA_HAT_1);
    cover->SetVisible(true);
    const ref_ptr<CKXGradka> bed = Bed(1);
    // The helper shows the bed, so it is hidden again; otherwise the check after the purchase
    // would prove nothing.
    bed->SetVisible(false);
    bed->OnBuy();
    EXPECT_TRUE(bed->IsVisible());
    EXPECT_TRUE(sign->IsVisible());
    EXPECT_FALSE(cover->IsVisible());
}

// Saves a growing bed, loads it back, and then changes single words of the record to see which are
// refused and that a refused bed stays as it was.
TEST_F(CropsTest, TheBedsRecordKeepsStageCellsAndTimesAndRefusesWhatIsNotABed)
{
    const ref_ptr<CKXGradka> bed = Bed(3);
    bed->SetStage(CGradkaBase::kGrowing);
    bed->Update(4.0f, 0.0f);
    bed->GetCells()[1].crops = 2;
    // A value other than 0 or 1 shows that the number itself is stored, not just whether the cell
    // is sown.
    bed->GetCells()[2].seeded = 3;
    const std::vector<uint8_t> bytes = Save(*bed);

    const auto fresh = [&] { return LooseBed(); };
    // The loose bed starts on the layer added for the saved one, so it has three cells as well.
    const ref_ptr<CKXGradka> loaded = fresh();
    EXPECT_EQ(Load(*loaded, bytes), "(none)");
    EXPECT_EQ(loaded->GetStage(), CGradkaBase::kGrowing);
    EXPECT_FLOAT_EQ(loaded->GetElapsed(), 4.0f);
    EXPECT_FLOAT_EQ(loaded->GetGrowthTime(), 10.0f);
    EXPECT_EQ(Crops(*loaded), (std::vector<int32_t>{5, 2, 5}));
    EXPECT_EQ(loaded->GetCells()[2].seeded, 3);

    // The tail: stage, crop, elapsed, waterings, growth time.
    const size_t tail = bytes.size() - 20;
    // Writes the low byte first and works on a copy, so one bad value does not carry over to the
    // next case.
    const auto withWord = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> changed = bytes;
        for (int byte = 0; byte < 4; ++byte) {
            changed[at + static_cast<size_t>(byte)] = static_cast<uint8_t>(value >> (8 * byte));
        }
        return changed;
    };
    const struct {
        size_t at;
        uint32_t value;
        const char* text;
    } bad[] = {
        {tail, 7u, "CKXGradka: the saved stage 7 is not a stage"},
        {tail + 4, 99u, "CKXGradka: the saved crop 99 is not a food item"},
        {tail + 16, 0x7FC00000u, "CKXGradka: the saved growth time is not a time"},
        {tail + 16, 0xBF800000u, "CKXGradka: the saved growth time is not a time"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        const ref_ptr<CKXGradka> refused = fresh();
        EXPECT_EQ(Load(*refused, withWord(c.at, c.value)), c.text);
        EXPECT_EQ(refused->GetStage(), CGradkaBase::kSeeding);
        // The cells come before the tail in the record, so their values must not reach the bed
        // until the tail has been checked.
        EXPECT_EQ(Crops(*refused), (std::vector<int32_t>{0, 0, 0}));
    }
    // The cell count sits before three cells of 24 bytes and the tail's chunk.
    const size_t count = tail - 12 - 3 * 24 - 4;
    // The largest 32-bit count must be refused, and so must a count just one above the cells that
    // are there.
    EXPECT_NE(Load(*fresh(), withWord(count, 0xFFFFFFFFu)), "(none)");
    EXPECT_NE(Load(*fresh(), withWord(count, 4u)), "(none)");
    const ref_ptr<CKXGradka> fewer = fresh();
    // With a count of 2 the third cell's bytes stand where the tail's chunk is expected, so the
    // error comes from the file reader; just the start of its text is compared.
    EXPECT_EQ(Load(*fewer, withWord(count, 2u)).substr(0, 5), "FileC");

    // A layout with fewer cells than the record skips the rest.
    Ostrel::Graphics::PlaceFile::CPlaceLayer& two = layout.AddLayer("GRADKA_2");
    layout.Add(two, "cell", {0, 0, 10, 10});
    const ref_ptr<CKXGradka> small = LooseBed(GRADKA_2);
    EXPECT_EQ(Load(*small, bytes), "(none)");
    EXPECT_EQ(Crops(*small), std::vector<int32_t>{5});
    // The tail is still read correctly, which shows that the two skipped cells were read past and
    // not left in the stream.
    EXPECT_EQ(small->GetStage(), CGradkaBase::kGrowing);
}

TEST_F(CropsTest, ABedWithoutItsLayerOrWithAnotherKindInItIsRefusedWithTheName)
{
    const ref_ptr<CKXGradka> bed(new CKXGradka());
    // The bed is started by hand, so that the error thrown by its start can be caught and its text
    // compared.
    bed->Init(&level, nullptr, GRADKA_3);
    EXPECT_EQ(OstrelTest::Thrown([&] { bed->Start(); }), "Can't find layer 'GRADKA_3' in place file 'test.place'");
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("GRADKA_3");
    layout.AddGroup(layer, "odd", {0, 0, 10, 10});
    // The second start finds the layer, so the failed first one did not keep the bed from trying
    // again; now a group stands where a sprite is needed.
    EXPECT_EQ(OstrelTest::Thrown([&] { bed->Start(); }), "Incompatible region type in 'odd', SpriteObject requested");
    bed->Shutdown();
}

TEST_F(CropsTest, TheCornAndSunflowerBedsSendVillagersToTheirProcessingBuildingWhileItRuns)
{
    const ref_ptr<KXObjects::CGradkaCorn> corn = Make(new KXObjects::CGradkaCorn(), Group("GRADKA_CORN"), GRADKA_CORN);
    const ref_ptr<KXObjects::CKXGradkaSunflower> sunflowers =
        Make(new KXObjects::CKXGradkaSunflower(), Group("GRADKA_SUNFLOWER"), GRADKA_SUNFLOWER);
    // Neither building exists yet: not active.
    EXPECT_EQ(PatternFor(*corn), EPatternID::PATTERN_GRADKA_CORN);
    EXPECT_EQ(PatternFor(*sunflowers), EPatternID::PATTERN_GRADKA_SUNFLOWER);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_GRADKA_CORN), 1);
    const ref_ptr<CRecordingBuilding> winery = Make(new CRecordingBuilding(), Group("WINERY"), WINERY);
    const ref_ptr<CRecordingBuilding> firepan = Make(new CRecordingBuilding(), Group("FIREPAN"), FIREPAN);
    // The buildings exist now but are hidden, which is still not enough to send the villager
    // there.
    EXPECT_EQ(PatternFor(*corn), EPatternID::PATTERN_GRADKA_CORN);
    winery->SetVisible(true);
    firepan->SetVisible(true);
    EXPECT_EQ(PatternFor(*corn), EPatternID::PATTERN_MAKE_SUGAR);
    EXPECT_EQ(PatternFor(*sunflowers), EPatternID::PATTERN_MAKE_SUNFLOWER_OIL);

    // The corn grows while the bed is active and its record carries the timer.
    CDef::Get(KXDef::GRADKA_COUNT_MAX_CORN).intValue = 4;
    CDef::Get(KXDef::GRADKS_GROWTH_TIME_CORN).time = 8.0f;
    const ref_ptr<KXObjects::CGradkaCorn> grown = Make(new KXObjects::CGradkaCorn(), Group("GRADKA_CORN"), 0);
    grown->SetVisible(true);
    grown->Update(3.0f, 0.0f);
    // 8 seconds for 4 pieces is 2 seconds each, so 3 seconds give one piece and leave the timer at
    // 1, the value checked after loading.
    EXPECT_EQ(grown->GetCrop()->current, 1);
    const ref_ptr<KXObjects::CGradkaCorn> loaded = Make(new KXObjects::CGradkaCorn(), Group("GRADKA_CORN"), 0);
    EXPECT_EQ(Load(*loaded, Save(*grown)), "(none)");
    EXPECT_FLOAT_EQ(loaded->GetStrategy()->GetTimer(), 1.0f);
    EXPECT_EQ(loaded->GetCrop()->current, 1);
}

// Counts the draws its host asks of it.
class CCountingStrategy final : public CStrategyGrowBase {
public:
    using CStrategyGrowBase::CStrategyGrowBase;
    // Draws nothing itself, so the test needs no picture, only the number of calls.
    void Draw() override { ++draws; }
    int draws = 0;
};

TEST_F(CropsTest, TheCornIsDrawnUnlessItsTerrainRegionIsLockedOrTheBedBlinks)
{
    // The second value is the state of the region: 0 is locked, 1 is open.
    level.SetTerrainRegion(3, {GRADKA_CORN, 0});
    level.SetTerrainRegion(4, {GRADKA_CORN, 1});
    const struct {
        int32_t region;
        bool blinking;
        int draws;
    } cases[] = {
        {0, false, 1}, // no region
        {3, false, 0}, // locked
        {4, false, 1}, // open
        {7, false, 1}, // no record for the index
        {4, true, 0},  // blinking after its purchase
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region);
        const ref_ptr<KXObjects::CGradkaCorn> corn = Make(new KXObjects::CGradkaCorn(), Group("GRADKA_CORN"), 0);
        auto strategy = std::make_unique<CCountingStrategy>(corn.get());
        // The reference is taken before the strategy is moved into the bed. The move hands over
        // ownership and leaves the object where it is, so the count can still be read.
        CCountingStrategy& counted = *strategy;
        corn->SetGrowStrategy(std::move(strategy));
        corn->SetVisible(true);
        corn->SetTerrainRegion(c.region);
        if (c.blinking) {
            corn->StartFlicker();
        }
        corn->Draw();
        EXPECT_EQ(counted.draws, c.draws);
    }
}

// Growth needs the vineyard shown and either active or allowed by the level flag; when that fails,
// the timer stands still and does not run on unseen.
TEST_F(CropsTest, TheVineyardGrowsPortionsWhileShownAndActiveAndShowsItsFullness)
{
    CDef::Get(KXDef::VINEYARD_BERRY_START_GAME).intValue = 5;
    CDef::Get(KXDef::VINEYARD_BERRY_MAX).intValue = 20;
    CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_COUNT).intValue = 3;
    CDef::Get(KXDef::VINEYARD_GROWS_INTERVAL_MINUTE).floatValue = 2.0f;
    PlaceObject* group = Group("VINEYARD_1");
    Member(group, "BERRY", {0, 0, 50, 50});
    const ref_ptr<CKXGrapeVineyard> vineyard = Make(new CKXGrapeVineyard(), group, VINEYARD_1);
    EXPECT_EQ(vineyard->GetCrop()->current, 5);
    EXPECT_TRUE(vineyard->GetBerryShape().IsBound());
    EXPECT_EQ(BalloonText(*vineyard), "000");

    // Hidden, it keeps its timer.
    vineyard->Update(100.0f, 0.0f);
    // Two minutes are 120 seconds, and the 100 seconds spent hidden took nothing off.
    EXPECT_FLOAT_EQ(vineyard->GetTimer(), 120.0f);
    vineyard->SetVisible(true);
    vineyard->Update(120.0f, 0.0f);
    // At exactly 120 seconds the timer is at 0 and nothing has grown yet; the portion of 3 comes
    // once it goes below, taking 5 to 8.
    EXPECT_EQ(vineyard->GetCrop()->current, 5);
    vineyard->Update(0.1f, 0.0f);
    EXPECT_EQ(vineyard->GetCrop()->current, 8);
    // Ten portions of 3 on top of 8 would be 38, so the count must stop at the maximum of 20.
    for (int portion = 0; portion < 10; ++portion) {
        vineyard->Update(121.0f, 0.0f);
    }
    EXPECT_EQ(vineyard->GetCrop()->current, 20);
    vineyard->OnMouseOver(false);
    EXPECT_EQ(BalloonText(*vineyard), "20");

    // Switching the active state drops the grapes; the same state again does not.
    vineyard->SetActive(true);
    EXPECT_EQ(vineyard->GetCrop()->current, 20);
    vineyard->SetActive(false);
    // The grapes go when the state really changes; the count of 6 set below survives a repeated
    // call.
    EXPECT_EQ(vineyard->GetCrop()->current, 0);
    vineyard->GetCrop()->current = 6;
    vineyard->SetActive(false);
    EXPECT_EQ(vineyard->GetCrop()->current, 6);
    const float timer = vineyard->GetTimer();
    vineyard->Update(500.0f, 0.0f);
    EXPECT_FLOAT_EQ(vineyard->GetTimer(), timer);
    level.SetEventFlag(ELevelEvent::ALLOW_VINEYARD_GROWTH, 1);
    vineyard->Update(500.0f, 0.0f);
    // The flag lets the inactive vineyard grow, and 500 seconds in one update still bring one
    // portion, 6 to 9. The timer then starts again from the full 120, as the loaded copy shows.
    EXPECT_EQ(vineyard->GetCrop()->current, 9);

    EXPECT_EQ(PatternFor(*vineyard), EPatternID::PATTERN_VINEYARD_GRAPES);
    const ref_ptr<CKXGrapeVineyard> loaded = Make(new CKXGrapeVineyard(), group, 0);
    EXPECT_EQ(Load(*loaded, Save(*vineyard)), "(none)");
    EXPECT_FLOAT_EQ(loaded->GetTimer(), 120.0f);
    EXPECT_EQ(loaded->GetCrop()->current, 9);

    // Five frames: empty 4, half 2, 19 of 20 1, full 0; no maximum draws none.
    EXPECT_EQ(CKXGrapeVineyard::BerryFrame(0, 20, 5), 4);
    EXPECT_EQ(CKXGrapeVineyard::BerryFrame(10, 20, 5), 2);
    EXPECT_EQ(CKXGrapeVineyard::BerryFrame(19, 20, 5), 1);
    EXPECT_EQ(CKXGrapeVineyard::BerryFrame(20, 20, 5), 0);
    EXPECT_EQ(CKXGrapeVineyard::BerryFrame(25, 20, 5), 0);
    EXPECT_EQ(CKXGrapeVineyard::BerryFrame(3, 0, 5), -1);
}

// Both errors come from the start and name the object at fault: one is no group, the other is a
// group without the berries.
TEST_F(CropsTest, AVineyardNeedsAGroupWithItsBerries)
{
    const ref_ptr<CKXGrapeVineyard> single(new CKXGrapeVineyard());
    single->Init(&level, layout.Object("VINEYARD_1"), VINEYARD_1);
    EXPECT_EQ(OstrelTest::Thrown([&] { single->Start(); }),
              "Incompatible region type in 'VINEYARD_1', GroupObject requested");
    const ref_ptr<CKXGrapeVineyard> bare(new CKXGrapeVineyard());
    bare->Init(&level, Group("VINES"), VINEYARD_1);
    EXPECT_EQ(OstrelTest::Thrown([&] { bare->Start(); }), "Can't find child object 'BERRY' in Group 'VINES'");
    single->Shutdown();
    bare->Shutdown();
}

TEST_F(CropsTest, FruitGrowsOnePiecePerPeriodAndShowsItsFullnessFrame)
{
    CDef::Get(KXDef::TREE_APPLES_MAX_ON_TREE).intValue = 10;
    CDef::Get(KXDef::TREE_APPLES_GROWTH_TIME).time = 100.0f;
    PlaceObject* group = Group("APPLE_TREE_1");
    Member(group, "VIEW", {0, 0, 80, 80});
    Member(group, "FRUITS", {10, 10, 60, 60});
    // The count is stored on the group object, and 14 is chosen to lie above the maximum of 10.
    ControlsTest::CTestObject(group, &layout.File().GetDocument()).Int("crops", 14);
    const ref_ptr<CAppleTree> tree = Make(new CAppleTree(), group, APPLE_TREE_1);
    // The layout's count is cut to the maximum at start.
    EXPECT_EQ(tree->GetCrop()->current, 10);
    EXPECT_EQ(tree->GetCrop()->maximum, 10);
    EXPECT_TRUE(tree->GetStrategy()->GetFruitShape().IsBound());
    tree->SetVisible(true);
    tree->GetCrop()->current = 0;
    tree->Update(25.0f, 0.0f);
    EXPECT_EQ(tree->GetCrop()->current, 1);
    // 100 seconds for 10 pieces is 10 seconds each. The 25 seconds give one piece in this update,
    // and the other 15 stay in the timer.
    EXPECT_FLOAT_EQ(tree->GetStrategy()->GetTimer(), 15.0f);
    tree->OnMouseOver(false);
    EXPECT_EQ(BalloonText(*tree), "1");
    tree->GetCrop()->current = 10;
    tree->Update(10.0f, 0.0f);
    // A full tree neither grows nor gathers time; the timer is still at 15 below.
    EXPECT_EQ(tree->GetCrop()->current, 10);
    // Inactive, nothing grows.
    tree->SetActive(false);
    tree->Update(50.0f, 0.0f);
    EXPECT_FLOAT_EQ(tree->GetStrategy()->GetTimer(), 15.0f);

    // Frame 0 is the full tree and higher frames hold less; no fruit and no maximum both give -1.
    EXPECT_EQ(CropGrowth::FruitFrame(10, 10, 4), 0);
    EXPECT_EQ(CropGrowth::FruitFrame(7, 10, 4), 1);
    EXPECT_EQ(CropGrowth::FruitFrame(0, 10, 4), -1);
    EXPECT_EQ(CropGrowth::FruitFrame(3, 0, 4), -1);
    float timer = 0.0f;
    // A million seconds would be plenty for a piece, so the refusal comes from the other values: a
    // maximum of 0, a time that is NaN and a time of 0.
    EXPECT_FALSE(CropGrowth::Step(timer, 1.0e6f, 100.0f, 0));
    EXPECT_FALSE(CropGrowth::Step(timer, 1.0e6f, std::numeric_limits<float>::quiet_NaN(), 10));
    EXPECT_FALSE(CropGrowth::Step(timer, 1.0e6f, 0.0f, 10));
}

TEST_F(CropsTest, TheTreesGiveTheirHarvestPatternsAndKeepTheirRecords)
{
    CDef::Get(KXDef::TREE_ORANGES_MAX_ON_TREE).intValue = 6;
    CDef::Get(KXDef::TREE_ORANGES_GROWTH_TIME).time = 60.0f;
    const ref_ptr<CAppleTree> apple = Make(new CAppleTree(), layout.Object("APPLE_TREE_1"), APPLE_TREE_1);
    // Unlike the vineyard, a tree may come from a single object; it then starts without a fruit
    // shape.
    EXPECT_FALSE(apple->GetStrategy()->GetFruitShape().IsBound());
    EXPECT_EQ(PatternFor(*apple), EPatternID::PATTERN_APPLE_HARVEST_ANY);
    const ref_ptr<CAppleTree> stray = Make(new CAppleTree(), Group("APPLE_TREE_2"), 300);
    // The group is named like an apple tree, but the pattern goes by the id, and 300 gives none.
    EXPECT_EQ(PatternFor(*stray), 0);

    const ref_ptr<COrangeTree> orange = Make(new COrangeTree(), Group("ORANGE_TREE"), ORANGE_TREE);
    // Nothing here shows the orange tree, so it is visible from its start.
    EXPECT_TRUE(orange->IsVisible());
    EXPECT_EQ(orange->GetCrop()->maximum, 6);
    EXPECT_EQ(PatternFor(*orange), EPatternID::PATTERN_ORANGE_HARVEST_ANY);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::HINT_ORANGE), 1);
    orange->Update(25.0f, 0.0f);
    // Overwrites the one piece grown in 25 seconds at 10 seconds each, so the record carries a
    // count that growth alone would not have given; the timer keeps its 15.
    orange->GetCrop()->current = 4;
    const std::vector<uint8_t> bytes = Save(*orange);
    const ref_ptr<COrangeTree> loaded = Make(new COrangeTree(), Group("ORANGE_TREE"), 0);
    EXPECT_EQ(Load(*loaded, bytes), "(none)");
    EXPECT_FLOAT_EQ(loaded->GetStrategy()->GetTimer(), 15.0f);
    EXPECT_EQ(loaded->GetCrop()->current, 4);
    // The apple tree's record lacks the second closing chunk.
    EXPECT_NE(Load(*Make(new COrangeTree(), Group("ORANGE_TREE"), 0), Save(*apple)), "(none)");

    CDef::Get(KXDef::TREE_APPLES_GROWTH_TIME).time = 100.0f;
    const ref_ptr<KXObjects::CKXBaseFruitTree> base = Make(new KXObjects::CKXBaseFruitTree(), Group("TREE"), 0);
    // The base tree has a maximum of 100, so with the 100 seconds set above a piece takes one
    // second.
    EXPECT_EQ(base->GetCrop()->maximum, 100);
    EXPECT_EQ(BalloonText(*base), "000");
    // At most one piece an update: the rest waits in the timer.
    base->Update(2.5f, 0.0f);
    EXPECT_EQ(base->GetCrop()->current, 1);
    // 2.5 seconds less the one second for the piece leave 1.5, enough for another piece at a later
    // update.
    EXPECT_FLOAT_EQ(base->GetTimer(), 1.5f);
    const ref_ptr<KXObjects::CKXBaseFruitTree> copy = Make(new KXObjects::CKXBaseFruitTree(), Group("TREE"), 0);
    EXPECT_EQ(Load(*copy, Save(*base)), "(none)");
    EXPECT_FLOAT_EQ(copy->GetTimer(), 1.5f);
    EXPECT_EQ(copy->GetCrop()->current, 1);
}

} // namespace
