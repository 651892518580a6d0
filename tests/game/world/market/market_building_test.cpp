// The market on the map: its trays' queues and places along their paths, the fills from the trays'
// storage, purchase and upgrades, villagers sent to it, its record, and what Start needs of the
// map's "Helper" layer.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/market/Market.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CMarket;
using Ostrel::ref_ptr;
using Point = Ostrel::Geometry::CPoint;

// A straight path from (0, 0) to (300, 0) whose handles make the Bezier run evenly along it.
PlaceSDK::CSplinePoints StraightPath()
{
    // The tangents are positions, not offsets from their points. The control values 0, 100, 200
    // and 300 give x(t) = 300t, so a quarter of the way is exactly 75, and the tests can compare
    // whole-number points.
    PlaceSDK::CSplinePoints path;
    path.points.resize(2);
    path.points[0].position = {0.0f, 0.0f, 0.0f};
    path.points[0].outTangent = {100.0f, 0.0f, 0.0f};
    path.points[1].position = {300.0f, 0.0f, 0.0f};
    path.points[1].inTangent = {200.0f, 0.0f, 0.0f};
    return path;
}

// A market registered in a loaded level, with no level map set. The tray paths are filled in by
// hand, and objects made through Customer and Villager are kept so that TearDown can shut them
// down.
class MarketBuildingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This runs before every test of the fixture, so the registration has to bear being
        // repeated within one process.
        WorldTest::RegisterWorldTypes();
        // The define table is global. This copy lets TearDown put it back, so that values changed
        // during a test do not reach the next one.
        m_defines = CDef::GetTable();
        level.Load(0);
        market = ref_ptr<CMarket>(new CMarket);
        market->Init(&level, nullptr, MARKET);
        market->Start();
        level.AddObject(ref_ptr<KXObjects::IGameObject>(market.get()));
        // The paths go in after Start, because Start is where a market takes its paths from the
        // map. All trays get the same path, so a point alone does not tell which tray a customer
        // was given.
        for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
            market->GetTray(tray).path = StraightPath();
        }
    }
    // Units are shut down before the market and while the level still exists. The defines are
    // restored last.
    void TearDown() override
    {
        for (const ref_ptr<KXObjects::IGameObject>& object : m_objects) {
            object->Shutdown();
        }
        market->Shutdown();
        CDef::GetTable() = m_defines;
    }

    ref_ptr<KXObjects::CCustomerUnit> Customer()
    {
        ref_ptr<KXObjects::CCustomerUnit> customer(new KXObjects::CCustomerUnit(&level));
        customer->Init(&level, nullptr, m_nextId++);
        level.AddObject(ref_ptr<KXObjects::IGameObject>(customer.get()));
        // The extra reference keeps the customer alive even when the caller drops the returned
        // pointer at once, as the record test does.
        m_objects.emplace_back(customer.get());
        return customer;
    }
    ref_ptr<CKXUnit> Villager()
    {
        ref_ptr<CKXUnit> unit(new CKXUnit(&level));
        unit->Init(&level, nullptr, m_nextId++);
        unit->SetAge(30.0f);
        level.AddObject(ref_ptr<KXObjects::IGameObject>(unit.get()));
        m_objects.emplace_back(unit.get());
        return unit;
    }
    // A requested pattern takes precedence over the running command. The result is 0 when there is
    // neither, or when the command is not a pattern.
    static int32_t PatternOf(const CKXUnit& unit)
    {
        const KXPatterns::CBasePattern* pattern = unit.GetRequestedPattern();
        if (pattern == nullptr) {
            pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }
    // Returns the tray, and writes the place in its queue to position. When the unit is in no
    // queue the result is -1 and position keeps its old value.
    int32_t QueueOf(const KXObjects::IGameObject* unit, int32_t& position) const
    {
        for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
            const auto& queue = market->GetTray(tray).queue;
            for (size_t at = 0; at < queue.size(); ++at) {
                if (queue[at].get() == unit) {
                    position = static_cast<int32_t>(at);
                    return tray;
                }
            }
        }
        return -1;
    }
    size_t Queued() { return level.GetTelegramDispatcher().GetQueuedCount(); }
    // One call has to empty the dispatcher, as the tests compare Queued with exact counts right
    // after it.
    void Deliver() { level.GetTelegramDispatcher().Update(1.0e6f, 0.0f); }
    // Hands the telegram straight to the market without the dispatcher, so Queued afterwards
    // counts what the market sent and not this message itself.
    void Tell(KXObjects::IGameObject* sender, int32_t id)
    {
        const ref_ptr<KXObjects::CTelegram> telegram(new KXObjects::CTelegram(sender, market.get(), id, nullptr, 0.0f));
        market->HandleTelegram(telegram.get());
    }

    // Declared first and therefore destroyed last: the market and the units are given a pointer to
    // this level.
    CKXLevel level{nullptr, nullptr};
    ref_ptr<CMarket> market;

