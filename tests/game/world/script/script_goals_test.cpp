// The level script's goals on a level with its task list: the value commands (var, define, money,
// techpoints), the task-command base that announces its task after its introduction, letters, the
// single-goal task commands and the food task blocks, with their load errors and save record.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/controls/BaseControl.h"
#include "engine/foundation/Random.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/ScriptFoodTasks.h"
#include "game/world/script/ScriptTaskBase.h"
#include "game/world/script/ScriptTasks.h"
#include "game/world/script/ScriptValues.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"
#include "tests/game/world/level/UnloadingLevel.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXTasks::CTaskBase;
using KXObjects::IGameObject;
using LevelDouble::CUnloadingLevel;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;
using ScriptTest::LoadText;
using ScriptTest::Script;

// Script dialogs show while the level counts as started.
using CDialogGate = ScriptTest::CRecordingScriptDesktop;

// A level with its managers and its own script bound to it.
class ScriptGoalsTest : public ::testing::Test {
protected:
    // The script can only be bound once the level is loaded, and both load stages run in order.
    // The define table is copied last, so the copy holds whatever values loading left in it.
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        level.Load(0);
        level.Load(1);
        script.Bind(&level);
        script.SetDesktop(&desktop);
        savedDefines = CDef::GetTable();
    }
    void TearDown() override
    {
        // The defines are global and outlive the level. Without this step a value changed by one
        // test would be seen by the next.
        CDef::GetTable() = savedDefines;
        level.Unload();
    }

    // One frame: the script, then the task list.
    bool Frame(float dt = 0.1f)
    {
        // The order matters to the expected counts below. A task announced by the script is
        // updated by the manager in the same frame, while a task dropped by the manager is noticed
        // by the script only in the next one. The result tells whether the script still runs and
        // says nothing about the tasks.
        const bool running = script.Update(dt);
        tasks().Update(dt, 0.0f);
        return running;
    }
    KXObjects::CKXTaskManager& tasks() { return *level.GetTaskManager(); }
    ref_ptr<IGameObject> AddObject(int32_t id, bool visible)
    {
        // Init gives the object the id by which the level finds it, so it has to come before
        // AddObject. The returned reference keeps the object alive even after the level has
        // removed it.
        ref_ptr<IGameObject> object(new IGameObject);
        object->Init(&level, nullptr, id);
        object->SetVisible(visible);
        level.AddObject(object);
        return object;
    }
    // The load error of a script with one element, or "(none)".
    std::string LoadError(const std::string& body)
    {
        // A second script is used so that a failed load can't leave the fixture's own script half
        // read. It is bound to the same level because some commands check their objects while
        // loading.
        CXMLScript other;
        other.Bind(&level);
        return Thrown([&] { LoadText(other, Script(body)); });
    }

    // Members are built in the order of their declaration, and the script reference below is taken
    // from the level, so the level must stay first.
    CUnloadingLevel level{nullptr, nullptr};
    CXMLScript& script = *level.GetScript();
    CDialogGate desktop;
    CDefineTable savedDefines;
};

// --- Value commands

