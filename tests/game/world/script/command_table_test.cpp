// Every name of the command table read once with attributes it takes and once with one it refuses,
// through the script reader without a level (as the data tools read scripts).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/foundation/Exception.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/XMLScript.h"
#include "game/world/level/LevelObjectID.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

// One row of the table. The rows are filled by position, so a new field belongs at the end with a
// default, as `onLevel` has; anywhere else it would shift the values of the existing rows.
struct SCommandCase {
    // Used for the failure trace and the coverage check only; nothing compares it with the
    // elements in the bodies. A row must therefore really use the command it names, even where
    // that command is a child of another, as `food` is inside `collect`.
    const char* name;
    // The body of "script" that loads.
    const char* valid;
    // The body with one attribute the command refuses, and the message (none for a command that
    // refuses no value).
    const char* invalid;
    // Without the "ScriptError" prefix, which Expected adds. Null beside a non-null `invalid`
    // accepts any error text, as for `invaders` and `mole`. An empty string is not the same as
    // null: `hint_twist` must fail with exactly the prefix and nothing after it.
    const char* message;
    // Read on a level holding the houses (the command looks its object up).
    bool onLevel = false;
};

// Bodies are pasted as plain text between the "script" tags, so a row may close that element and
// open it again: `sub` does so to put its "sub_script" beside the script, not inside it. Commands
// that need a parent carry it in the valid body and often lose it in the bad one: `break_cmd`
// loads inside a block and alone gives "Nothing to Break". The bad body should have just one thing
// wrong, since the whole message is compared.
constexpr SCommandCase kCases[] = {
    // A new villager reads the whole numbers it is given and ignores every other value.
    {"add_unit", "<add_unit age='5' SKILL_BUILDER='3x'/>", nullptr, nullptr},
    {"block", "<block offset='1'/>", "<block only_once_id='x'/>", "only_once_id - can't read INTEGER value"},
    {"break_cmd", "<block><break_cmd/></block>", "<break_cmd/>", "Nothing to Break"},
    {"build_task", "<build_task object='HOUSE_2'/>", "<build_task object='NOWHERE'/>", "Bad LEVEL_PLACE item: 'NOWHERE'"},
    {"building", "<building object='HOUSE_1' progress='1'/>", "<building object='NOWHERE' progress='1'/>",
     "Bad LEVEL_PLACE item: 'NOWHERE'"},
    {"buy_task", "<buy_task item='SHOP_HOUSE_2'/>", "<buy_task item='NOTHING'/>", "bad SHOP item: 'NOTHING'"},
    {"clean_trash", "<clean_trash count='2'/>", "<clean_trash create_task='0' task_id='T1'/>",
     "task_ID not needed here! because \"create_task\"=false"},
    {"cook", "<cook><food item='FOOD_POTATO' count='1'/></cook>", "<cook><food item='NO_FOOD' count='1'/></cook>",
     "bad Food Item: 'NO_FOOD'"},
    {"collect", "<collect><food item='FOOD_POTATO' count='1'/></collect>",
     "<collect><food item='FOOD_POTATO'/></collect>", "FOOD_POTATO count - Error"},
    {"control_lock", "<control_lock><mark set='M'/></control_lock>", "<control_lock only_once_id='-1'/>",
     "only_once_id - can't read INTEGER value"},
    {"contract", "<contract><food item='FOOD_POTATO' count='1'/></contract>",
     "<contract><food item='FOOD_POTATO' count='1'/><var name='v'/></contract>",
     "XMLScript: Contract SubTask Add Error."},
    {"customer_task", "<customer_task><default/></customer_task>", "<customer_task><bonus/></customer_task>",
     "ticket: ERROR: Child is not recognized!"},
    {"customer_decor", "<customer_decor><yes/><no/></customer_decor>", "<customer_decor><maybe/></customer_decor>",
     "ticket: ERROR: Child is not recognized!"},
    {"crops", "<crops object='HOUSE_1' set='2'/>", "<crops object='HOUSE_1' set='1' add='1'/>",
     "Simulatancy use of 'set' and 'add' params are not allowed !!"},
    {"define", "<define var='G_MONEY' set='1'/>", "<define var='NO_DEFINE' set='1'/>",
     "Define name 'NO_DEFINE' not exists! XmlLine:1"},
    {"delay", "<delay time='2'><mark set='M'/></delay>", "<delay id='D'/><delay id='D'/>", "Delay ID already exists"},
    {"do_repeat", nullptr, "<do_repeat/>", "Command:do_repeat - Not Supported"},
    {"event", "<event on_trigger='NEW_LABEL_ON_FOOD_STORAGE_BTN'/>", "<event/>", "<event> Block Error!"},
    {"food", "<collect><food item='FOOD_APPLE' count='2'/></collect>",
     "<collect><food count='1'/></collect>", "bad Food Item: ''"},
    {"fire", "<fire object='HOUSE_1' value='1'/>", "<fire object='NOWHERE'/>", "Bad LEVEL_PLACE item: 'NOWHERE'"},
    {"force_buy", "<force_buy item='SHOP_HOUSE_2'/>", "<force_buy item='NOTHING'/>", "bad SHOP item: 'NOTHING'"},
    {"find_task", "<find_task item='FOOD_POTATO'/>", "<find_task item='NO_FOOD'/>", "bad Food Item: 'NO_FOOD'"},
    {"hint", "<hint txt='Look' until_trigger='NEW_LABEL_ON_FOOD_STORAGE_BTN' show_force='true'/>",
     "<hint until_trigger='NO_EVENT'/>", "EnumName: NO_EVENT. Not Found!!!"},
    {"hint_twist", "<hint_twist object='HOUSE_1' state='true' timeout='1:00'/>", "<hint_twist object='HOUSE_1'/>",
     ""},
    {"if_def", "<if_def name='G_MONEY' sign='GE' value='0'/>", "<if_def name='G_MONEY' sign='ABOUT' value='0'/>",
     "Bad Math Sign!"},
    {"if_food", "<if_food item='FOOD_APPLE'/>", "<if_food/>", "if_food: item - Not Set"},
    {"if_mark", "<if_mark set='M' not_set='N'/>", "<if_mark/>", "if_mark: item - Not Set"},
    {"if_shop", "<if_shop buyed='SHOP_HOUSE_2'/>", "<if_shop/>", "if_shop: buyed / not_buyed - Not Set"},
    {"if_var", "<var name='v'/><if_var name='v' sign='EQ' value='0'/>", "<if_var sign='EQ' value='0'/>",
     "if_var: name - Not Defined"},
    {"if_progress", "<if_progress object='HOUSE_1' sign='GE' value='0.5'/>",
     "<if_progress object='HOUSE_1' sign='GE' value='2'/>", "if - Value must be 0.0 ... 1.0", true},
    {"if_food_storage", "<if_food_storage food='FOOD_APPLE' sign='GE' value='1'/>",
     "<if_food_storage food='FOOD_APPLE' sign='GE'/>", "if: value - Not Defined"},
    {"if_trigger", "<if_trigger set='NEW_LABEL_ON_FOOD_STORAGE_BTN'/>", "<if_trigger not_set='NO_EVENT'/>",
     "Bad Trigger Name"},
    {"invaders", "<invaders/>", "<invaders count='many'/>", nullptr},
    {"interier", "<interier object='ARKA_OLD_LEFT' visible='false'/>", "<interier object='ARKA_OLD_LEFT'/>",
     "shop_item 'visible' attribute not set!"},
    {"learn_task", nullptr, "<learn_task/>", "Command:learn_task - Not Supported"},
    {"letter", "<letter txt='Dear'><mark set='M'/></letter>", "<letter only_once_id='1e3'/>",
     "only_once_id - can't read INTEGER value"},
    {"market_task", "<market_task sell_count='3'/>", "<market_task sell_count='3' earn_money='5'/>",
     "market_task define Error! only \"sell_count\" or \"earn_money\" "},
    {"mark", "<mark set='M'/>", "<mark set='M' only_once_id='a'/>", "only_once_id - can't read INTEGER value"},
    {"menu_block", "<menu_block><mark set='M'/></menu_block>", "<menu_block only_once_id='z'/>",
     "only_once_id - can't read INTEGER value"},
    {"menu_state", "<menu_state set='SHOW_MARKET_DLG' wait_until='SHOW_MARKET_DLG'/>", "<menu_state reset='NO_STATE'/>",
     "EnumName: NO_STATE. Not Found!!!"},
    {"money", "<money add='5'/>", "<money set='5' add='1'/>", "Simulatancy use of 'set' and 'add' params are not allowed !!"},
    {"mole", "<mole/>", "<mole count='many'/>", nullptr},
    {"object_task", "<object_task object='HOUSE_1'/>", "<object_task object='NOWHERE'/>",
     "Bad LEVEL_PLACE item: 'NOWHERE'"},
    {"object", "<object object='HOUSE_1' visible='true'/>", "<object object='NOWHERE'/>", "Bad LEVEL_PLACE item: 'NOWHERE'"},
    {"reset", "<block only_once_id='4'><reset only_once_id='4'/></block>", "<reset only_once_id='9'/>",
     "only_once_id not found in his parents!"},
    {"pause", "<pause time='1'/>", "<pause only_once_id='q'/>", "only_once_id - can't read INTEGER value"},
    {"pick", "<pick><food item='FOOD_APPLE' count='1'/></pick>", "<pick><food item='FOOD_POTATO'/></pick>",
     "FOOD_POTATO count - Error"},
    {"play", "<play sample='NONE'/>", "<play sample='NO_SOUND'/>", "EnumName: NO_SOUND. Not Found!!!"},
    {"food_price", "<food_price food='FOOD_APPLE' food_price='5' demand='1'/>", "<food_price food='NO_FOOD'/>",
     "bad Food Item: 'NO_FOOD'"},
    {"product", "<product item='RC_APPLE_CAKE' show_menu='false'/>", "<product item='NO_FOOD'/>",
     "bad Food Item: 'NO_FOOD'"},
    {"random", "<random><variant var='1'/></random>", "<random><variant/></random>",
     "CXMLAttrList : FAILED : Can't find attribute 'var'"},
    {"rem", "<rem><anything at='all'/></rem>", "<rem only_once_id='r'/>", "only_once_id - can't read INTEGER value"},
    {"repeat", "<repeat count='2'><mark set='M'/></repeat>", "<repeat only_once_id='p'/>",
     "only_once_id - can't read INTEGER value"},
    {"repeat_while", nullptr, "<repeat_while/>", "Command:repeat_while - Not Supported"},
    {"research", "<research item='SHOP_HOUSE_2'/>", "<research only_once_id='s'/>", "only_once_id - can't read INTEGER value"},
    {"scenario", "<scenario time='1'><mark set='M'/></scenario>", "<scenario only_once_id='t'/>",
     "only_once_id - can't read INTEGER value"},
    {"script", nullptr, "<block><script/></block>", "Command:script - Not Supported"},
    {"scroll_map", "<scroll_map place='HOUSE_1'/>", "<scroll_map place='NOWHERE'/>", "Bad LEVEL_PLACE item: 'NOWHERE'"},
    {"sell_task", "<sell_task item='FOOD_APPLE' count='1'/>", "<sell_task item='FOOD_APPLE' count='many'/>",
     "CXMLAttr : GetIntValue() : FAILED : Can't parse 'many' as int value"},
    {"shop_item", "<shop_item item='SHOP_HOUSE_2' visible='true' show_menu='true' price='10' techpoints='2'/>",
     "<shop_item item='NOTHING'/>", "bad SHOP item: 'NOTHING'"},
    {"sub", "<block><sub label='L'/></block></script><sub_script label='L'><mark set='M'/></sub_script><script>",
     "<block><sub/></block>",
     "sub_block - label: NOT DEFINED"},
    {"food_storage", "<food_storage food='FOOD_APPLE' add='3'/>", "<food_storage food='FOOD_APPLE' set='1' add='2'/>",
     "Simulatancy use of 'set' and 'add' params are not allowed !!"},
    {"survey_log", "<survey_log txt='DEMO %G_MONEY%'/>", "<survey_log only_once_id='u'/>",
     "only_once_id - can't read INTEGER value"},
    {"talk", "<talk person='PERS_MIRA' txt='Hello %money%' money='exp:E_MONEY' show_force='true'/>",
     "<talk person='NOBODY'/>", "EnumName: NOBODY. Not Found!!!"},
    {"task_on_trigger", "<task_on_trigger trigger='NEW_LABEL_ON_FOOD_STORAGE_BTN'/>",
     "<task_on_trigger trigger='NO_EVENT'/>", "Unknown TRIGGER item: 'NO_EVENT'"},
    {"techpoints", "<techpoints add='5'/>", "<techpoints set='1' mul='2'/>",
     "Simulatancy use of 'set' and 'add' params are not allowed !!"},
    {"ticket", "<ticket txt='Hi'><default/><YES/><no/></ticket>", "<ticket><default/><extra/></ticket>",
     "ticket: ERROR: Child is not recognized!"},
    {"together", "<together><mark set='M'/></together>", "<together only_once_id='v'/>",
     "only_once_id - can't read INTEGER value"},
    {"trigger", "<trigger set='NEW_LABEL_ON_FOOD_STORAGE_BTN'/>", "<trigger set='NO_EVENT'/>",
     "EnumName: NO_EVENT. Not Found!!!"},
    {"unit_param", "<unit_param all_units='true' type='HUNGRY' add='1'/>", "<unit_param/>",
     "UnitParamCmd: Can't find <unit_select/> command"},
    {"unit_select", "<unit_select/>", "<unit_select only_once_id='w'/>", "only_once_id - can't read INTEGER value"},
    {"unit_move", "<unit_select><unit_move place='HOUSE_1'/></unit_select>", "<unit_move place='HOUSE_1'/>",
     "Select Unit Not Found"},
    {"unit_wait", "<unit_select><unit_wait time='1'/></unit_select>", "<unit_wait time='1'/>", "Select Unit Not Found"},
    {"unit_carry", "<unit_select><unit_carry set='CARRY_APPLE'/></unit_select>", "<unit_carry/>", "Select Unit Not Found"},
    {"var", "<var name='v' set='1'/>", "<var name='v' set='1' add='1'/>",
     "Simulatancy use of 'set' and 'add' params are not allowed !!"},
    {"variant", "<variant_random><variant var='1'/></variant_random>", "<variant_random><variant var='x'/></variant_random>",
     "CXMLAttr : GetIntValue() : FAILED : Can't parse 'x' as int value"},
    {"variant_random", "<variant_random><variant var='2'/></variant_random>", "<variant_random/>",
     "XMLScript: Variant Random has No Childs"},
    {"wait", "<wait time='1:00'/>", "<wait buy='NOTHING'/>", "bad SHOP item: 'NOTHING'"},
    {"wait_task", "<wait_task time='5'/>", "<wait_task only_once_id='w'/>", "only_once_id - can't read INTEGER value"},
    {"talk_block", "<talk_block in_out='0.5, 1'><mark set='M'/></talk_block>", "<talk_block only_once_id='w'/>",
     "only_once_id - can't read INTEGER value"},
    {"none", nullptr, "<none/>", "Command:none - Not Supported"},
};