private:
    CDefineTable m_defines;
    std::vector<ref_ptr<KXObjects::IGameObject>> m_objects;
    int32_t m_nextId = 5001;
};

TEST_F(MarketBuildingTest, CustomersQueueAtTheShortestOpenTrayAndStandAlongItsPath)
{
    market->OnBuilt();
    // OnBuilt opens tray 0 and upgrade 0 opens tray 1. With two open trays of equal length the
    // lower index wins, so the customers go to 0, 1, 0 and so on.
    market->OnUpgradeBought(0);
    const ref_ptr<KXObjects::CCustomerUnit> first = Customer();
    const ref_ptr<KXObjects::CCustomerUnit> second = Customer();
    const ref_ptr<KXObjects::CCustomerUnit> third = Customer();
    EXPECT_EQ(market->GetApproachPoint(first.get()), (Point{0, 0}));
    EXPECT_EQ(market->GetApproachPoint(second.get()), (Point{0, 0}));
    // The third goes to tray 0 again, a quarter along its path.
    EXPECT_EQ(market->GetApproachPoint(third.get()), (Point{75, 0}));
    int32_t position = -1;
    EXPECT_EQ(QueueOf(first.get(), position), 0);
    EXPECT_EQ(QueueOf(second.get(), position), 1);
    EXPECT_EQ(QueueOf(third.get(), position), 0);
    EXPECT_EQ(position, 1);
    // Asking again keeps the place.
    EXPECT_EQ(market->GetApproachPoint(third.get()), (Point{75, 0}));
    EXPECT_EQ(market->GetTray(0).queue.size(), 2u);

    // The fifth and the sixth of one queue both stand at the path's end.
    std::vector<ref_ptr<KXObjects::CCustomerUnit>> more;
    std::vector<Point> points;
    // Eight more make eleven customers. The queues stand at 2 and 1 before the loop and are filled
    // in turn, which ends at 6 and 5.
    for (int i = 0; i < 8; ++i) {
        more.push_back(Customer());
        points.push_back(market->GetApproachPoint(more.back().get()));
    }
    // An ASSERT, because the lines below index this queue up to place 5.
    ASSERT_EQ(market->GetTray(0).queue.size(), 6u);
    EXPECT_EQ(market->GetTray(1).queue.size(), 5u);
    for (size_t at : {4u, 5u}) {
        const KXObjects::IGameObject* unit = market->GetTray(0).queue[at].get();
        // Place n stands at 75n: place 4 gives 300, and place 5 would give 375 but is held at the
        // end of the path.
        EXPECT_EQ(market->GetApproachPoint(unit), (Point{300, 0})) << at;
    }
    EXPECT_EQ(market->GetApproachPoint(market->GetTray(0).queue[3].get()), (Point{225, 0}));
}