TEST(ScriptDefineChangeTest, ChangesByTypeAsOneTable)
{
    // The starting values differ from field to field, so a change that reaches the wrong field
    // shows up in the comparison.
    const auto value = [](int32_t type) {
        CDefValue v;
        v.type = type;
        v.intValue = 5;
        v.floatValue = 1.5f;
        v.time = 10.0f;
        v.color = 0x10F0FF00u;
        v.pointX = 2;
        v.pointY = -3;
        v.vectorX = 0.5f;
        v.vectorY = 4.0f;
        return v;
    };
    using KXXMLScript::EDefineChange;
    // The integer and point rows fix the rounding: halves go up, towards positive infinity. So 2.5
    // gives 3, -2.5 gives -2, and a Y of -3 times 1.5 is -4.5 and gives -4. The colour 4294967040
    // is the largest float below 2^32, so it tests the top of the range without rounding over it.
    // Multiplying a colour by 2 leaves it as it was.
    const struct {
        int32_t type;
        EDefineChange change;
        float v;
        CDefValue expected;
    } cases[] = {
        {KXDef::DEF_TYPE_INT, EDefineChange::Set, 2.5f, {.intValue = 3}},
        {KXDef::DEF_TYPE_INT, EDefineChange::Set, -2.5f, {.intValue = -2}},
        {KXDef::DEF_TYPE_INT, EDefineChange::Mul, 0.5f, {.intValue = 3}},
        {KXDef::DEF_TYPE_INT, EDefineChange::Add, 1.4f, {.intValue = 6}},
        // Beyond the integers the value saturates instead of overflowing.
        {KXDef::DEF_TYPE_INT, EDefineChange::Set, 1e12f, {.intValue = INT32_MAX}},
        {KXDef::DEF_TYPE_INT, EDefineChange::Add, 3e9f, {.intValue = INT32_MAX}},
        {KXDef::DEF_TYPE_INT, EDefineChange::Set, NAN, {.intValue = 0}},
        {KXDef::DEF_TYPE_FLOAT, EDefineChange::Add, 0.25f, {.floatValue = 1.75f}},
        {KXDef::DEF_TYPE_FLOAT, EDefineChange::Mul, 2.0f, {.floatValue = 3.0f}},
        {KXDef::DEF_TYPE_TIME, EDefineChange::Set, 60.0f, {.time = 60.0f}},
        {KXDef::DEF_TYPE_TIME, EDefineChange::Mul, 0.5f, {.time = 5.0f}},
        // Colours byte by byte, capped at 255; a large colour keeps all four bytes.
        {KXDef::DEF_TYPE_COLOR, EDefineChange::Add, 100.0f, {.color = 0x10F0FF64u}},
        {KXDef::DEF_TYPE_COLOR, EDefineChange::Add, 4294967040.0f, {.color = 0xFFFFFF00u}},
        {KXDef::DEF_TYPE_COLOR, EDefineChange::Set, 2147483648.0f, {.color = 0x80000000u}},
        {KXDef::DEF_TYPE_COLOR, EDefineChange::Set, 4294967040.0f, {.color = 0xFFFFFF00u}},
        {KXDef::DEF_TYPE_COLOR, EDefineChange::Mul, 2.0f, {.color = 0x10F0FF00u}},
        {KXDef::DEF_TYPE_POINT, EDefineChange::Add, 1.0f, {.pointX = 3, .pointY = -2}},
        {KXDef::DEF_TYPE_POINT, EDefineChange::Mul, 1.5f, {.pointX = 3, .pointY = -4}},
        {KXDef::DEF_TYPE_VECTOR, EDefineChange::Set, 7.0f, {.vectorX = 7.0f, .vectorY = 7.0f}},
        {KXDef::DEF_TYPE_VECTOR, EDefineChange::Add, 1.0f, {.vectorX = 1.5f, .vectorY = 5.0f}},
    };
    for (const auto& c : cases) {
        CDefValue v = value(c.type);
        KXXMLScript::ApplyDefineChange(v, c.change, c.v);
        const CDefValue start = value(c.type);
        // A row lists only the fields that its change should alter. A field left at its default is
        // taken to mean "as at the start", so each row also checks that the fields of other types
        // are untouched.
        const auto pick = [&](auto CDefValue::*field) {
            return c.expected.*field != CDefValue{}.*field ? c.expected.*field : start.*field;
        };
        SCOPED_TRACE("type " + std::to_string(c.type) + " change " + std::to_string(static_cast<int>(c.change)));
        // Integers are compared directly, since a row may expect the default itself, as the NaN
        // row does with 0. Through pick that would be read as "unchanged" and compared with 5.
        if (c.type == KXDef::DEF_TYPE_INT) {
            EXPECT_EQ(v.intValue, c.expected.intValue);
        } else {
            EXPECT_EQ(v.intValue, 5);
        }
        EXPECT_EQ(v.floatValue, pick(&CDefValue::floatValue));
        EXPECT_EQ(v.time, pick(&CDefValue::time));
        EXPECT_EQ(v.color, pick(&CDefValue::color));
        EXPECT_EQ(v.pointX, pick(&CDefValue::pointX));
        EXPECT_EQ(v.pointY, pick(&CDefValue::pointY));
        EXPECT_EQ(v.vectorX, pick(&CDefValue::vectorX));
        EXPECT_EQ(v.vectorY, pick(&CDefValue::vectorY));
        // The flag is set by the change command itself, even where the value ends up the same, as
        // with the doubled colour.
        EXPECT_TRUE(v.changed);
    }
}

TEST_F(ScriptGoalsTest, DefineChangesTheLevelsDefineAndItsSaveCarriesIt)
{
    // This is a reference into the global table, so the script's changes and the later restore are
    // both seen through it.
    CDefValue& define = CDef::Get(KXDef::COUNT_PER_ITER_POTATO);
    // Replacing the whole value drops whatever an earlier change left in its other fields, so the
    // flag checked below comes from the script.
    define = CDefValue{.intValue = 5, .type = KXDef::DEF_TYPE_INT};
    LoadText(script, Script("<define var='COUNT_PER_ITER_POTATO' mul='0.5'/>"
                            "<define var='COUNT_PER_ITER_POTATO' add='exp:2 * 2'/>"));
    // Both commands run in this frame, in the order written: 5 x 0.5 = 2.5 rounds to 3, and the
    // expression 2 * 2 adds 4, giving 7. In the other order the result would be (5 + 4) x 0.5 =
    // 4.5, rounded to 5.
    Frame();
    EXPECT_EQ(define.intValue, 7);
    EXPECT_TRUE(define.changed);

    Ostrel::CMemoryFile file;
    {
        // The writing archive lives in its own scope, so it is closed before the buffer is read
        // back.
        Ostrel::CArchive archive(file, true);
        CDef::SerializeDefines(archive);
    }
    // The value is set to 1 in between, so a 7 afterwards can only come from the save.
    define = CDefValue{.intValue = 1, .type = KXDef::DEF_TYPE_INT};
    Ostrel::CMemoryFile saved(file.GetBuffer(), file.GetSize());
    Ostrel::CArchive archive(saved, false);
    CDef::SerializeDefines(archive);
    EXPECT_EQ(define.intValue, 7);

    // The name is looked up while loading, so a misspelt define stops the script before anything
    // runs, with the line of the element in the message.
    EXPECT_EQ(LoadError("<define var='NO_SUCH_DEFINE' set='1'/>"),
              "ScriptError:1 - Define name 'NO_SUCH_DEFINE' not exists! XmlLine:1");
}

