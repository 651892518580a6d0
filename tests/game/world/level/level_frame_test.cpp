// The level's frame: the order of one update with recording objects, what still runs while paused,
// the object pass's removals, the flyers, the mouse's map position for any mouse position, the
// press tracker, the task targets' price levels, and what the drawing and the resize hand over.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/world/level/LevelTestScreen.h"

namespace {

using LevelDouble::CLoggingObject;
using LevelDouble::CTestScreen;
using Log = std::vector<std::string>;
using Ostrel::ref_ptr;

// A flyer that logs its steps and lands after a given number of them.
class CLoggingFlyer final : public CKXFlyBase {
public:
    CLoggingFlyer(std::string name, Log& log, int steps) : m_name(std::move(name)), m_log(&log), m_steps(steps) {}
    ~CLoggingFlyer() override { m_log->push_back(m_name + ":deleted"); }
    bool Update(float /*dt*/) override
    {
        m_log->push_back(m_name + ":Update");
        return --m_steps > 0;
    }
    void Draw() override { m_log->push_back(m_name + ":Draw"); }

private:
    std::string m_name;
    Log* m_log;
    int m_steps;
};

// A level that notes its saves.
class CSavingLevel final : public CKXLevel {
public:
    CSavingLevel() : CKXLevel(nullptr, nullptr) {}
    ~CSavingLevel() override { Unload(); }
    int saves = 0;

protected:
    bool SaveGame() override
    {
        ++saves;
        return true;
    }
};

// A level after load step 0 (spatial index, walk grid, sign lists) on the test's screen.
class LevelFrameTest : public ::testing::Test {
protected:
    LevelFrameTest()
    {
        level.Load(0);
        level.SetScreen(&screen);
    }

    ref_ptr<CLoggingObject> Add(const std::string& name, int32_t id, KXObjects::SObjectRect bounds,
                                int32_t kind = KXObjects::IGameObject::KIND_PLAIN)
    {
        ref_ptr<CLoggingObject> object(new CLoggingObject(name, log, kind));
        object->Init(&level, nullptr, id);
        object->SetBounds(bounds);
        level.AddObject(object);
        return object;
    }

    // Log entries that start with the prefix, in order.
    Log Entries(const std::string& prefix) const
    {
        Log out;
        std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                     [&](const std::string& entry) { return entry.rfind(prefix, 0) == 0; });
        return out;
    }

    Log log;
    CTestScreen screen;
    CSavingLevel level;
};

TEST_F(LevelFrameTest, OneUpdateRunsHoverTelegramsObjectsFlyersSpaceAndEventsInOrder)
{
    screen.mouse = {.x = 105, .y = 66 + 105};
    const ref_ptr<CLoggingObject> hovered = Add("hovered", 7100, {100, 100, 120, 120});
    const ref_ptr<CLoggingObject> other = Add("other", 7101, {500, 500, 510, 510});
    const ref_ptr<CKXUnit> villager(new CKXUnit(&level));
    villager->Init(&level, nullptr, 5001);
    villager->SetSelectable(true);
    level.AddObject(villager);
    level.PostTelegram(nullptr, other.get(), 1, nullptr, 0.0f);
    level.AddFlyer(std::make_unique<CLoggingFlyer>("flyer", log, 5));
    // The object pass raises the autosave checkpoint: its event is handled in the same update.
    other->onUpdate = [](CLoggingObject& self) {
        self.GetLevel()->SetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT, 1);
        self.onUpdate = nullptr;
    };
    screen.keys = {0x39};

    level.Update(0.1f, 1.0f);

    EXPECT_EQ(log, (Log{"hovered:OnMouseOver", "other:Telegram", "hovered:Update", "other:Update", "flyer:Update"}));
    EXPECT_EQ(level.saves, 1);
    // Space went down: the villager after none is the first one, and the camera goes to it.
    EXPECT_EQ(level.GetSelectedUnit(), villager);
    EXPECT_EQ(level.GetCameraMode(), CKXLevel::CAMERA_GO_TO_THEN_KEEP);
    EXPECT_EQ(CDef::Get(KXDef::G_POPULATION).intValue, 1);
    EXPECT_EQ(CDef::Get(KXDef::G_PLAY_TIME).type, KXDef::DEF_TYPE_TIME);
    EXPECT_TRUE(CDef::Get(KXDef::G_MONEY).changed);
}

