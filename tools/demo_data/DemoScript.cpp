#include "tools/demo_data/DemoScript.h"

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/XmlFile.h"
#include "engine/foundation/XmlNode.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoShop.h"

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
        {"cook", {}},
        {"sell_task", {"item", "count"}},
        {"object", {"object", "visible", "active"}},
        {"object_task", {"object"}},
        {"clean_trash", {"layer", "count", "create_task"}},
        {"fire", {"object", "value", "create_task"}},
        {"buy_task", {"item"}},
        {"wait", {"time", "trigger", "buy", "mark"}},
        {"ticket", {"money", "sprite"}},
        {"yes", {"money", "title"}},
        {"no", {"money", "title"}},
        {"research", {"item", "create_task"}},
        {"find_task", {"layer", "count", "item"}},
        {"money", {"add"}},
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

// An XML file of the data folder, parsed; CGenerationError naming it when it is not there or not
// well-formed.
std::unique_ptr<Ostrel::CXMLFile> ParseDataFile(const char* fileName)
{
    Ostrel::CFile file;
    if (!file.Open(fileName)) {
        throw CGenerationError(fileName, "does not open");
    }
    auto document = std::make_unique<Ostrel::CXMLFile>();
    if (!document->TryParse(file) || document->GetRoot() == nullptr) {
        throw CGenerationError(fileName, "is no well-formed XML");
    }
    return document;
}

enum class EScriptName { Object, ShopItem, Event, Food, Text };

struct SNamedAttribute {
    // Null: any element.
    const char* element;
    const char* attribute;
    EScriptName kind;
};

// The attributes that name something of the data set. Every "txt" is a locale key, except the
// survey log's, which is a line to print.
constexpr SNamedAttribute kNamedAttributes[] = {
    {"building", "object", EScriptName::Object},
    {"build_task", "object", EScriptName::Object},
    {"fire", "object", EScriptName::Object},
    {"object", "object", EScriptName::Object},
    {"object_task", "object", EScriptName::Object},
    {"crops", "object", EScriptName::Object},
    {"shop_item", "item", EScriptName::ShopItem},
    {"buy_task", "item", EScriptName::ShopItem},
    {"research", "item", EScriptName::ShopItem},
    {"wait", "buy", EScriptName::ShopItem},
    {"trigger", "on", EScriptName::Event},
    {"trigger", "off", EScriptName::Event},
    {"trigger", "set", EScriptName::Event},
    {"trigger", "reset", EScriptName::Event},
    {"wait", "trigger", EScriptName::Event},
    {"hint", "until_trigger", EScriptName::Event},
    {"food", "item", EScriptName::Food},
    {"sell_task", "item", EScriptName::Food},
    {"find_task", "item", EScriptName::Food},
    {"talk", "person", EScriptName::Text},
    {nullptr, "txt", EScriptName::Text},
    {nullptr, "title", EScriptName::Text},
};

const char* KindName(EScriptName kind)
{
    switch (kind) {
    case EScriptName::Object:
        return "object";
    case EScriptName::ShopItem:
        return "shop item";
    case EScriptName::Event:
        return "event";
    case EScriptName::Food:
        return "food";
    case EScriptName::Text:
        return "text";
    }
    return "name";
}

const std::set<std::string>& NamesOf(const SScriptNames& known, EScriptName kind)
{
    switch (kind) {
    case EScriptName::Object:
        return known.objects;
    case EScriptName::ShopItem:
        return known.shopItems;
    case EScriptName::Event:
        return known.events;
    case EScriptName::Food:
        return known.foods;
    case EScriptName::Text:
        break;
    }
    return known.texts;
}

void CheckElementNames(const char* file, const Ostrel::CXMLNode& element, const SScriptNames& known)
{
    const std::string name = element.GetName().c_str();
    for (const SNamedAttribute& named : kNamedAttributes) {
        if (named.element != nullptr ? name != named.element : name == "survey_log") {
            continue;
        }
        const std::string value = element.GetAttributes().GetValue(named.attribute).c_str();
        if (value.empty() || value.starts_with("exp:") || NamesOf(known, named.kind).contains(value)) {
            continue;
        }
        throw CGenerationError(file, "'" + name + "' (line " + std::to_string(element.GetLine()) + ") names the " +
                                         KindName(named.kind) + " '" + value + "', which the data set lacks");
    }
    for (const Ostrel::CXMLChild& child : element.GetChildren()) {
        CheckElementNames(file, *child, known);
    }
}

