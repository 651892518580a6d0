// The level's event flags and their handling, the timed flags, the value slots and the script's
// named values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/script/XMLScript.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/world/level/RecordingLevel.h"

namespace {

using KXObjects::CUserData;

TEST(LevelEventsTest, TheNinetyNamesMapBothWays)
{
    const CGameEnumTable& table = GetLevelEventTable();
    EXPECT_EQ(table.GetEntries().size(), 90u);
    EXPECT_EQ(table.ValueOf("ON_ADS_TVSET"), 67);
    EXPECT_EQ(table.ValueOf("_10_BERRYS_SELLED"), 88);
    EXPECT_STREQ(table.FindName(ELevelEvent::COUNT), "COUNT");
    EXPECT_STREQ(table.FindName(1), "AUTO_SAVE_CHECKPOINT");
}

TEST(LevelEventsTest, AFlagSetAndClearedBeforeHandlingIsSeenOnceWithItsCurrentValue)
{
    CLevelEvents events;
    EXPECT_FALSE(events.Set(10, false));
    EXPECT_FALSE(events.IsPending());
    EXPECT_TRUE(events.Set(12, true));
    EXPECT_TRUE(events.Set(10, true));
    EXPECT_FALSE(events.Set(10, true));
    EXPECT_TRUE(events.Set(10, false));
    EXPECT_TRUE(events.IsPending());
    EXPECT_EQ(events.TakeChanged(), (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(events.Get(10), 0);
    EXPECT_FALSE(events.IsPending());
    EXPECT_TRUE(events.TakeChanged().empty());
}

TEST(LevelEventsTest, IdsOutsideTheFlagsAreIgnored)
{
    CKXLevel level(nullptr, nullptr);
    for (const int id : {-1, 89, 90, 100000}) {
        EXPECT_FALSE(level.SetEventFlag(id, 1)) << id;
        EXPECT_EQ(level.GetEventFlag(id), 0) << id;
        level.SetEventFlagFor(id, 3.0f);
        EXPECT_FALSE(level.GetEvents().HasTimed(id));
    }
    EXPECT_FALSE(level.GetEvents().IsPending());
    EXPECT_TRUE(level.SetEventFlag(88, 1));
    EXPECT_EQ(level.GetEventFlag(88), 1);
}

TEST(LevelEventsTest, TimedFlagsClearThemselvesOnceAndDropFlagsClearedMeanwhile)
{
    CLevelEvents events;
    events.SetFor(65, 2.0f);
    events.SetFor(66, 2.0f);
    events.TakeChanged();
    events.UpdateTimed(1.0f);
    events.UpdateTimed(1.0f);
    // Someone else clears 66: it leaves the timed flags without a second change.
    events.Set(66, false);
    events.TakeChanged();
    events.UpdateTimed(1.0f);
    EXPECT_FALSE(events.HasTimed(66));
    EXPECT_FALSE(events.IsPending());
    EXPECT_EQ(events.Get(65), 1);
    events.UpdateTimed(1.0f);
    EXPECT_EQ(events.Get(65), 0);
    EXPECT_FALSE(events.HasTimed(65));
    EXPECT_EQ(events.TakeChanged(), std::vector<int32_t>{65});
}

class LevelEventHandlingTest : public ::testing::Test {
protected:
    void SetUp() override { saved = CDef::GetTable(); }
    void TearDown() override { CDef::GetTable() = saved; }

    CDefineTable saved;
};

TEST_F(LevelEventHandlingTest, TheCheckpointSavesOnceAndAdvertisementsTakeTheirTimeOrTheNextMediums)
{
    LevelDouble::SLevelRecord record;
    LevelDouble::CRecordingLevel level(record, nullptr, nullptr);
    level.SetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT, 1);
    level.ProcessEvents();
    level.ProcessEvents();
    EXPECT_EQ(std::count(record.calls.begin(), record.calls.end(), "SaveGame"), 1);
    // Cleared without a new change.
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::AUTO_SAVE_CHECKPOINT), 0);
    EXPECT_FALSE(level.GetEvents().IsPending());

    struct SRow {
        float newspaper, radio, tv;
        int32_t event;
        float expected;
    };
    const SRow rows[] = {
        {10.0f, 20.0f, 30.0f, ELevelEvent::ON_ADS_NEWSPAPER, 10.0f},
        {0.0f, 20.0f, 30.0f, ELevelEvent::ON_ADS_NEWSPAPER, 20.0f},
        {0.0f, 0.0f, 30.0f, ELevelEvent::ON_ADS_NEWSPAPER, 30.0f},
        {10.0f, 0.0f, 30.0f, ELevelEvent::ON_ADS_RADIO, 30.0f},
        {10.0f, 20.0f, 30.0f, ELevelEvent::ON_ADS_TVSET, 30.0f},
    };
    for (const SRow& row : rows) {
        CDef::Get(KXDef::ADS_TIME_NEWSPAPER).time = row.newspaper;
        CDef::Get(KXDef::ADS_TIME_RADIO).time = row.radio;
        CDef::Get(KXDef::ADS_TIME_TV).time = row.tv;
        CKXLevel plain(nullptr, nullptr);
        plain.SetEventFlag(row.event, 1);
        plain.ProcessEvents();
        const auto& timed = plain.GetEvents().GetTimed();
        ASSERT_EQ(timed.count(row.event), 1u) << row.event;
        EXPECT_FLOAT_EQ(timed.at(row.event)->duration, row.expected) << row.event;
    }
}