TEST_F(MarketBuildingTest, OnlyTheFirstInLineGetsItsTurnAndThoseBehindALeaverMoveUp)
{
    market->OnBuilt();
    const ref_ptr<KXObjects::CCustomerUnit> first = Customer();
    const ref_ptr<KXObjects::CCustomerUnit> second = Customer();
    const ref_ptr<KXObjects::CCustomerUnit> third = Customer();
    // Only tray 0 is open, so asking for a point puts all three into the same queue in this order.
    for (const auto* customer : {first.get(), second.get(), third.get()}) {
        market->GetApproachPoint(customer);
    }
    // Clears whatever was queued so far, so that the counts below start from 0.
    Deliver();
    Tell(second.get(), KXObjects::ETelegramID::TRAY_QUEUE_ASK);
    EXPECT_EQ(Queued(), 0u);
    Tell(first.get(), KXObjects::ETelegramID::TRAY_QUEUE_ASK);
    EXPECT_EQ(Queued(), 1u);
    Deliver();

    // The first leaves: the two behind it are told to shop again and move up one place.
    Tell(first.get(), KXObjects::ETelegramID::CUSTOMER_ANNOUNCE);
    EXPECT_EQ(Queued(), 2u);
    // The pattern changes when the customer receives its telegram, so delivery has to come before
    // the check.
    Deliver();
    EXPECT_EQ(second->GetCurrentPatternId(), EPatternID::PATTERN_CUSTOMER_GO_SHOPPING);
    // Asking again reads the new place and does not queue the customer a second time: places 0 and
    // 1 give 0 and 75, and the size stays 2.
    EXPECT_EQ(market->GetApproachPoint(second.get()), (Point{0, 0}));
    EXPECT_EQ(market->GetApproachPoint(third.get()), (Point{75, 0}));
    EXPECT_EQ(market->GetTray(0).queue.size(), 2u);
}

TEST_F(MarketBuildingTest, TheSweepDropsOneCustomerPerTrayAFrameThatIsNoLongerShopping)
{
    market->OnBuilt();
    const ref_ptr<KXObjects::CCustomerUnit> first = Customer();
    const ref_ptr<KXObjects::CCustomerUnit> second = Customer();
    market->GetApproachPoint(first.get());
    market->GetApproachPoint(second.get());
    // Neither runs the shopping pattern: one goes per frame.
    market->Update(0.1f, 0.1f);
    EXPECT_EQ(market->GetTray(0).queue.size(), 1u);
    market->Update(0.1f, 0.2f);
    EXPECT_TRUE(market->GetTray(0).queue.empty());
}

TEST_F(MarketBuildingTest, AskingWhileNoTrayIsOpenQueuesACustomerOnceAndOthersGetTheUsualPoint)
{
    // OnBuilt is not called, so every tray is closed. The customer still lands in tray 0, and the
    // second request finds it there.
    const ref_ptr<KXObjects::CCustomerUnit> customer = Customer();
    market->GetApproachPoint(customer.get());
    market->GetApproachPoint(customer.get());
    EXPECT_EQ(market->GetTray(0).queue.size(), 1u);
    // A villager is not queued; a tray path of one point gives the usual point.
    const ref_ptr<CKXUnit> villager = Villager();
    // The qualified call skips the market's own version and gives the base building's point to
    // compare with.
    const Point usual = market->KXObjects::CKXBuilding::GetApproachPoint(villager.get());
    EXPECT_EQ(market->GetApproachPoint(villager.get()), usual);
    EXPECT_EQ(market->GetTray(0).queue.size(), 1u);
    market->GetTray(0).path.points.resize(1);
    // The customer is still queued in tray 0 here. The path is what sends it to the usual point,
    // since one point gives nothing to stand along.
    EXPECT_EQ(market->GetApproachPoint(customer.get()), market->KXObjects::CKXBuilding::GetApproachPoint(customer.get()));
}

TEST_F(MarketBuildingTest, TheFillsFollowTheShareOfSlotsAndRoomInUse)
{
    // Row s holds the fills of trays 0 to 2 for a fill sum of s, from 0 for an empty storage to 10
    // for a full one.
    const int32_t table[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {2, 1, 1},
                                {2, 1, 1}, {2, 1, 2}, {2, 1, 2}, {2, 2, 2}, {2, 2, 2}};
    for (int32_t s = 0; s <= 10; ++s) {
        const std::array<int32_t, 3> fills = CMarket::FillsFor(s);
        EXPECT_EQ(fills[0], table[s][0]) << s;
        EXPECT_EQ(fills[1], table[s][1]) << s;
        EXPECT_EQ(fills[2], table[s][2]) << s;
    }
    CMarketStorage trays;
    trays.SetSizes(800, 8, 100);
    EXPECT_EQ(CMarket::FillSumOf(trays), 0);
    // Four of eight slots at half the capacity: 3 + 3.
    CFoodTables saved;
    // The food tables are global. The same object is passed again at the end to bring the old ones
    // back, and only EXPECT checks stand between, so a failed check still gets there.
    CommitFoodTables(saved);
    GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
    for (int32_t food = 0; food < 4; ++food) {
        // At size 1, 100 pieces take up one slot of 100. Four foods therefore use 4 of 8 slots and
        // 400 of 800 room.
        GetFoodTables().foodItems[static_cast<size_t>(food)].size = 1.0f;
        trays.Add(food, 100);
    }
    EXPECT_EQ(CMarket::FillSumOf(trays), 6);
    // A sum of 6 picks row 6 of the table, {2, 1, 1}. Trays past the third have no fill and keep
    // kNoFill.
    market->UpdateFills(trays);
    EXPECT_EQ(market->GetTray(0).fill, 2);
    EXPECT_EQ(market->GetTray(1).fill, 1);
    EXPECT_EQ(market->GetTray(2).fill, 1);
    EXPECT_EQ(market->GetTray(3).fill, CMarket::kNoFill);
    // No slots and no room: the shares count as 0.
    trays.SetSizes(0, 0, 0);
    EXPECT_EQ(CMarket::FillSumOf(trays), 0);
    CommitFoodTables(saved);
}