TEST_F(LevelFrameTest, WhilePausedOnlyTheClockCountersSignsAndTheWalkGridRun)
{
    const ref_ptr<CLoggingObject> object = Add("object", 7100, {100, 100, 120, 120});
    screen.mouse = {.x = 105, .y = 66 + 105};
    level.PostTelegram(nullptr, object.get(), 1, nullptr, 0.0f);
    level.AddFlyer(std::make_unique<CLoggingFlyer>("flyer", log, 5));
    CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_SMALL);
    signs->AddItem(nullptr, 5);
    level.SetPaused(true);
    level.MarkWalkGridDirty();
    screen.keys = {0xCB};

    level.Update(0.5f, 1.0f);

    EXPECT_EQ(log, Log{});
    EXPECT_FALSE(level.IsWalkGridDirty());
    EXPECT_FLOAT_EQ(signs->GetItems().front().age, 0.5f);
    EXPECT_FLOAT_EQ(level.GetGameTime(), 0.0f);
    EXPECT_FLOAT_EQ(level.GetPressTracker().elapsed, 0.5f);
    EXPECT_EQ(level.GetCameraPositionX(), 0.0f);

    level.SetPaused(false);
    level.Update(0.5f, 1.5f);
    EXPECT_EQ(Entries("object:Telegram"), (Log{"object:Telegram"}));
    EXPECT_EQ(Entries("flyer:"), (Log{"flyer:Update"}));
}

// The units list counts its villagers in its upkeep: after the telegrams, before the object pass,
// and not while paused.
TEST_F(LevelFrameTest, TheUnitsListsUpkeepRunsBeforeTheObjectPassAndNotWhilePaused)
{
    const ref_ptr<CKXUnit> villager(new CKXUnit(&level));
    villager->Init(&level, nullptr, 5001);
    level.AddObject(villager);
    static int32_t livingSeen = -1;
    const ref_ptr<CLoggingObject> watcher = Add("watcher", 100, {0, 0, 1, 1});
    watcher->onUpdate = [](CLoggingObject& self) { livingSeen = self.GetLevel()->GetUnitsList()->GetLivingCount(); };
    level.SetPaused(true);
    level.Update(0.1f, 1.0f);
    EXPECT_EQ(level.GetUnitsList()->GetLivingCount(), 0);
    level.SetPaused(false);
    level.Update(0.1f, 1.1f);
    EXPECT_EQ(livingSeen, 1);
}

TEST_F(LevelFrameTest, AnObjectShutDownInItsOwnUpdateLeavesInTheNextObjectPass)
{
    const ref_ptr<CLoggingObject> object = Add("object", 7100, {0, 0, 10, 10});
    object->onUpdate = [](CLoggingObject& self) { self.Shutdown(); };
    level.Update(0.1f, 1.0f);
    EXPECT_EQ(level.GetObjectByID(7100), object);
    EXPECT_EQ(log, (Log{"object:Update", "object:Shutdown"}));
    level.Update(0.1f, 1.1f);
    EXPECT_EQ(level.GetObjectByID(7100), nullptr);
    // Shut down once: the pass only erases it.
    EXPECT_EQ(log, (Log{"object:Update", "object:Shutdown"}));
}

TEST_F(LevelFrameTest, AFlyerAfterOneThatLandedIsStillExamined)
{
    level.AddFlyer(std::make_unique<CLoggingFlyer>("a", log, 1));
    level.AddFlyer(std::make_unique<CLoggingFlyer>("b", log, 1));
    level.AddFlyer(std::make_unique<CLoggingFlyer>("c", log, 2));
    level.Update(0.1f, 1.0f);
    EXPECT_EQ(log, (Log{"a:Update", "a:deleted", "b:Update", "b:deleted", "c:Update"}));
    EXPECT_EQ(level.GetFlyerCount(), 1u);

    log.clear();
    level.RenderFlyers();
    screen.pauseMenu = true;
    level.RenderFlyers();
    screen.pauseMenu = false;
    level.SetVisible(false);
    level.RenderFlyers();
    EXPECT_EQ(log, (Log{"c:Draw"}));
}

