#include "tools/demo_data/DemoScript.h"

#include <map>
#include <set>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/script/XMLScript.h"

namespace DemoData {

namespace {

// The attributes every command reads.
const std::set<std::string> kCommonAttributes = {"wait_for_apply", "txt", "id", "task_id", "only_once_id"};

// The attributes each command of the demo scripts reads besides the common ones.
const std::map<std::string, std::set<std::string>>& CommandAttributes()
{
    static const std::map<std::string, std::set<std::string>> table = {
        {"block", {"offset"}},
        {"rem", {}},
        {"var", {"name", "set", "add"}},
        {"building", {"object", "progress"}},
        {"survey_log", {}},
        {"talk", {"person", "show_force", "money"}},
        {"collect", {}},
        {"hint", {"center", "until_trigger", "show_force"}},
        {"hint_twist", {"object", "state", "timeout"}},
        {"food", {"item", "count"}},
        {"shop_item", {"item", "visible", "show_menu", "price", "techpoints"}},
        {"build_task", {"object"}},
        {"mark", {"set", "reset"}},
        {"trigger", {"on", "off", "set", "reset"}},
        {"interier", {"object", "visible", "show_menu", "sprite"}},
        {"mole", {"count", "speed", "type"}},
        {"invaders", {"count", "speed", "type"}},
    };
    return table;
}

void CheckElementAttributes(const char* file, const Ostrel::CXMLNode& element)
{
    const std::string name = element.GetName().c_str();
    const auto found = CommandAttributes().find(name);
    if (found == CommandAttributes().end()) {
        throw CGenerationError(file, "the attribute check does not know the element '" + name + "'");
    }
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    for (size_t i = 0; i < attributes.GetCount(); ++i) {
        const std::string attribute = attributes[i].name.c_str();
        if (!kCommonAttributes.contains(attribute) && !found->second.contains(attribute)) {
            throw CGenerationError(file, "'" + name + "' (line " + std::to_string(element.GetLine()) +
                                             ") does not read the attribute '" + attribute + "'");
        }
    }
    for (const Ostrel::CXMLChild& child : element.GetChildren()) {
        CheckElementAttributes(file, *child);
    }
}

} // namespace

std::string MakeLevelScript()
{
    // One block, run from the start of a new game. The first update also sets the two money
    // variables: the money rounded to a step of 50, and whether the money define the level
    // publishes agrees with the money the script sees. Mira welcomes the player, asks for
    // potatoes, offers the second house and thanks the player once it stands. Her talks wait for
    // the level to start, so a new game opens with the welcome. The hint that follows points at the
    // task list, where the potato task comes once it is read; it comes as the welcome closes, in the
    // same frame, so that the game is never at rest between the two.
    // Once the intro is done villagers may fall ill.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<level>\n"
           "  <script>\n"
           "    <block id=\"DEMO_INTRO\">\n"
           "      <var name=\"demo_money\" set=\"exp:round(E_MONEY, 50)\"/>\n"
           "      <var name=\"demo_money_seen\" set=\"exp:def('G_MONEY') GE E_MONEY &amp;&amp; E_MONEY GT 0\"/>\n"
           "      <building object=\"HOUSE_1\" progress=\"1.0\"/>\n"
           "      <building object=\"FOOD_STORAGE\" progress=\"1.0\"/>\n"
           "      <building object=\"MARKET\" progress=\"1.0\"/>\n"
           "      <building object=\"MILL\" progress=\"1.0\"/>\n"
           "      <building object=\"WINERY\" progress=\"1.0\"/>\n"
           "      <survey_log txt=\"DEMO money %G_MONEY% population %G_POPULATION%\"/>\n"
           "      <talk person=\"PERS_MIRA\" txt=\"DEMO_WELCOME\"/>\n"
           "      <hint txt=\"DEMO_HINT_TASKS\" show_force=\"true\">\n"
           "        <hint_twist object=\"HINT_TWIST_TASK_LIST\" state=\"true\"/>\n"
           "      </hint>\n"
           "      <hint_twist object=\"HINT_TWIST_TASK_LIST\" state=\"false\"/>\n"
           "      <collect txt=\"DEMO_TASK_POTATOES\">\n"
           "        <food item=\"FOOD_POTATO\" count=\"3\"/>\n"
           "      </collect>\n"
           "      <shop_item item=\"" +
           std::string(kOfferedShopItem) +
           "\"/>\n"
           "      <build_task object=\"HOUSE_2\" txt=\"DEMO_TASK_HOUSE\"/>\n"
           "      <talk person=\"PERS_MIRA\" txt=\"DEMO_DONE\"/>\n"
           "      <mark set=\"DEMO_INTRO_DONE\"/>\n"
           // The palace blows up, its window's pieces scatter, and its repair goes on sale with the
           // other sites of the map, each on its own buy button.
           "      <trigger on=\"PALACE_EXPLOSION\"/>\n"
           "      <trigger on=\"ALLOW_VITRAZH_PIECES\"/>\n"
           "      <shop_item item=\"SHOP_PALACE_REPAIR\" show_menu=\"false\"/>\n"
           "      <shop_item item=\"SHOP_CHURCH\" show_menu=\"false\"/>\n"
           "      <shop_item item=\"SHOP_PIER\" show_menu=\"false\"/>\n"
           "      <shop_item item=\"SHOP_BRIDGE\" show_menu=\"false\"/>\n"
           "      <shop_item item=\"SHOP_CHEST_BRIDGE\" show_menu=\"false\"/>\n"
           // Pests come last: three moles to chase with the hammer, then four worms after the food.
           "      <mole count=\"3\" txt=\"TASK_MOLES_DESTROY\"/>\n"
           "      <invaders count=\"4\" speed=\"1.0\" type=\"0\" txt=\"TASK_WORMS_DESTROY\"/>\n"
           // The level ends on the final comic; after it the village goes on.
           "      <trigger on=\"FINAL_COMIX_CUT\"/>\n"
           "    </block>\n"
           "  </script>\n"
           "</level>\n";
}

void AddLevelScript(CDataSet& set)
{
    set.Add(kLevelScriptFile, MakeLevelScript());
}

void CheckScriptAttributes(const char* fileName)
{
    Ostrel::CFile file;
    if (!file.Open(fileName)) {
        throw CGenerationError(fileName, "does not open");
    }
    Ostrel::CXMLFile document;
    if (!document.TryParse(file) || document.GetRoot() == nullptr) {
        throw CGenerationError(fileName, "is no well-formed XML");
    }
    const Ostrel::CXMLNode* script = document.GetRoot()->FindChild("script");
    if (script == nullptr) {
        throw CGenerationError(fileName, "has no script");
    }
    for (const Ostrel::CXMLChild& child : script->GetChildren()) {
        CheckElementAttributes(fileName, *child);
    }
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
    CheckScriptAttributes(kLevelScriptFile);
}

} // namespace DemoData