TEST_F(ScriptGoalsTest, VarDeclaresOnceSetsAndAddsAndCountsAMarkAsZeroOrOne)
{
    LoadText(script, Script("<var name='a' set='4'/><var name='a' add='exp:var(\"a\") + 1'/>"
                            "<var name='mark' add='2'/>"));
    // Three commands use two names, and a name that is already declared is not declared again.
    EXPECT_EQ(script.GetVariableCount(), 2u);
    // Declared before it ran: a float 0.
    EXPECT_EQ(script.FindVariable("a")->GetKind(), KXObjects::CUserData::kFloat);
    // The mark replaces the float that loading declared. When the command adds 2, the true boolean
    // counts as 1, and the result 3 is stored as a float, so the variable changes its kind.
    script.SetVariable("mark", ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    Frame();
    // The expression is worked out when the command runs, not at the load: a is 4 by then, so 4 +
    // 1 = 5 is added and makes 9. Worked out at the load, when a was 0, it would give 4 + 1 = 5.
    EXPECT_EQ(script.FindVariable("a")->GetFloat(), 9.0f);
    EXPECT_EQ(script.FindVariable("mark")->GetKind(), KXObjects::CUserData::kFloat);
    EXPECT_EQ(script.FindVariable("mark")->GetFloat(), 3.0f);

    // Only one of the change attributes may be given. The message speaks of 'set' and 'add'
    // whichever pair was used, as the money row with 'set' and 'mul' shows.
    const struct {
        const char* body;
        const char* error;
    } errors[] = {
        {"<var set='1'/>", "CXMLAttrList : FAILED : Can't find attribute 'name'"},
        {"<var name='x' set='1' add='2'/>", "ScriptError:1 - Simulatancy use of 'set' and 'add' params are not allowed !!"},
        {"<money set='1' mul='2'/>", "ScriptError:1 - Simulatancy use of 'set' and 'add' params are not allowed !!"},
        {"<var name='x' set='' add='2'/>", "(none)"},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(LoadError(e.body), e.error) << e.body;
    }
}

TEST_F(ScriptGoalsTest, MoneyAndTechPointsEarnAddAndSetTheirDifference)
{
    // Starting from 500, the script takes off 50 and then sets 200, so the final amount does not
    // depend on the start. The points go from 55 to 40 before the two goals are checked, and those
    // goals are measured against 40, not 55.
    level.SetMoney(500);
    level.SetTechpoints(55.0f);
    LoadText(script, Script("<money add='-50' wait_for_apply='false'/><money set='200' wait_for_apply='false'/>"
                            "<techpoints set='40' wait_for_apply='false'/>"
                            "<techpoints earn='30' wait_for_apply='false'/>"
                            "<techpoints earn='90' wait_for_apply='false'/>"
                            "<money earn='1000' wait_for_apply='false'/>"));
    Frame();
    EXPECT_EQ(level.GetMoney(), 200);
    EXPECT_EQ(level.GetTechpoints(), 40.0f);
    // Earning 30 at 40 points gives no task; 90 does, and so does the money goal.
    ASSERT_EQ(tasks().GetTaskCount(), 2);
    const auto* tech = dynamic_cast<const KXTasks::CTaskEarnTechPoints*>(tasks().GetTask(0).get());
    ASSERT_NE(tech, nullptr);
    EXPECT_EQ(tech->GetGoal(), 90);
    const auto* money = dynamic_cast<const KXTasks::CTaskEarnMoney*>(tasks().GetTask(1).get());
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetGoal(), 1000);
    EXPECT_EQ(money->GetState(), CTaskBase::STATE_ACTIVE);

    // Values beyond the integers saturate instead of overflowing.
    CXMLScript huge;
    huge.Bind(&level);
    LoadText(huge, Script("<money set='exp:1e12'/><techpoints set='exp:-1e12'/>"));
    huge.Update(0.1f);
    // The two ends behave differently: money stops at the largest integer, while the points, sent
    // far below zero, stop at 0.
    EXPECT_EQ(level.GetMoney(), INT32_MAX);
    EXPECT_EQ(level.GetTechpoints(), 0.0f);
}

// --- The task-command base

