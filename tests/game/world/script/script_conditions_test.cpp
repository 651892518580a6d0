// The script's conditions: each test made once per start on the level's state, and a variable
// compared by the kind of value it holds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using FlowTest::HasMark;
using KXObjects::CUserData;
using OstrelTest::Thrown;

// Each test wraps a condition around a child that sets the mark "ran", updates the script once on
// the fixture's level and reads the mark back to see whether the test held. Variables kept in
// m_variables go into every script that Runs loads, before its update, so the condition finds them
// when it is tested. Level state such as storage, shop and event flags is set once and then read
// by a whole table of conditions. The tests about timing load their own scripts, because they need
// more than one update.
class ScriptConditionTest : public ::testing::Test {
protected:
    // True when the condition ran its child (which sets the mark "ran").
    bool Runs(const std::string& condition)
    {
        // The condition must end in "/>", since exactly two characters are cut to reopen it around
        // the child: <if_mark set='a,b'/> becomes <if_mark set='a,b'><mark set='ran'/></if_mark>.
        const std::string open = condition.substr(0, condition.size() - 2);
        // The name is what lies between '<' and the first space, so a condition needs at least one
        // attribute. Without a space the closing tag would take in the rest of the text.
        const std::string name = condition.substr(1, condition.find(' ') - 1);
        const auto script = m_world.Load(open + "><mark set='ran'/></" + name + ">");
        // The variables must be in place before the update, as the condition is tested when it
        // starts and not again.
        for (const auto& [variable, value] : m_variables) {
            script->SetVariable(variable, value);
        }
        script->Update(0.1f);
        return HasMark(*script, "ran");
    }

    FlowTest::CScriptLevel m_world;
    // Entries stay until they are overwritten, so a test that sets one here gives it to each later
    // call of Runs.
    std::map<std::string, Ostrel::ref_ptr<CUserData>> m_variables;
};

// Each row stores one value as "v" and compares it with a number written as text: true equals 1,
// and false passes as 0.
TEST_F(ScriptConditionTest, AVariableIsComparedByTheKindOfValueItHolds)
{
    struct SCase {
        Ostrel::ref_ptr<CUserData> value;
        const char* test;
        bool runs;
    };
    const auto Float = [](float value) { return Ostrel::ref_ptr<CUserData>(new CUserData(value)); };
    const SCase cases[] = {
        // What the variable command stores: a float of 3 equals 3.
        {Float(3.0f), "value='3' sign='EQ'", true},
        {Float(2.5f), "value='2' sign='GT'", true},
        {Float(2.5f), "value='3' sign='LT'", true},
        {Float(-0.0f), "value='0' sign='EQ'", true},
        {Float(-1.0f), "value='0' sign='LT'", true},
        {Ostrel::ref_ptr<CUserData>(new CUserData(true)), "value='1' sign='EQ'", true},
        {Ostrel::ref_ptr<CUserData>(new CUserData(false)), "value='0' sign='GE'", true},
        {Ostrel::ref_ptr<CUserData>(new CUserData(int32_t{-7})), "value='-7' sign='LE'", true},
        {Ostrel::ref_ptr<CUserData>(new CUserData(int32_t{-7})), "value='0' sign='GT'", false},
    };
    for (const SCase& c : cases) {
        // The same name is used for every row, so the new value replaces the last one.
        m_variables["v"] = c.value;
        EXPECT_EQ(Runs(std::string("<if_var name='v' ") + c.test + "/>"), c.runs) << c.test;
    }
    // Declared by a "var" before it: set from a number, read as that number.
    const auto script = m_world.Load("<var name='n' set='3'/><if_var name='n' value='3' sign='EQ'><mark set='ran'/></if_var>");
    // One update is enough: the "var" ahead of the condition has already stored its value when the
    // condition is tested.
    script->Update(0.1f);
    EXPECT_TRUE(HasMark(*script, "ran"));

    // The leading newline puts the element on the second line, which is the 2 in the message.
    // Loading succeeds, because the variable is looked up only in the update.
    const auto missing = m_world.Load("\n<if_var name='nobody' value='1' sign='EQ'/>");
    EXPECT_EQ(Thrown([&] { missing->Update(0.1f); }), "ScriptError:2 - Variable Name: nobody - Not Found");
}