TEST(LevelEventUnitsTest, FunIsLowSelectsTheActiveVillagerShowingTheLeastFun)
{
    CKXLevel level(nullptr, nullptr);
    struct SRow {
        int32_t id;
        bool customer;
        bool active;
        float fun;
    };
    const SRow rows[] = {
        {5001, false, true, 0.6f}, {5002, true, true, 0.1f}, {5003, false, false, 0.05f},
        {5004, false, true, 0.3f}, {5005, false, true, 0.3f},
    };
    for (const SRow& row : rows) {
        Ostrel::ref_ptr<CKXUnit> unit(new CKXUnit(&level, row.customer));
        unit->SetId(row.id);
        unit->SetActive(row.active);
        unit->SetSelectable(true);
        unit->SetShownNeed(EUnitNeed::FUN, row.fun);
        level.AddObject(unit);
    }
    // Either direction of the change counts.
    level.SetEventFlag(ELevelEvent::UNIT_FUN_IS_LOW, 1);
    level.SetEventFlag(ELevelEvent::UNIT_FUN_IS_LOW, 0);
    level.ProcessEvents();
    ASSERT_NE(level.GetActiveUnit(), nullptr);
    EXPECT_EQ(level.GetActiveUnit()->GetId(), 5004);
    EXPECT_EQ(level.GetCameraMode(), 2);
    level.RemoveObject(level.GetObjectByID(5004).get());
    level.RemoveObject(level.GetObjectByID(5005).get());
    level.RemoveObject(level.GetObjectByID(5001).get());

    // Only a customer and an inactive villager left: nothing is selected.
    CKXLevel other(nullptr, nullptr);
    Ostrel::ref_ptr<CKXUnit> customer(new CKXUnit(&other, true));
    customer->SetId(5001);
    other.AddObject(customer);
    other.SetEventFlag(ELevelEvent::UNIT_FUN_IS_LOW, 1);
    other.ProcessEvents();
    EXPECT_EQ(other.GetActiveUnit(), nullptr);
    EXPECT_EQ(other.GetCameraMode(), 0);
}

TEST(ValueSlotsTest, AReadFillsAnEmptySlotAndALaterWriteKeepsThatObject)
{
    CKXLevel level(nullptr, nullptr);
    const Ostrel::ref_ptr<CUserData> empty = level.GetUserData(3);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetKind(), CUserData::kNone);
    level.SetUserDataValue(3, 42);
    EXPECT_EQ(level.GetUserData(3).get(), empty.get());
    EXPECT_EQ(empty->GetKind(), CUserData::kInt);
    EXPECT_EQ(empty->GetInt(), 42);

    level.SetUserData(4, Ostrel::ref_ptr<CUserData>(new CUserData(true)));
    EXPECT_TRUE(level.GetUserData(4)->GetBool());
    level.SetUserData(4, nullptr);
    EXPECT_EQ(level.GetUserData(4)->GetKind(), CUserData::kNone);

    // Slots outside 0..11 hold nothing and take nothing.
    for (const int32_t slot : {-1, 12, 1 << 30}) {
        level.SetUserDataValue(slot, 7);
        level.SetUserData(slot, Ostrel::ref_ptr<CUserData>(new CUserData(int32_t{7})));
        EXPECT_EQ(level.GetUserData(slot), nullptr) << slot;
    }
}

TEST(ValueSlotsTest, EachUnpausedFrameMovesTheChickenCountAndClearsTheWormsFlag)
{
    CKXLevel level(nullptr, nullptr);
    level.SetUserDataValue(CValueSlots::kChickensCounting, 4);
    level.SetUserData(CValueSlots::kWormLooked, Ostrel::ref_ptr<CUserData>(new CUserData(true)));
    level.Update(0.1f, 1.0f);
    EXPECT_EQ(level.GetUserData(CValueSlots::kChickensCounted)->GetInt(), 4);
    EXPECT_EQ(level.GetUserData(CValueSlots::kChickensCounting)->GetInt(), 0);
    EXPECT_EQ(level.GetUserData(CValueSlots::kWormLooked)->GetKind(), CUserData::kBool);
    EXPECT_FALSE(level.GetUserData(CValueSlots::kWormLooked)->GetBool());
    // While paused the slots stand still.
    level.SetUserDataValue(CValueSlots::kChickensCounting, 9);
    level.SetPaused(true);
    level.Update(0.1f, 1.1f);
    EXPECT_EQ(level.GetUserData(CValueSlots::kChickensCounted)->GetInt(), 4);
}

TEST(ScriptVariablesTest, ALiveValueIsStoredAndAnyOtherErasesTheName)
{
    CXMLScript script;
    script.SetVariable("a", Ostrel::ref_ptr<CUserData>(new CUserData(int32_t{5})));
    EXPECT_EQ(script.FindVariable("a")->GetInt(), 5);
    script.SetVariable("a", Ostrel::ref_ptr<CUserData>(new CUserData(int32_t{6})));
    EXPECT_EQ(script.FindVariable("a")->GetInt(), 6);
    script.SetVariable("a", Ostrel::ref_ptr<CUserData>(new CUserData()));
    EXPECT_EQ(script.FindVariable("a"), nullptr);
    script.SetVariable("b", Ostrel::ref_ptr<CUserData>(new CUserData(false)));
    script.SetVariable("b", nullptr);
    EXPECT_EQ(script.GetVariableCount(), 0u);
}

} // namespace