TEST_F(ScriptGoalsTest, ABuyTaskIsAnnouncedAfterItsChildrenOrAtOnceWithoutWaiting)
{
    // The item starts out locked, so the change to unlocked can be traced to the command. The slot
    // is the one that SHOP_ADS_NEWSPAPER selects.
    CShopBaseItem& item = level.GetShop()->SetItem(2, std::make_unique<CShopBaseItem>());
    item.locked = true;
    std::vector<std::string> journal;
    LoadText(script, Script("<buy_task item='SHOP_ADS_NEWSPAPER' txt='Buy it'/>"));
    // The test child is added by hand after loading, since it is no script element. It stands for
    // an introduction that lasts past the first frame.
    auto* command = static_cast<KXXMLScript::BuyTaskCmd*>(script.GetChild(0));
    command->AddChild(std::make_unique<ScriptTest::CTickCmd>(command, "talk", 1, journal));

    Frame();
    // The task is made at the start and held while the introduction runs.
    EXPECT_EQ(tasks().GetTaskCount(), 0);
    ASSERT_NE(command->GetTask(), nullptr);
    EXPECT_EQ(command->GetTask()->GetText(), "Buy it");
    // The item is already opened for buying while the introduction runs, before the task is on the
    // list. A player can thus buy it early, and the command already holds its task by then.
    EXPECT_FALSE(item.locked);
    EXPECT_TRUE(item.newMark);
    EXPECT_TRUE(item.enabled);
    EXPECT_TRUE(command->AreChildrenRunning());
    EXPECT_TRUE(Frame());
    // The children end in the second frame and the task is handed over in that same frame, with no
    // idle frame in between. The command itself keeps running because it waits for the task.
    EXPECT_EQ(tasks().GetTaskCount(), 1);
    EXPECT_FALSE(command->AreChildrenRunning());

    // It waits until the task is completed and gone.
    tasks().CompleteTask(0);
    for (int frame = 0; frame < 21; ++frame) {
        EXPECT_TRUE(Frame()) << frame;
    }
    Frame();
    EXPECT_EQ(tasks().GetTaskCount(), 0);
    // The script updates before the task list in each frame, so the command sees that the task has
    // gone one frame after the manager drops it.
    EXPECT_FALSE(Frame());

    // Without waiting the task is announced at the start and the command ends with its children.
    CXMLScript noWait;
    noWait.Bind(&level);
    level.GetShop()->SetItem(3, std::make_unique<CShopBaseItem>());
    LoadText(noWait, Script("<buy_task item='SHOP_ADS_RADIO' wait_for_apply='false'/>"));
    auto* quick = static_cast<KXXMLScript::BuyTaskCmd*>(noWait.GetChild(0));
    quick->AddChild(std::make_unique<ScriptTest::CTickCmd>(quick, "talk", 1, journal));
    // Here the order is turned round: the task is on the list after the first update although the
    // child is still running. The second update ends the command, and the task stays on the list
    // without it.
    EXPECT_TRUE(noWait.Update(0.1f));
    EXPECT_EQ(tasks().GetTaskCount(), 1);
    EXPECT_FALSE(noWait.Update(0.1f));
    EXPECT_EQ(tasks().GetTaskCount(), 1);

    // A bought item gives no task and stays as it is.
    CXMLScript bought;
    bought.Bind(&level);
    // The item is bought yet locked and disabled, the opposite of what a starting task would make
    // it. If the command touched it in any way, one of the two flags would flip.
    CShopBaseItem& done = level.GetShop()->SetItem(4, std::make_unique<CShopBaseItem>());
    done.bought = true;
    done.locked = true;
    done.enabled = false;
    LoadText(bought, Script("<buy_task item='SHOP_ADS_TVSET'/><buy_task item='SHOP_ADS_CALL'/>"));
    EXPECT_FALSE(bought.Update(0.1f));
    EXPECT_TRUE(done.locked);
    EXPECT_FALSE(done.enabled);
}

TEST_F(ScriptGoalsTest, TheTaskCommandRecordKeepsWhetherItsChildrenStillRun)
{
    level.GetShop()->SetItem(2, std::make_unique<CShopBaseItem>());
    const std::string body = "<buy_task id='b' item='SHOP_ADS_NEWSPAPER'><var name='x' set='1'/></buy_task>";
    LoadText(script, Script(body));
    Frame();
    auto* command = static_cast<KXXMLScript::BuyTaskCmd*>(script.GetChild(0));
    // The only child is a var command that ends in the first frame, so the record holds a false
    // flag. A fresh command reports true, so the restored value can't be mistaken for the default.
    EXPECT_FALSE(command->AreChildrenRunning());
    const std::vector<uint8_t> bytes = ScriptTest::Save(*command);

    CXMLScript other;
    other.Bind(&level);
    LoadText(other, Script(body));
    auto* restored = static_cast<KXXMLScript::BuyTaskCmd*>(other.GetChild(0));
    ScriptTest::Restore(*restored, bytes);
    EXPECT_FALSE(restored->AreChildrenRunning());
    EXPECT_EQ(ScriptTest::Save(*restored), bytes);
    // Reset brings the command back to its state before the start, so a surrounding loop can run
    // the introduction again.
    restored->Reset();
    EXPECT_TRUE(restored->AreChildrenRunning());

    // The task chunk's id is checked; a record cut short fails.
    std::vector<uint8_t> wrong = bytes;
    // The record ends with a chunk of a 12-byte header and one byte of data, so its id begins 13
    // bytes from the end, lowest byte first. The assertion below stops the test if the layout
    // changes, before some other byte is altered. Anyone adding data after this chunk has to
    // adjust the 13.
    const size_t chunkAt = bytes.size() - 13;
    ASSERT_EQ(wrong[chunkAt], 0x9B);
    wrong[chunkAt] = 0x9C;
    EXPECT_EQ(Thrown([&] { ScriptTest::Restore(*restored, wrong); }), "");
    // Leaving out the final byte cuts off the chunk's data while its header stays whole, so the
    // failure has to come from reading the data.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
    EXPECT_NE(Thrown([&] { ScriptTest::Restore(*restored, cut); }), "(none)");
}