// Every value of `attribute` on `element` and below it, or every element's name below it when
// `attribute` is null.
void CollectNames(const Ostrel::CXMLNode& element, const char* attribute, std::set<std::string>& names)
{
    for (const Ostrel::CXMLChild& child : element.GetChildren()) {
        const std::string value =
            attribute != nullptr ? child->GetAttributes().GetValue(attribute).c_str() : child->GetName().c_str();
        if (!value.empty()) {
            names.insert(value);
        }
        CollectNames(*child, attribute, names);
    }
}

const Ostrel::CXMLNode& RequiredChild(const char* file, const Ostrel::CXMLNode& parent, const char* name)
{
    const Ostrel::CXMLNode* child = parent.FindChild(name);
    if (child == nullptr) {
        throw CGenerationError(file, std::string("lacks the element '") + name + "'");
    }
    return *child;
}

} // namespace

const std::vector<std::string>& GetScriptShopOffers()
{
    static const std::vector<std::string> offers = {kOfferedShopItem, "SHOP_HOUSE_2_DECOR", "SHOP_VAZON_UNLIM"};
    return offers;
}

std::string MakeLevelScript()
{
    // One block, run from the start of a new game, holding one block per chapter, each ending when
    // its goals are met. The first update also sets the two money variables: the money rounded to a
    // step of 50, and whether the money define the level publishes agrees with the money the script
    // sees. Mira welcomes the player, asks for potatoes, offers the second house and thanks the
    // player once it stands. Her talks wait for the level to start, so a new game opens with the
    // welcome. The hint that follows points at the task list, where the potato task comes once it is
    // read; it comes as the welcome closes, in the same frame, so that the game is never at rest
    // between the two. The chapters carry no text of their own, so every task keeps its own heading.
    // Money changes only through the player's purchases, the ticket's fixed price, the fixed rewards
    // for the second house and for the healed villager, and the sales.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<level>\n"
           "  <script>\n"
           "    <block id=\"DEMO_INTRO\">\n"
           "      <block id=\"DEMO_START\">\n"
           "        <var name=\"demo_money\" set=\"exp:round(E_MONEY, 50)\"/>\n"
           "        <var name=\"demo_money_seen\" set=\"exp:def('G_MONEY') GE E_MONEY &amp;&amp; E_MONEY GT 0\"/>\n"
           "        <building object=\"HOUSE_1\" progress=\"1.0\"/>\n"
           "        <building object=\"FOOD_STORAGE\" progress=\"1.0\"/>\n"
           "        <building object=\"MARKET\" progress=\"1.0\"/>\n"
           "        <building object=\"MILL\" progress=\"1.0\"/>\n"
           "        <building object=\"WINERY\" progress=\"1.0\"/>\n"
           "        <survey_log txt=\"DEMO money %G_MONEY% population %G_POPULATION%\"/>\n"
           "        <talk person=\"PERS_MIRA\" txt=\"DEMO_WELCOME\"/>\n"
           "        <hint txt=\"DEMO_HINT_TASKS\" show_force=\"true\">\n"
           "          <hint_twist object=\"HINT_TWIST_TASK_LIST\" state=\"true\"/>\n"
           "        </hint>\n"
           "        <hint_twist object=\"HINT_TWIST_TASK_LIST\" state=\"false\"/>\n"
           "      </block>\n"
           "      <block id=\"DEMO_GARDEN\">\n"
           "        <collect txt=\"DEMO_TASK_POTATOES\">\n"
           "          <food item=\"FOOD_POTATO\" count=\"3\"/>\n"
           "        </collect>\n"
           "      </block>\n"
           "      <block id=\"DEMO_HOUSE\">\n"
           "        <shop_item item=\"" +
           std::string(kOfferedShopItem) +
           "\"/>\n"
           "        <build_task object=\"HOUSE_2\" txt=\"DEMO_TASK_HOUSE\"/>\n"
           // The house's price comes back as the chapter's fixed reward: no sale comes in before
           // the ambulance, whose price and the first treatment the starting money covers only
           // once, and a village that bought its house would wait for it for ever.
           "        <money add=\"" +
           std::to_string(GetShopItemMoney(EShopItems::SHOP_HOUSE_2)) +
           "\"/>\n"
           "        <talk person=\"PERS_MIRA\" txt=\"DEMO_DONE\"/>\n"
           "        <mark set=\"DEMO_INTRO_DONE\"/>\n"
           // The palace blows up, its window's pieces scatter, and its repair goes on sale with the
           // other sites of the map, each on its own buy button.
           "        <trigger on=\"PALACE_EXPLOSION\"/>\n"
           "        <trigger on=\"ALLOW_VITRAZH_PIECES\"/>\n"
           "        <shop_item item=\"SHOP_PALACE_REPAIR\" show_menu=\"false\"/>\n"
           "        <shop_item item=\"SHOP_CHURCH\" show_menu=\"false\"/>\n"
           "        <shop_item item=\"SHOP_PIER\" show_menu=\"false\"/>\n"
           "        <shop_item item=\"SHOP_BRIDGE\" show_menu=\"false\"/>\n"
           "        <shop_item item=\"SHOP_CHEST_BRIDGE\" show_menu=\"false\"/>\n"
           "      </block>\n"
           // The pests come straight after the house: three moles to chase with the hammer, then
           // four worms after the food.
           "      <block id=\"DEMO_PESTS\">\n"
           "        <mole count=\"3\" txt=\"TASK_MOLES_DESTROY\"/>\n"
           "        <invaders count=\"4\" speed=\"1.0\" type=\"0\" txt=\"TASK_WORMS_DESTROY\"/>\n"
           "        <mark set=\"DEMO_PESTS_DONE\"/>\n"
           "      </block>\n"
           // A potato dish cooked, then sold to the customers who now come to the market.
           "      <block id=\"DEMO_MARKET\">\n"
           "        <cook txt=\"DEMO_TASK_DISH\">\n"
           "          <food item=\"RC_POTATO_SALAD\" count=\"1\"/>\n"
           "        </cook>\n"
           "        <trigger on=\"ALLOW_CUSTOMERS\"/>\n"
           "        <sell_task item=\"RC_POTATO_SALAD\" count=\"1\"/>\n"
           "      </block>\n"
           // Litter on the random places and the well's heap: both cleared, the well opens.
           "      <block id=\"DEMO_TRASH\">\n"
           "        <object object=\"WELL_TRASH\" visible=\"1\"/>\n"
           "        <clean_trash layer=\"RandomTrash\" count=\"2\" txt=\"DEMO_TASK_TRASH\"/>\n"
           "        <object_task object=\"WELL_TRASH\" txt=\"DEMO_TASK_WELL\"/>\n"
           "        <mark set=\"DEMO_TRASH_DONE\"/>\n"
           "      </block>\n"
           // The mill burns; then illness comes until one villager falls ill, who is healed at the
           // ambulance the player buys.
           "      <block id=\"DEMO_FIRE\">\n"
           "        <fire object=\"MILL\" create_task=\"true\"/>\n"
           "        <shop_item item=\"SHOP_AMBULANCE\"/>\n"
           "        <buy_task item=\"SHOP_AMBULANCE\"/>\n"
           "        <trigger on=\"ALLOW_ILLNESS\"/>\n"
           "        <wait trigger=\"FIRST_UNIT_SICK\"/>\n"
           "        <trigger off=\"ALLOW_ILLNESS\"/>\n"
           "        <wait trigger=\"ON_SICK_UNIT_DROP_AMBULANCE\"/>\n"
           "      </block>\n"
           // The village's fixed reward for its healed villager; a vase, a bench and the second
           // house's decoration bought; a ticket answered; one interior good bought in the castle.
           "      <block id=\"DEMO_SHOP\">\n"
           "        <money add=\"" +
           std::to_string(kHealedReward) +
           "\"/>\n"
           "        <shop_item item=\"SHOP_VAZON_UNLIM\"/>\n"
           "        <buy_task item=\"SHOP_VAZON_UNLIM\"/>\n"
           "        <buy_task item=\"SHOP_BENCH_1\"/>\n"
           "        <shop_item item=\"SHOP_HOUSE_2_DECOR\" show_menu=\"false\"/>\n"
           "        <buy_task item=\"SHOP_HOUSE_2_DECOR\"/>\n"
           "        <ticket txt=\"TICKET_MAP_TXT\" money=\"-50\" sprite=\"spr/game_shop.spr:lottery_map\">\n"
           "          <yes money=\"-50\" title=\"TICKET_MAP_YES\" txt=\"TICKET_MAP_BOUGHT\"/>\n"
           "          <no title=\"TICKET_MAP_NO\"/>\n"
           "        </ticket>\n"
           "        <buy_task item=\"SHOPINT_CLOCK\"/>\n"
           "      </block>\n"
           // Rain; the branch cut; the science house's base bought, whose
           // training earns the tech points that the trophy, the chest and the five other
           // figurines are bought and studied on, each research a task; the chest's figurine
           // flown by hand; the hidden coins and the lost rings found; the fountain flows once the
           // six figurines stand in their places.
           "      <block id=\"DEMO_FOUNTAIN\">\n"
           "        <trigger on=\"ALLOW_RAIN\"/>\n"
           // The branch lies in wait until the script lets it appear.
           "        <object object=\"TREE_BRANCH\" active=\"1\"/>\n"
           "        <wait trigger=\"ON_TREE_BRANCH_CLICKED\"/>\n"
           "        <buy_task item=\"SHOP_SCIENCE_BASE\"/>\n"
           "        <research item=\"SHOP_KUBOK_SCIENCE\" create_task=\"true\"/>\n"
           "        <research item=\"SHOP_FIGURINE_3\" create_task=\"true\"/>\n"
           "        <research item=\"SHOP_FIGURINE_1\" create_task=\"true\"/>\n"
           "        <research item=\"SHOP_FIGURINE_2\" create_task=\"true\"/>\n"
           "        <research item=\"SHOP_FIGURINE_4\" create_task=\"true\"/>\n"
           "        <research item=\"SHOP_FIGURINE_5\" create_task=\"true\"/>\n"
           "        <research item=\"SHOP_FIGURINE_6\" create_task=\"true\"/>\n"
           "        <trigger on=\"ALLOW_HIDDEN_COINS\"/>\n"
           "        <wait trigger=\"ON_COINS_COLLECTED\"/>\n"
           "        <find_task layer=\"LostRings\" count=\"4\" item=\"FIND_RING\"/>\n"
           "        <wait trigger=\"ON_FOUNTAIN_WORK\"/>\n"
           "      </block>\n"
           // Mira's thanks; the level ends on the final comic, after which the village goes on.
           "      <block id=\"DEMO_END\">\n"
           "        <talk person=\"PERS_MIRA\" txt=\"DEMO_THANKS\"/>\n"
           "        <trigger on=\"FINAL_COMIX_CUT\"/>\n"
           "      </block>\n"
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

SScriptNames ReadDataSetNames()
{
    SScriptNames names;
    const char* globalFile = "xml/global.xml";
    const std::unique_ptr<Ostrel::CXMLFile> global = ParseDataFile(globalFile);
    CollectNames(RequiredChild(globalFile, *global->GetRoot(), "SHOP_ITEMS"), "id", names.shopItems);
    CollectNames(RequiredChild(globalFile, *global->GetRoot(), "FOOD_ITEMS"), nullptr, names.foods);
    CollectNames(RequiredChild(globalFile, *global->GetRoot(), "RECEIPTS"), "name", names.foods);
    const char* localeFile = "xml/locale.xml";
    CollectNames(*ParseDataFile(localeFile)->GetRoot(), "id", names.texts);
    for (const PlaceTool::SLayer& layer : GetLevelLayouts().front().layout.layers) {
        for (const PlaceTool::SObject& object : layer.objects) {
            names.objects.insert(object.name);
        }
    }
    for (const Ostrel::SEnumName& event : GetLevelEventTable().GetEntries()) {
        names.events.insert(event.name);
    }
    return names;
}

void CheckScriptNames(const char* fileName, const SScriptNames& known)
{
    const std::unique_ptr<Ostrel::CXMLFile> document = ParseDataFile(fileName);
    const Ostrel::CXMLNode* script = document->GetRoot()->FindChild("script");
    if (script == nullptr) {
        throw CGenerationError(fileName, "has no script");
    }
    CheckElementNames(fileName, *script, known);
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
    CheckScriptNames(kLevelScriptFile, ReadDataSetNames());
}

} // namespace DemoData