TEST_F(ScriptConditionTest, TheLevelStateTestsHoldOrFail)
{
    CKXLevel& level = m_world.Level();
    const auto house = m_world.AddBuilding(HOUSE_1);
    // A half has an exact float value, so the GE row with 0.5 tests the border itself.
    house->SetProgress(0.5f);
    level.GetFoodStorage().SetSizes(1000, 68, 1000);
    level.GetFoodStorage().Add(EFoodItem::FOOD_POTATO, 2);
    // The two amounts add up to 5, so EQ 5 holds and GT 5 fails.
    level.GetFoodStorage().Add(EFoodItem::FOOD_POTATO, 3);
    level.SetFoodEnabled(EFoodItem::FOOD_POTATO, true);
    // This is the only event flag the test raises, and the if_trigger rows depend on it.
    level.SetEventFlag(67, 1);
    CKXShop& shop = *level.GetShop();
    // The if_shop rows need a bought item, an offered but unbought one, and one that is not put in
    // the shop here.
    shop.SetItem(35, std::make_unique<CShopBaseItem>()).bought = true;
    shop.SetItem(33, std::make_unique<CShopBaseItem>());
    // A mark counts as set when the variable exists, whatever it holds: false and 0 still satisfy
    // set='a,b'.
    m_variables["a"] = Ostrel::ref_ptr<CUserData>(new CUserData(false));
    m_variables["b"] = Ostrel::ref_ptr<CUserData>(new CUserData(int32_t{0}));
    CDef::Get(KXDef::G_MONEY).intValue = 500;
    // With 7.5 against 7.25 the GT row holds only if fractions are compared; cut to whole numbers,
    // both would be 7.
    CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 7.5f;

    struct SCase {
        const char* condition;
        bool runs;
    };
    const SCase cases[] = {
        {"<if_def name='G_MONEY' value='500' sign='EQ'/>", true},
        {"<if_def name='G_MONEY' value='501' sign='GE'/>", false},
        {"<if_def name='CHILD_CAN_WORK' value='7.25' sign='GT'/>", true},
        {"<if_def name='CUSTOMERS_SHOPPING_TIME' value='1:00' sign='NEQ'/>", false},
        {"<if_food_storage food='FOOD_POTATO' value='5' sign='EQ'/>", true},
        {"<if_food_storage food='FOOD_POTATO' value='5' sign='GT'/>", false},
        {"<if_progress object='HOUSE_1' value='0.5' sign='GE'/>", true},
        {"<if_progress object='HOUSE_1' value='0.75' sign='GE'/>", false},
        {"<if_food item='FOOD_POTATO'/>", true},
        {"<if_food item='FOOD_POTATO' not_item='FOOD_POTATO'/>", false},
        {"<if_food not_item='FOOD_APPLE'/>", true},
        {"<if_shop buyed='SHOP_HOUSE_2'/>", true},
        // An item the shop does not offer counts as bought but is never "not bought".
        {"<if_shop buyed='SHOP_HOUSE_1, SHOP_CHICKEN'/>", false},
        {"<if_shop buyed='SHOP_CHICKEN' not_buyed='SHOP_HOUSE_1'/>", true},
        {"<if_shop not_buyed='SHOP_BEE_HOUSE_1'/>", false},
        {"<if_mark set='a,b'/>", true},
        {"<if_mark set='a' not_set='b'/>", false},
        {"<if_mark not_set='c'/>", true},
        {"<if_trigger set='ON_ADS_TVSET'/>", true},
        {"<if_trigger set='ON_ADS_TVSET' not_set='_10_BERRYS_SELLED'/>", true},
        {"<if_trigger not_set='ON_ADS_TVSET'/>", false},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Runs(c.condition), c.runs) << c.condition;
    }
}

TEST_F(ScriptConditionTest, TheTestIsMadeOncePerStartAndAgainAfterTheLoopResetsIt)
{
    const auto script = m_world.Load("<if_mark set='go'><wait time='2'/><var name='n' add='1'/></if_mark>"
                                     "<repeat count='2'><if_mark set='go'><var name='m' add='1'/></if_mark>"
                                     "<wait time='1'/></repeat>");
    // The mark "go" is not set yet, so the single condition and the loop's first pass both test
    // false here.
    script->Update(1.0f);
    script->SetVariable("go", Ostrel::ref_ptr<CUserData>(new CUserData(true)));
    FlowTest::Step(*script, 4);
    // The first condition ended at once; the loop's second pass tested again.
    EXPECT_EQ(FlowTest::FloatOf(*script, "n"), 0.0f);
    // Of the two passes only the second found the mark, hence 1 and not 2.
    EXPECT_EQ(FlowTest::FloatOf(*script, "m"), 1.0f);

    // Once true, the children run on whatever the state does next.
    const auto held = m_world.Load("<if_mark set='go'><wait time='2'/><var name='n' add='1'/></if_mark>");
    held->SetVariable("go", Ostrel::ref_ptr<CUserData>(new CUserData(true)));
    held->Update(1.0f);
    // One of the two seconds of waiting has passed, so the mark goes away while the children are
    // still running.
    held->SetVariable("go", nullptr);
    FlowTest::Step(*held, 2);
    EXPECT_EQ(FlowTest::FloatOf(*held, "n"), 1.0f);
}

TEST_F(ScriptConditionTest, TheMapBuildingsAreBuildings)
{
    // Objects are created by class name below, so the types have to be registered first.
    WorldTest::RegisterWorldTypes();
    for (const char* name : {"KXObjects::CKXHouse", "KXObjects::CKXFoodStorage", "KXObjects::CMarket"}) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> object = CreateObjectByClassName(name);
        EXPECT_NE(dynamic_cast<KXObjects::CKXBuilding*>(object.get()), nullptr) << name;
    }
    EXPECT_EQ(dynamic_cast<KXObjects::CKXBuilding*>(CreateObjectByClassName("KXObjects::CKXGradka").get()), nullptr);
}

} // namespace