// --- Letters and single goals

TEST_F(ScriptGoalsTest, ALetterLendsItsTextToTheTasksOfItsDirectChildren)
{
    // Both objects are hidden on purpose: a plain object that already shows has nothing left to
    // build and would give no task.
    AddObject(BAKERY, false);
    AddObject(CHURCH, false);
    LoadText(script, Script("<letter txt='From the mayor'>"
                            "  <build_task object='BAKERY' wait_for_apply='false'/>"
                            "  <build_task object='CHURCH' txt='Own text' wait_for_apply='false'/>"
                            "  <task_on_trigger trigger='NEW_GAME' wait_for_apply='false'/>"
                            "</letter>"
                            "<letter><object_task object='BAKERY' txt='Watch' wait_for_apply='false'/></letter>"));
    // None of the commands waits for its task, so one frame is enough to run through both letters
    // and fill the list in script order.
    Frame();
    ASSERT_EQ(tasks().GetTaskCount(), 4);
    // A command's own txt wins over the letter's, as with the church. The bakery and the trigger
    // task have none and take the letter's. The second letter has no text to lend, so its task
    // keeps its own.
    EXPECT_EQ(tasks().GetTask(0)->GetText(), "From the mayor");
    EXPECT_EQ(tasks().GetTask(1)->GetText(), "Own text");
    EXPECT_EQ(tasks().GetTask(2)->GetText(), "From the mayor");
    EXPECT_EQ(tasks().GetTask(3)->GetText(), "Watch");
}

TEST_F(ScriptGoalsTest, GoalsOnMissingOrFinishedObjectsGiveNoTask)
{
    OstrelTest::CLogCapture log;
    // The bakery is a plain object, done once it shows. The house is a building, and for it the
    // construction state decides. The church is never added to the level.
    AddObject(BAKERY, true);
    ref_ptr<KXObjects::CKXBuilding> house(new KXObjects::CKXBuilding);
    house->Init(&level, nullptr, HOUSE_1);
    level.AddObject(house);
    house->SetVisible(true);
    house->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILT);
    house->SetStageCount(2);
    house->SetBuildVolume(10);
    LoadText(script, Script("<build_task object='BAKERY'/><build_task object='CHURCH'/>"
                            "<object_task object='CHURCH'/><build_task object='HOUSE_1'/>"));
    // Nothing to build and nothing to watch: the script goes on at once.
    EXPECT_FALSE(Frame());
    EXPECT_EQ(tasks().GetTaskCount(), 0);

    // A building with stages still to build gives its task.
    house->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILDING);
    CXMLScript unbuilt;
    unbuilt.Bind(&level);
    LoadText(unbuilt, Script("<build_task object='HOUSE_1' wait_for_apply='false'/>"));
    unbuilt.Update(0.1f);
    ASSERT_EQ(tasks().GetTaskCount(), 1);
    EXPECT_EQ(static_cast<const KXTasks::CKXBuildTask&>(*tasks().GetTask(0)).GetBuilding()->GetId(), HOUSE_1);
    // The two warnings come from the two commands on the missing church. Objects that are already
    // finished are passed over silently, so the house and the bakery add none.
    EXPECT_EQ(log.Count("not found, no task given"), 2);
    EXPECT_TRUE(log.Contains("WARNING: script command 'object_task' (line 1): level object 22 not found, no task given"));
}

TEST_F(ScriptGoalsTest, MarketSellTriggerAndWatcherTasksCarryWhatTheScriptPasses)
{
    AddObject(BAKERY, true);
    LoadText(script, Script("<market_task sell_count='3' wait_for_apply='false'/>"
                            "<sell_task item='FOOD_POTATO' count='4' wait_for_apply='false'/>"
                            "<task_on_trigger trigger='NEW_GAME' task_id='t' wait_for_apply='false'/>"
                            "<object_task object='BAKERY' wait_for_apply='false'/>"));
    Frame();
    ASSERT_EQ(tasks().GetTaskCount(), 4);
    const auto* market = dynamic_cast<const KXTasks::CMarketTask*>(tasks().GetTask(0).get());
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->GetSellGoal(), 3);
    EXPECT_EQ(market->GetSellLeft(), 3);
    // The goal that the script did not give reads -1, so 0 can't be taken for "none". Exactly one
    // of the two market goals is allowed, which the loader enforces.
    EXPECT_EQ(market->GetEarnGoal(), -1);
    const auto* sell = dynamic_cast<const KXTasks::CSellFoodTask*>(tasks().GetTask(1).get());
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->GetFood(), EFoodItem::FOOD_POTATO);
    EXPECT_EQ(sell->GetCount(), 4);
    // The task_id from the script becomes the name by which the task list finds the task, so it
    // need not be looked up by position.
    const auto* trigger = dynamic_cast<const KXTasks::CTaskOnTrigger*>(tasks().FindTaskByName("t").get());
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetEventId(), 2);
    const auto* watcher = dynamic_cast<const KXTasks::CTaskObjectWatcher*>(tasks().GetTask(3).get());
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(watcher->GetObject(), level.GetObjectByID(BAKERY));
}