// Loads one body and turns the outcome into text: the exception's message if the reader throws, an
// empty string if the load succeeds. The script is only read, never started or updated, so a row
// proves nothing about how a command runs. `level` may be null, which leaves the script without a
// level.
std::string LoadError(const std::string& body, CKXLevel* level)
{
    // Only the engine's own exception type counts as a refusal. Anything else passes through to
    // the test framework and is not taken for a message.
    try {
        // A new script for each body, so that variables, delay ids and labels read from one row
        // cannot satisfy or upset the next. It lives inside the try, so it is destroyed, half read
        // or not, before the handler runs.
        KXXMLScript::CXMLScript script;
        // Comes before the load because commands look up their objects while they are being read;
        // binding afterwards would be too late for `if_progress`.
        script.Bind(level);
        ScriptTest::LoadText(script, ScriptTest::Script(body));
    } catch (const Ostrel::CException& error) {
        // Copied into the returned string here, while the exception still exists.
        return error.GetMessage().c_str();
    }
    // Cannot be confused with a refusal that has no words of its own, since such a row still
    // expects the prefix.
    return "";
}

// The readers' own messages come without the script's prefix.
std::string Expected(const char* message)
{
    // `message` must not be null, as a string cannot be built from a null pointer; the test deals
    // with rows that have no message before it calls this.
    const std::string text(message);
    // "bad SHOP item: 'NOTHING'" becomes "ScriptError:1 - bad SHOP item: 'NOTHING'", while
    // "EnumName: NO_SOUND. Not Found!!!" stays as it is. The "CXMLAttr" test also matches messages
    // that begin with "CXMLAttrList", such as the one for a `variant` without its 'var'.
    return text.starts_with("EnumName") || text.starts_with("CXMLAttr") ? text : "ScriptError:1 - " + text;
}

