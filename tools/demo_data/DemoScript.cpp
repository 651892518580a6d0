#include "tools/demo_data/DemoScript.h"

#include "engine/foundation/Exception.h"
#include "game/world/script/XMLScript.h"

namespace DemoData {

std::string MakeLevelScript()
{
    // One block, run from the start of a new game. The commands the game cannot run yet wait at
    // their places inside "rem" elements, one per command, and leave them as they become real.
    // The first update also sets the two money variables: the money rounded to a step of 50, and
    // whether the money define the level publishes agrees with the money the script sees.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<level>\n"
           "  <script>\n"
           "    <block id=\"DEMO_INTRO\">\n"
           "      <var name=\"demo_money\" set=\"exp:round(E_MONEY, 50)\"/>\n"
           "      <var name=\"demo_money_seen\" set=\"exp:def('G_MONEY') GE E_MONEY &amp;&amp; E_MONEY GT 0\"/>\n"
           "      <building object=\"HOUSE_1\" progress=\"1.0\"/>\n"
           "      <building object=\"FOOD_STORAGE\" progress=\"1.0\"/>\n"
           "      <building object=\"MARKET\" progress=\"1.0\"/>\n"
           "      <survey_log txt=\"DEMO money %G_MONEY% population %G_POPULATION%\"/>\n"
           "      <rem><talk person=\"PERS_MIRA\" txt=\"DEMO_WELCOME\"/></rem>\n"
           "      <collect txt=\"DEMO_TASK_POTATOES\">\n"
           "        <food item=\"FOOD_POTATO\" count=\"3\"/>\n"
           "      </collect>\n"
           "      <rem><shop_item item=\"SHOP_HOUSE_2\"/></rem>\n"
           "      <build_task object=\"HOUSE_2\" txt=\"DEMO_TASK_HOUSE\"/>\n"
           "      <rem><talk person=\"PERS_MIRA\" txt=\"DEMO_DONE\"/></rem>\n"
           "      <mark set=\"DEMO_INTRO_DONE\"/>\n"
           "    </block>\n"
           "  </script>\n"
           "</level>\n";
}

void AddLevelScript(CDataSet& set)
{
    set.Add(kLevelScriptFile, MakeLevelScript());
}

void CheckLevelScript()
{
    try {
        KXXMLScript::CXMLScript script;
        script.LoadFile(kLevelScriptFile);
        if (script.GetChildCount() != 1 || !(script.GetChild(0)->GetId() == "DEMO_INTRO")) {
            throw CGenerationError(kLevelScriptFile, "the script is not the one block DEMO_INTRO");
        }
        if (!script.HasVariable("demo_money")) {
            throw CGenerationError(kLevelScriptFile, "the script declares none of its variables");
        }
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(kLevelScriptFile, exception.GetMessage().c_str());
    }
}

} // namespace DemoData