TEST_F(ScriptGoalsTest, LoadErrorsOfTheTaskCommands)
{
    // The bakery burns and is the research place of the ads call; the church cannot burn.
    AddObject(BAKERY, true)->SetOnFire(0);
    AddObject(CHURCH, true);
    // The shop item points to its research place by object id. The newspaper has no such place on
    // this level, which is why its research is refused below.
    level.GetShop()->SetItem(1, std::make_unique<CShopBaseItem>()).objectId = BAKERY;
    // A task_id without create_task='true' is refused for research, because no task would carry
    // the id. For fire, an object missing from the level and one that can't burn give the same
    // message, so the message alone does not tell them apart.
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {"<market_task sell_count='0'/>", "ScriptError:1 - market_task define Error! only \"sell_count\" or \"earn_money\" "},
        {"<market_task sell_count='3' earn_money='500'/>",
         "ScriptError:1 - market_task define Error! only \"sell_count\" or \"earn_money\" "},
        {"<market_task earn_money='500'/>", "(none)"},
        {"<sell_task item='FOOD_POTATO'/>", "CXMLAttrList : FAILED : Can't find attribute 'count'"},
        {"<sell_task item='FOOD_POTATO' count='many'/>", "CXMLAttr : GetIntValue() : FAILED : Can't parse 'many' as int value"},
        {"<sell_task item='FOOD_NOTHING' count='1'/>", "ScriptError:1 - bad Food Item: 'FOOD_NOTHING'"},
        {"<research item='SHOP_ADS_CALL' task_id='r'/>", "ScriptError:1 - task_ID not needed here! because \"create_task\"=false"},
        {"<research item='SHOP_ADS_CALL' task_id='r' create_task='true'/>", "(none)"},
        // The objects are checked when the script loads, not when the commands start mid-game.
        {"<research item='SHOP_ADS_NEWSPAPER'/>", "ScriptError:1 - Object Error!"},
        {"<fire object='BAKERY' task_id='f' create_task='false'/>",
         "ScriptError:1 - task_ID not needed here! because \"create_task\"=false"},
        {"<fire object='BAKERY' task_id='f' create_task='true'/>", "(none)"},
        {"<fire object='CHURCH'/>", "ScriptError:1 - FireManager has not been found in Object"},
        {"<fire object='HOUSE_1'/>", "ScriptError:1 - FireManager has not been found in Object"},
        {"<build_task object='NO_PLACE'/>", "ScriptError:1 - Bad LEVEL_PLACE item: 'NO_PLACE'"},
        {"<buy_task item='NO_ITEM'/>", "ScriptError:1 - bad SHOP item: 'NO_ITEM'"},
        {"<task_on_trigger trigger='NO_EVENT'/>", "ScriptError:1 - Unknown TRIGGER item: 'NO_EVENT'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadError(c.body), c.error) << c.body;
    }
}

TEST_F(ScriptGoalsTest, ResearchShowsItsPlaceAndWatchesIt)
{
    ref_ptr<IGameObject> place = AddObject(BAKERY, false);
    // The place starts hidden and inactive, so both flags show the work of the command.
    place->SetActive(false);
    level.GetShop()->SetItem(1, std::make_unique<CShopBaseItem>()).objectId = BAKERY;
    LoadText(script, Script("<research item='SHOP_ADS_CALL' create_task='true' txt='Study' wait_for_apply='false'/>"));
    Frame();
    EXPECT_TRUE(place->IsVisible());
    EXPECT_TRUE(place->IsActive());
    ASSERT_EQ(tasks().GetTaskCount(), 1);
    EXPECT_EQ(tasks().GetTask(0)->GetText(), "Study");

}

// A place or an object that goes after the script has loaded ends nothing but its own command.
TEST_F(ScriptGoalsTest, ResearchAndFireOnObjectsGoneSinceTheLoadOnlyWarn)
{
    ref_ptr<IGameObject> bakery = AddObject(BAKERY, true);
    bakery->SetOnFire(0);
    level.GetShop()->SetItem(1, std::make_unique<CShopBaseItem>()).objectId = BAKERY;
    LoadText(script, Script("<research item='SHOP_ADS_CALL' create_task='true' wait_for_apply='false'/>"
                            "<fire object='BAKERY' create_task='true' wait_for_apply='false'/>"));
    // The load checks passed because the bakery was there. The test's own reference keeps it
    // alive, so what is tested is an object the level no longer finds, not a dangling one.
    level.RemoveObject(bakery.get());
    OstrelTest::CLogCapture log;
    EXPECT_EQ(Thrown([&] {
                  for (int frame = 0; frame < 3; ++frame) {
                      Frame();
                  }
              }),
              "(none)");
    // Three frames give a single warning for each command: it ends once its object is missing
    // instead of trying again in every frame.
    EXPECT_EQ(log.Count("WARNING: script command 'research' (line 1): the research place of shop item 1 is gone"), 1);
    EXPECT_EQ(log.Count("WARNING: script command 'fire' (line 1): level object"), 1);
    EXPECT_EQ(tasks().GetTaskCount(), 0);
}