TEST_F(MarketBuildingTest, PurchaseConstructionAndUpgradesOpenTheTrays)
{
    const ref_ptr<KXObjects::CGamePlaceObject> popcorn(new KXObjects::CGamePlaceObject);
    popcorn->Init(&level, nullptr, POPCORN_MACHINE);
    // Shown first, so that its disappearance after upgrade 1 can be noticed.
    popcorn->SetVisible(true);
    level.AddObject(ref_ptr<KXObjects::IGameObject>(popcorn.get()));

    market->SetBuildVolume(10);
    market->OnBuy();
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::HINT_BUY_MARKET), 1);
    EXPECT_TRUE(market->IsConstructionBegun());
    EXPECT_FALSE(market->GetTray(0).open);
    market->OnBuilt();
    EXPECT_TRUE(market->GetTray(0).open);
    // Upgrade n opens tray n + 1, so with five trays the valid numbers are 0 to 3. Numbers outside
    // that, on either side, must change nothing.
    market->OnUpgradeBought(5);
    market->OnUpgradeBought(-1);
    EXPECT_FALSE(market->GetTray(1).open);
    EXPECT_TRUE(popcorn->IsVisible());
    market->OnUpgradeBought(1);
    EXPECT_TRUE(market->GetTray(2).open);
    EXPECT_FALSE(popcorn->IsVisible());
    market->OnUpgradeBought(3);
    EXPECT_TRUE(market->GetTray(4).open);
    // This object was not made through the fixture's helpers, so TearDown does not know it and it
    // is shut down here.
    popcorn->Shutdown();
}

TEST_F(MarketBuildingTest, AVillagerBuildsTheMarketThenGoesToChooseWhatToEat)
{
    market->SetBuildVolume(10);
    market->OnBuy();
    const ref_ptr<CKXUnit> builder = Villager();
    // UseByUnit chooses by the state of the building: one under construction gives the building
    // pattern and leaves the drop hint alone, a finished one gives the eating pattern and sets the
    // hint.
    EXPECT_TRUE(market->UseByUnit(ref_ptr<KXObjects::IGameObject>(builder.get()), 0, 0));
    EXPECT_EQ(PatternOf(*builder), EPatternID::PATTERN_BUILD_MARKET);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::HINT_MARKET_DROP), 0);

    market->SetProgress(1.0f);
    market->CompleteConstruction();
    // A second villager, so that the pattern seen below cannot be left over from the building
    // work.
    const ref_ptr<CKXUnit> eater = Villager();
    EXPECT_TRUE(market->UseByUnit(ref_ptr<KXObjects::IGameObject>(eater.get()), 0, 0));
    EXPECT_EQ(PatternOf(*eater), EPatternID::PATTERN_CHOOSE_WHAT_EAT);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::HINT_MARKET_DROP), 1);
}