// Wherever the mouse is, even far outside the window, the map position and the play-area flag
// are defined.
TEST_F(LevelFrameTest, TheMouseMapPositionAndPlayAreaForAnyMousePosition)
{
    level.SetCameraPosition(300.4f, 200.6f);
    struct SCase {
        int32_t x, y;
        int32_t mapX, mapY;
        bool inPlayArea;
    };
    const SCase cases[] = {
        {0, 66, 300, 201, true},
        {1023, 619, 1323, 754, true},
        {1024, 300, 1324, 435, false},    // right of the screen
        {500, 65, 800, 200, false},       // the top bar
        {500, 620, 800, 755, false},      // the bottom panel
        {-1, 300, 299, 435, false},       // left of the window
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, false},
        {INT_MIN, INT_MIN, INT_MIN + 300, INT_MIN + 135, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        screen.mouse = {.x = c.x, .y = c.y, .previousX = 0, .previousY = 0};
        level.SetPaused(true);
        level.Update(0.0f, 0.0f);
        EXPECT_EQ(level.GetMouseMapX(), c.mapX);
        EXPECT_EQ(level.GetMouseMapY(), c.mapY);
        EXPECT_EQ(level.IsMouseInPlayArea(), c.inPlayArea);
    }
    // Without a screen the mouse is nowhere the player can act.
    level.SetScreen(nullptr);
    level.Update(0.0f, 0.0f);
    EXPECT_FALSE(level.IsMouseInPlayArea());
}

TEST_F(LevelFrameTest, ThePressTrackerExpiresASecondAfterAPressEndsOrAfterTwoMinutesHeld)
{
    // The button held down all along: a press whose button comes up ends with it.
    screen.mouse = {.x = 40, .y = 100, .leftDown = true};
    level.SetPaused(true);
    level.Update(0.0f, 0.0f);
    level.SetMouseHeld(true);
    const CKXLevel::SPressTracker& press = level.GetPressTracker();
    EXPECT_TRUE(press.pressed);
    EXPECT_TRUE(press.flag);
    EXPECT_EQ(press.limit, 120.0f);
    EXPECT_EQ(press.screenX, 40);
    EXPECT_EQ(press.mapY, 34);
    level.Update(119.0f, 0.0f);
    EXPECT_FALSE(press.expired);
    level.Update(1.0f, 0.0f);
    EXPECT_TRUE(press.expired);
    // The same value again changes nothing.
    level.SetMouseHeld(true);
    EXPECT_EQ(press.elapsed, 120.0f);
    level.SetMouseHeld(false);
    EXPECT_EQ(press.limit, 1.0f);
    EXPECT_EQ(press.elapsed, 0.0f);
    level.Update(0.5f, 0.0f);
    EXPECT_FALSE(press.expired);
    level.Update(0.5f, 0.0f);
    EXPECT_TRUE(press.expired);
}

TEST(LevelFrameOrderTest, HoverCandidatesPutVillagersFirstThenTheSmallerKey)
{
    Log log;
    struct SCase {
        int32_t kindA;
        float keyA;
        int32_t kindB;
        float keyB;
        bool aFirst;
    };
    const SCase cases[] = {
        {1, 9.0f, 2, 1.0f, true}, {2, 1.0f, 1, 9.0f, false}, {1, 1.0f, 1, 2.0f, true},
        {2, 2.0f, 0, 1.0f, false}, {2, 1.0f, 2, 1.0f, false},
    };
    for (const SCase& c : cases) {
        CLoggingObject a("a", log, c.kindA);
        CLoggingObject b("b", log, c.kindB);
        a.SetSortKey(c.keyA);
        b.SetSortKey(c.keyB);
        EXPECT_EQ(CKXLevel::CompareHoverCandidates(a, b), c.aFirst) << c.kindA << " " << c.keyA;
    }
}