// A building place at stage 1 is left as it is; one at another stage is shown, activated, and has
// its stage view and stage 1 set.
TEST_F(ScriptGoalsTest, ResearchShowsABuildingPlaceOnlyOnceAtStageOne)
{
    // The stage the place starts from, and whether the command is expected to act on it.
    struct SCase {
        int32_t stage;
        bool shown;
    };
    for (const SCase c : {SCase{0, true}, SCase{2, true}, SCase{1, false}}) {
        // Each case has its own level and script, so neither the shop item nor the place from the
        // case before can affect it. It is unloaded at the end of the case, as the fixture does
        // with its own.
        CUnloadingLevel own{nullptr, nullptr};
        own.Load(0);
        own.Load(1);
        ref_ptr<KXObjects::CKXBuilding> place(new KXObjects::CKXBuilding);
        place->Init(&own, nullptr, BAKERY);
        own.AddObject(place);
        place->SetVisible(false);
        place->SetActive(false);
        place->SetStageValue(c.stage);
        own.GetShop()->SetItem(1, std::make_unique<CShopBaseItem>()).objectId = BAKERY;
        CXMLScript& ownScript = *own.GetScript();
        ownScript.Bind(&own);
        LoadText(ownScript, Script("<research item='SHOP_ADS_CALL'/>"));
        ownScript.Update(0.1f);
        EXPECT_EQ(place->IsVisible(), c.shown) << c.stage;
        EXPECT_EQ(place->IsStageViewShown(), c.shown) << c.stage;
        // Stage 0 goes up to 1 and stage 2 goes back to 1, so the command sets the stage instead
        // of raising it. A place already at 1 even stays hidden and inactive.
        EXPECT_EQ(place->GetStageValue(), c.shown ? 1 : c.stage) << c.stage;
        own.Unload();
    }
}

TEST_F(ScriptGoalsTest, FireWaitsForTheDialogGuardAndNamesTheObject)
{
    ref_ptr<IGameObject> bakery = AddObject(BAKERY, true);
    bakery->SetName("Bakery");
    bakery->SetOnFire(0);
    // While no dialog may show, the command stays pending and leaves the fire at 0. Once the level
    // counts as started, a single frame sets the intensity to 0.5, makes the task and ends the
    // script.
    desktop.levelStarted = false;
    LoadText(script, Script("<fire object='BAKERY' value='0.5' create_task='true' wait_for_apply='false'/>"));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(bakery->GetFire()->GetIntensity(), 0.0f);
    desktop.levelStarted = true;
    EXPECT_FALSE(Frame());
    EXPECT_EQ(bakery->GetFire()->GetIntensity(), 0.5f);
    ASSERT_EQ(tasks().GetTaskCount(), 1);
    // Without a locale the text's id stands for it.
    EXPECT_EQ(tasks().GetTask(0)->GetText(), "TASK_FIRE_DOWN");

    // Without a desktop no dialog could show: the fire waits.
    CXMLScript noDesktop;
    // No desktop is set on this script. The command treats that like a closed gate and keeps
    // running instead of starting the fire.
    noDesktop.Bind(&level);
    LoadText(noDesktop, Script("<fire object='BAKERY'/>"));
    EXPECT_TRUE(noDesktop.Update(0.1f));
}

TEST(ScriptFireTextTest, OnlyTheFirstNamePlaceIsFilled)
{
    // The text is searched for its first %s and is not handed to printf. Other percent signs pass
    // through unchanged, so a translated text with a stray %n or %d can't make the program read
    // arguments that are not there.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Put out the fire at %s!", "Put out the fire at Bakery!"},
        {"%s and %s", "Bakery and %s"},
        {"100% %n %d of %s", "100% %n %d of Bakery"},
        {"No name", "No name"},
        {"%", "%"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KXXMLScript::FormatWithName(c.text, "Bakery"), c.expected) << c.text;
    }
}

// --- Food tasks