TEST_F(MarketBuildingTest, TheRecordKeepsTheOpenTraysAndEmptiesTheQueues)
{
    market->OnBuilt();
    market->OnUpgradeBought(2);
    // Gives the record test a queue that is not empty, otherwise the check after loading would
    // pass without anything being cleared.
    market->GetApproachPoint(Customer().get());
    Ostrel::CMemoryFile file;
    {
        // The inner scope ends the archive before the buffer is copied, so nothing it might write
        // on closing is missed.
        Ostrel::CArchive archive(file, true);
        market->Serialize(archive);
    }
    const std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    // Returns an empty string when loading succeeds and the exception's text when it throws;
    // "(none)" is how Thrown reports that nothing was thrown.
    const auto load = [](CMarket& into, const std::vector<uint8_t>& data) {
        Ostrel::CMemoryFile in(data.data(), static_cast<int>(data.size()));
        Ostrel::CArchive archive(in, false);
        const std::string thrown = OstrelTest::Thrown([&] { into.Serialize(archive); });
        return thrown == "(none)" ? std::string() : thrown;
    };
    EXPECT_EQ(load(*market, bytes), "");
    // Tray 0 was opened by OnBuilt and tray 3 by upgrade 2.
    const bool expected[] = {true, false, false, true, false};
    for (int32_t tray = 0; tray < CMarket::kTrayCount; ++tray) {
        EXPECT_EQ(market->GetTray(tray).open, expected[tray]) << tray;
        EXPECT_TRUE(market->GetTray(tray).queue.empty()) << tray;
        EXPECT_EQ(market->GetTray(tray).objectId, MARKET_TRAY_1 + tray);
    }

    // Find the tray record: the count of 5 just after the 0x5831 header.
    size_t countAt = 0;
    // The header takes 12 bytes with the id first, so the count is at + 12. The bound at + 16
    // keeps both reads inside the buffer, and a match gives at least 12, which leaves 0 free to
    // mean not found.
    for (size_t at = 0; at + 16 <= bytes.size(); ++at) {
        int32_t id = 0;
        int32_t count = 0;
        std::memcpy(&id, &bytes[at], 4);
        std::memcpy(&count, &bytes[at + 12], 4);
        if (id == CMarket::kSaveChunkId && count == CMarket::kTrayCount) {
            countAt = at + 12;
        }
    }
    ASSERT_NE(countAt, 0u);

    // Another count: the trays stay as they are.
    CMarket other;
    std::vector<uint8_t> four = bytes;
    // The count is stored low byte first, so changing this one byte turns 5 into 4.
    four[countAt] = 4;
    EXPECT_EQ(load(other, four), "");
    EXPECT_FALSE(other.GetTray(0).open);
    // Cut inside the first tray record: the archive's short read, the trays untouched.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(countAt) + 4 + 14);
    EXPECT_NE(load(other, cut), "");
    // The record has tray 0 open, so a closed tray here shows that nothing of the partial read was
    // applied.
    EXPECT_FALSE(other.GetTray(0).open);
    // A name of 2^32 - 1 bytes cannot be read from what is left.
    std::vector<uint8_t> longName = bytes;
    const size_t nameAt = countAt + 4 + 12;
    // A length byte of 0xFF says that a 16-bit length follows, and 0xFFFF there says that a 32-bit
    // one follows. The three bytes set here and the four inserted after them spell out the largest
    // length.
    longName[nameAt] = 0xFF;
    longName[nameAt + 1] = 0xFF;
    longName[nameAt + 2] = 0xFF;
    longName.insert(longName.begin() + static_cast<std::ptrdiff_t>(nameAt) + 3, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_NE(load(other, longName), "");
    // An unknown name is read and passed over.
    std::vector<uint8_t> unknown = bytes;
    // Replaces the first character after the length byte, so the record keeps its layout but the
    // name matches nothing. The open flag is still taken over, while objectId ends as 0.
    unknown[nameAt + 1] = 'Z';
    EXPECT_EQ(load(other, unknown), "");
    EXPECT_TRUE(other.GetTray(0).open);
    EXPECT_EQ(other.GetTray(0).objectId, 0);
}

// Start reads the tray paths from the level map's "Helper" layer.
class MarketStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        level.Load(0);
        level.SetLevelMap(&layout.File());
    }
    // The layout is declared after the level and so is destroyed before it. Detaching the map here
    // keeps the level from holding a pointer to a file that is gone.
    void TearDown() override { level.SetLevelMap(nullptr); }

    PlaceSDK::CPlaceObject* AddSpline(Ostrel::Graphics::PlaceFile::CPlaceLayer& layer, const char* name, int points)
    {
        PlaceSDK::CPlaceDoc& document = layout.File().GetDocument();
        PlaceSDK::CPlaceObject* object = document.GetFactory()->CreateSplineObject(&document);
        object->m_name = name;
        PlaceSDK::CSpline& spline = *object->GetSplineMask();
        for (int i = 0; i < points; ++i) {
            PlaceSDK::CSplinePoint& point = spline.AppendPoint();
            const float x = 100.0f * static_cast<float>(i);
            // Both handles lie on the point itself, which makes the segments straight. Points are
            // 100 apart in x, so three of them run from 0 to 200.
            point.position = point.inTangent = point.outTangent = {x, 50.0f, 0.0f};
            point.inTangentKind = point.outTangentKind = PlaceSDK::TangentFree;
        }
        document.GetFactory()->AddObjectToLayer(layer.m_layer, object);
        return object;
    }
    // Uses a new market for each attempt. Thrown catches the exception, so Shutdown runs even
    // after a failed Start.
    std::string StartText()
    {
        CMarket market;
        market.Init(&level, nullptr, MARKET);
        const std::string thrown = OstrelTest::Thrown([&] { market.Start(); });
        market.Shutdown();
        return thrown;
    }

    CKXLevel level{nullptr, nullptr};
    ControlsTest::CTestLayout layout;
};