// Runs the rows first, collecting their names, and then holds the game's command list against that
// collection. A command added to the game thus fails here until it gets a row.
TEST(CommandTableTest, EveryNameReadsItsAttributesAndRefusesABadOne)
{
    // Declared before the level, which holds a log capture of its own, so that the two captures
    // end in the reverse order of their start.
    const OstrelTest::CLogCapture log;
    // Built once and shared by the rows that set `onLevel`, so whatever loading one of them
    // changes on the level is still there for the next.
    FlowTest::CScriptLevel world;
    // `if_progress` names HOUSE_1 in both bodies, and its bad one must fail on the value 2, not on
    // a missing house. A row that names another place on the level needs its building added here
    // as well.
    world.AddBuilding(HOUSE_1);
    world.AddBuilding(HOUSE_2);
    std::set<std::string> covered;
    for (const SCommandCase& c : kCases) {
        // Adds the row's name to any failure until the end of this pass. The checks are EXPECT, so
        // one bad row does not keep the later ones from running.
        SCOPED_TRACE(c.name);
        // Done before either body is looked at, so a row with only one of them still counts as
        // covered.
        covered.insert(c.name);
        // Null for names that are listed but cannot be loaded at all, such as `do_repeat` and
        // `none`; their rows check only the "Not Supported" refusal.
        if (c.valid != nullptr) {
            EXPECT_EQ(LoadError(c.valid, c.onLevel ? &world.Level() : nullptr), "") << c.valid;
        }
        // `add_unit` ends here: it ignores values it cannot read, so there is no refusal to check.
        if (c.invalid == nullptr) {
            continue;
        }
        // Read on the same level, or lack of one, as the valid body, so that the two differ only
        // in their text. For `money` the valid body gives "" and this one the prefixed message
        // about 'set' and 'add'.
        const std::string error = LoadError(c.invalid, c.onLevel ? &world.Level() : nullptr);
        if (c.message == nullptr) {
            EXPECT_NE(error, "") << c.invalid;
        } else {
            EXPECT_EQ(error, Expected(c.message)) << c.invalid;
        }
    }
    // Checks one direction only: each listed command needs a row, while a row whose name is not in
    // the list goes unnoticed here.
    for (const Ostrel::SEnumName& entry : KXXMLScript::GetCommandNames()) {
        // The set holds strings, so names are compared by their text and not by pointer. As an
        // EXPECT, it reports all the missing names in a single run.
        EXPECT_TRUE(covered.contains(entry.name)) << entry.name << " has no case";
    }
}

} // namespace