TEST_F(ScriptGoalsTest, FoodCountsFixedAndDrawnAsOneTable)
{
    // A pair is a range with its upper end left out, in either order: "3,1" draws 1 or 2, and "1,
    // 4" draws 1 to 3 with the blank allowed. Equal ends give that one number, and a plain 0 comes
    // out as -1.
    const struct {
        const char* count;
        std::set<int32_t> seen;
    } cases[] = {
        {"3,1", {1, 2}}, {"2,2", {2}}, {"4", {4}}, {"0", {-1}}, {"1, 4", {1, 2, 3}},
    };
    // The fixed seed makes the draws the same in every run, so a value missing from the set can't
    // be a matter of chance.
    Ostrel::GetRandomGenerator().Seed(1234);
    for (const auto& c : cases) {
        CXMLScript food;
        LoadText(food, Script(std::string("<collect><food item='FOOD_POTATO' count='") + c.count + "'/></collect>"));
        const auto& sub = static_cast<const KXXMLScript::CollectFoodSubCmd&>(
            *static_cast<KXXMLScript::CCommandBlock*>(food.GetChild(0))->GetChild(0));
        std::set<int32_t> seen;
        // GetCount draws anew at every call for a range. Code that needs one number for both a
        // text and a goal has to call it once and keep the result.
        for (int draw = 0; draw < 200; ++draw) {
            seen.insert(sub.GetCount());
        }
        EXPECT_EQ(seen, c.seen) << c.count;
    }
    // A negative end is refused on either side, and so is a pair with its second number missing.
    // The message names the food and not the faulty text.
    for (const char* bad : {"", "a", "3,", "-2,5", "2,-1"}) {
        EXPECT_EQ(LoadError(std::string("<cook><food item='FOOD_POTATO' count='") + bad + "'/></cook>"),
                  "ScriptError:1 - FOOD_POTATO count - Error")
            << bad;
    }
    EXPECT_EQ(LoadError("<pick><food item='FOOD_POTATO'/></pick>"), "ScriptError:1 - FOOD_POTATO count - Error");
    EXPECT_EQ(LoadError("<contract><food item='FOOD_POTATO' count='1'/>\n<var name='v'/></contract>"),
              "ScriptError:2 - XMLScript: Contract SubTask Add Error.");
    EXPECT_EQ(LoadError("<collect><food item='NO_FOOD' count='1'/></collect>"), "ScriptError:1 - bad Food Item: 'NO_FOOD'");
}

TEST_F(ScriptGoalsTest, FoodBlocksMakeTheirTasksWithTextsAndPricedRewards)
{
    CFoodTables& tables = GetFoodTables();
    // The food tables are shared by the whole program, so they are copied here and put back at the
    // end. Every record is then cleared, and only the two prices set below can enter the reward.
    const std::vector<CFoodItemInfo> savedFoods = tables.foodItems;
    tables.foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
    tables.foodItems[EFoodItem::FOOD_APPLE].price = 4;
    tables.foodItems[EFoodItem::FOOD_POTATO].price = 5;
    LoadText(script, Script("<letter txt='Harvest'><collect txt='Potatoes'><food item='FOOD_POTATO' count='2'/></collect></letter>"
                            "<cook><food item='FOOD_POTATO' count='1'/></cook>"
                            "<contract txt='Deal' bonus='7' bonus_f='1.5' penalty='9' time='1:30' wait_for_apply='true'>"
                            "<food item='FOOD_APPLE' count='2'/><food item='FOOD_POTATO' count='3'/></contract>"
                            "<pick bonus='3' time='10'><food item='FOOD_APPLE' count='1'/></pick>"));
    EXPECT_TRUE(Frame());
    ASSERT_EQ(tasks().GetTaskCount(), 4);
    const auto* collect = dynamic_cast<const KXTasks::TaskCollectFood*>(tasks().GetTask(0).get());
    ASSERT_NE(collect, nullptr);
    // With a letter around it, the food block takes the letter's text as its title, and its own
    // txt becomes the description. This differs from the build task, where its own text replaces
    // the letter's.
    EXPECT_EQ(collect->GetText(), "Harvest");
    EXPECT_EQ(collect->GetDescription(), "Potatoes");
    ASSERT_EQ(collect->GetItems().size(), 1u);
    EXPECT_EQ(collect->GetItems()[0]->GetFood(), EFoodItem::FOOD_POTATO);
    EXPECT_EQ(collect->GetItems()[0]->GetCount(), 2);
    EXPECT_EQ(collect->GetItems()[0]->GetProgress(), 0);
    EXPECT_NE(dynamic_cast<const KXTasks::TaskCookFood*>(tasks().GetTask(1).get()), nullptr);
    const auto* contract = dynamic_cast<const KXTasks::FoodContractTask*>(tasks().GetTask(2).get());
    ASSERT_NE(contract, nullptr);
    // 2 x 4 + 3 x 5 = 23 worth: 5 x ceil(0.2 x 1.5 x 23) = 35.
    EXPECT_EQ(contract->GetBonus(), 35);
    EXPECT_EQ(contract->GetPenalty(), 9);
    EXPECT_EQ(contract->GetText(), "Deal");
    // Outside a letter the contract's txt fills both the title and the description.
    EXPECT_EQ(contract->GetDescription(), "Deal");
    // '1:30' is one minute and thirty seconds, while the plain '10' of the pick task is read as
    // seconds.
    EXPECT_EQ(contract->GetTime(), 90.0f);
    EXPECT_EQ(contract->GetLetterTime(), 60.0f);
    EXPECT_TRUE(contract->IsTimed());
    const auto* pick = dynamic_cast<const KXTasks::CPickFoodTask*>(tasks().GetTask(3).get());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetBonus(), 3);
    EXPECT_EQ(pick->GetTime(), 10.0f);

    // The contract never waits; the others wait for their tasks.
    const auto* root = &script;
    EXPECT_TRUE(root->GetChild(1)->IsStarted() && !root->GetChild(1)->IsFinished());
    // The contract is finished although it was given wait_for_apply='true', so the attribute has
    // no hold on this kind of block. The cook and pick blocks have no such attribute and wait by
    // default, which keeps the script running.
    EXPECT_TRUE(root->GetChild(2)->IsFinished());
    EXPECT_FALSE(root->GetChild(3)->IsFinished());
    tables.foodItems = savedFoods;
}

} // namespace