TEST(LevelFrameOrderTest, ScenarioTimesAreWholeSecondsWithHoursOnlyWhenThereAreAny)
{
    struct SCase {
        float seconds;
        const char* text;
    };
    const SCase cases[] = {{0.0f, "00:00"},    {59.9f, "00:59"},     {61.0f, "01:01"},
                           {3599.0f, "59:59"}, {3600.0f, "1:00:00"}, {36125.0f, "10:02:05"},
                           {-5.0f, "00:00"},   {1e30f, "596523:12:00"}};
    for (const SCase& c : cases) {
        EXPECT_EQ(CKXLevel::FormatScenarioTime(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(LevelFrameTest, TaskTargetsClearTheFoodTaskCountsAndSetTheReceiptsPriceLevels)
{
    CFoodTables& tables = GetFoodTables();
    const CFoodTables kept = tables;
    tables.foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
    tables.receipts.Clear();
    CFoodItemInfo& priced = tables.foodItems[3];
    priced.nominalPrice = 10;
    priced.maximumPrice = 20;
    priced.price = 15;
    priced.priceScale = 1.0f;
    priced.taskFlag = 1;
    priced.taskCount = 4;
    CFoodItemInfo& flat = tables.foodItems[4];
    flat.nominalPrice = 10;
    flat.maximumPrice = 10;
    flat.price = 10;
    tables.receipts.Put(ref_ptr<EFoodItem::CReceipt>(new EFoodItem::CReceipt(3, "a", "a", {}, 0)));
    tables.receipts.Put(ref_ptr<EFoodItem::CReceipt>(new EFoodItem::CReceipt(4, "b", "b", {}, 0)));
    const float multiplier = CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue;
    CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue = 2.0f;

    level.UpdateTaskNeeds();

    EXPECT_EQ(priced.taskFlag, 0);
    EXPECT_EQ(priced.taskCount, 0);
    // 20 steps of the doubled range; the price less the doubled nominal price over them.
    EXPECT_FLOAT_EQ(tables.receipts.Get(3)->priceLevel, (15.0f - 20.0f) / 20.0f);
    EXPECT_EQ(tables.receipts.Get(4)->priceLevel, 0.0f);
    EXPECT_TRUE(level.GetTaskNeeds().empty());
    CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue = multiplier;
    tables = kept;
}

TEST_F(LevelFrameTest, RenderFillsTheDrawListAndHandsTheCursorAndOverlayToTheScreen)
{
    const ref_ptr<CLoggingObject> back = Add("back", 7100, {100, 100, 120, 120});
    const ref_ptr<CLoggingObject> front = Add("front", 7101, {110, 110, 130, 130});
    back->sortKey = 1.0f;
    front->sortKey = 2.0f;
    level.SetCursor(4);
    level.Render();
    EXPECT_EQ(log, (Log{"back:Draw", "front:Draw"}));
    EXPECT_EQ(screen.cursorModes, (std::vector<int>{4}));
    EXPECT_EQ(screen.overlayDraws, (std::vector<std::pair<int32_t, int32_t>>{{0, 66}}));
    log.clear();
    level.DrawOverlays();
    EXPECT_EQ(log, (Log{"back:DrawOverlay", "front:DrawOverlay"}));

    // A hidden world draws nothing and leaves an empty draw list.
    log.clear();
    level.SetVisible(false);
    level.Render();
    level.DrawOverlays();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(level.GetSortedObjects().empty());
}

TEST_F(LevelFrameTest, AResizeReachesTheDesktopAndTheScreenSignsKeepTheirAnchor)
{
    screen.panelRects = {{3011, {100, 10, 200, 40}}, {3010, {301, 5, 400, 30}}};
    level.OnResize(1280, 800);
    EXPECT_EQ(screen.resizes, (std::vector<std::pair<int32_t, int32_t>>{{1280, 800}}));
    // The screen signs rise from where load step 0 put them, into the top bar.
    for (const CKXLevel::ESignList list : {CKXLevel::SIGNS_MONEY_COUNTER, CKXLevel::SIGNS_TECH_COUNTER}) {
        EXPECT_EQ(level.GetSignList(list)->GetAnchorX(), 100);
        EXPECT_EQ(level.GetSignList(list)->GetAnchorY(), 100);
    }
}

} // namespace