TEST_F(MarketStartTest, MissingOrWrongHelperObjectsStopStartWithTheirTexts)
{
    EXPECT_EQ(StartText(), "Can't find layer 'Helper' in place file 'test.place'");
    Ostrel::Graphics::PlaceFile::CPlaceLayer& helper = layout.AddLayer("Helper");
    // The trays are looked up in order, so with the first two present the text names the third.
    AddSpline(helper, "TRAY_SPLINE_1", 2);
    AddSpline(helper, "TRAY_SPLINE_2", 3);
    EXPECT_EQ(StartText(), "Can't find object 'TRAY_SPLINE_3' in place layer 'Helper'");
    // This object has the right name but is no spline, which leads to the type error in place of
    // the missing-object one.
    layout.Add(helper, "TRAY_SPLINE_3", {0, 0, 10, 10});
    EXPECT_EQ(StartText(), "Incompatible region type in 'TRAY_SPLINE_3', SplineObject requested");
}

TEST_F(MarketStartTest, TheTrayPathsComeFromTheLayerAndAShortOneIsReported)
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer& helper = layout.AddLayer("Helper");
    AddSpline(helper, "TRAY_SPLINE_1", 3);
    // A path of one point gets a warning that names it, and Start goes on. Compare a missing
    // spline, which stops Start.
    AddSpline(helper, "TRAY_SPLINE_2", 1);
    for (const char* name : {"TRAY_SPLINE_3", "TRAY_SPLINE_4", "TRAY_SPLINE_5"}) {
        AddSpline(helper, name, 2);
    }
    OstrelTest::CLogCapture log;
    CMarket market;
    market.Init(&level, nullptr, MARKET);
    market.Start();
    EXPECT_EQ(log.Count("WARNING: market"), 1) << log.Text();
    EXPECT_TRUE(log.Contains("TRAY_SPLINE_2")) << log.Text();
    ASSERT_EQ(market.GetTray(0).path.points.size(), 3u);
    EXPECT_NEAR(market.GetTray(0).path.points[2].position.x, 200.0f, 1.0f);
    EXPECT_EQ(market.GetTray(4).objectId, MARKET_LABEL_1);
    // The fill pictures are looked up when drawn.
    EXPECT_EQ(OstrelTest::Thrown([&] { market.DrawFillPicture("MarketFill_Main", 0, 1.0f); }),
              "Can't find object 'MarketFill_Main' in place layer 'Helper'");
    market.Shutdown();
}

TEST(MarketRegistrationTest, TheThreeClassesAreCreatedByNameWithTheirBases)
{
    WorldTest::RegisterWorldTypes();
    // The result comes back as a base pointer. The cast gives null if the name created nothing or
    // an object of another class.
    EXPECT_NE(dynamic_cast<CMarket*>(CreateObjectByClassName("KXObjects::CMarket").get()), nullptr);
    EXPECT_NE(dynamic_cast<KXObjects::CSellMachine*>(CreateObjectByClassName("KXObjects::CSellMachine").get()), nullptr);
    EXPECT_NE(dynamic_cast<KXObjects::CMarketUpTray*>(CreateObjectByClassName("KXObjects::CMarketUpTray").get()),
              nullptr);
}

} // namespace
