#include "game/world/script/CommandTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/foundation/Exception.h"
#include "engine/foundation/XmlNode.h"
#include "engine/reflection/EnumName.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileRecords.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/ScriptCommand.h"
#include "game/world/script/ScriptConditions.h"
#include "game/world/script/ScriptDialogs.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/script/ScriptFlow.h"
#include "game/world/script/ScriptFoodTasks.h"
#include "game/world/script/ScriptInvasion.h"
#include "game/world/script/ScriptMapCommands.h"
#include "game/world/script/ScriptRandom.h"
#include "game/world/script/ScriptTaskBase.h"
#include "game/world/script/ScriptTasks.h"
#include "game/world/script/ScriptValues.h"
#include "game/world/script/ScriptVillagers.h"
#include "game/world/script/ScriptWaits.h"

namespace KXXMLScript {

namespace {

constexpr Ostrel::SEnumName kCommandNames[] = {
    {"none", -1},
    {"add_unit", 0},
    {"block", 1},
    {"break_cmd", 2},
    {"build_task", 3},
    {"building", 4},
    {"buy_task", 5},
    {"clean_trash", 6},
    {"cook", 7},
    {"collect", 8},
    {"control_lock", 9},
    {"contract", 10},
    {"customer_task", 11},
    {"customer_decor", 12},
    {"crops", 13},
    {"define", 14},
    {"delay", 15},
    {"do_repeat", 16},
    {"event", 17},
    {"food", 18},
    {"fire", 19},
    {"force_buy", 20},
    {"find_task", 21},
    {"hint", 22},
    {"hint_twist", 23},
    {"if_def", 24},
    {"if_food", 25},
    {"if_mark", 26},
    {"if_shop", 27},
    {"if_var", 28},
    {"if_progress", 29},
    {"if_food_storage", 30},
    {"if_trigger", 31},
    {"invaders", 32},
    {"interier", 33},
    {"learn_task", 34},
    {"letter", 35},
    {"market_task", 36},
    {"mark", 37},
    {"menu_block", 38},
    {"menu_state", 39},
    {"money", 40},
    {"mole", 41},
    {"object_task", 42},
    {"object", 43},
    {"reset", 44},
    {"pause", 45},
    {"pick", 46},
    {"play", 47},
    {"food_price", 48},
    {"product", 49},
    {"random", 50},
    {"rem", 51},
    {"repeat", 52},
    {"repeat_while", 53},
    {"research", 54},
    {"scenario", 55},
    {"script", kScriptCommandId},
    {"scroll_map", 57},
    {"sell_task", 58},
    {"shop_item", 59},
    {"sub", 60},
    {"food_storage", 61},
    {"survey_log", 62},
    {"talk", 63},
    {"task_on_trigger", 64},
    {"techpoints", 65},
    {"ticket", 66},
    {"together", 67},
    {"trigger", 68},
    {"unit_param", 69},
    {"unit_select", 70},
    {"unit_move", 71},
    {"unit_wait", 72},
    {"unit_carry", 73},
    {"var", 74},
    {"variant", 75},
    {"variant_random", 76},
    {"wait", 77},
    {"wait_task", 78},
    {"talk_block", 79},
};
static_assert(std::size(kCommandNames) == 81);

const Ostrel::CEnumNameMap& CommandMap()
{
    static const Ostrel::CEnumNameMap map(kCommandNames);
    return map;
}

// The command classes that exist, by command id. A name of the table without a row here answers
// "Not Supported"; the root's own name never gets one (a nested root would be its own child).
using MakeCommand = std::unique_ptr<CBaseCmd> (*)(const Ostrel::CXMLNode&, CCommandBlock*);

template <typename T>
std::unique_ptr<CBaseCmd> Make(const Ostrel::CXMLNode& element, CCommandBlock* parent)
{
    return std::make_unique<T>(&element, parent);
}

struct SCommandClass {
    int32_t id;
    MakeCommand make;
};

constexpr SCommandClass kCommandClasses[] = {
    // Goals: values, tasks and food tasks.
    {3, &Make<BuildTaskCmd>},
    {5, &Make<BuyTaskCmd>},
    {7, &Make<CookTaskCmd>},
    {8, &Make<CmdCollect>},
    {10, &Make<ContractCmd>},
    {14, &Make<ModifyDefine>},
    {18, &Make<CollectFoodSubCmd>},
    {19, &Make<FireUpObjectCmd>},
    {35, &Make<CmdLetter>},
    {36, &Make<MarketTaskCmd>},
    {40, &Make<MoneyCmd>},
    {42, &Make<ObjectTaskCmd>},
    {46, &Make<PickCmd>},
    {54, &Make<ResearchTask>},
    {58, &Make<SellCmd>},
    {64, &Make<TaskOnTriggerCmd>},
    {65, &Make<TechPointsCmd>},
    {74, &Make<ScriptVariable>},
    // Flow, conditions, waits and random choice.
    {1, &Make<CmdBlock>},
    {2, &Make<BreakCmd>},
    {15, &Make<DelayExecuteCmd>},
    {17, &Make<EventBlockCmd>},
    {24, &Make<IfDefCmd>},
    {25, &Make<IfFoodEnable>},
    {26, &Make<IfMarkCmd>},
    {27, &Make<IfBuyedCmd>},
    {28, &Make<IfVarCmd>},
    {29, &Make<IfProgressCmd>},
    {30, &Make<IfFoodStorageCmd>},
    {31, &Make<IfTriggerCmd>},
    {37, &Make<SetMarkCmd>},
    {44, &Make<ResetUniCmd>},
    {45, &Make<PauseCmd>},
    {50, &Make<RandomCmd>},
    {51, &Make<RemSkipBlock>},
    {52, &Make<RepeatCmd>},
    {55, &Make<ScenarioCmd>},
    {60, &Make<InsertSubBlockCmd>},
    {67, &Make<TogetherBlockCmd>},
    {68, &Make<TriggerCmd>},
    {75, &Make<VariantCase>},
    {76, &Make<VariantRandom>},
    {77, &Make<WaitCmd>},
    {78, &Make<WaitTasksCmd>},
    // Villager selection and orders.
    {70, &Make<SelectUnitCmd>},
    {71, &Make<UnitMoveCmd>},
    {72, &Make<UnitWaitCmd>},
    {73, &Make<UnitCarryCmd>},
    {69, &Make<UnitParamCmd>},
    // Map, object and villager commands.
    {43, &Make<ObjectPropCmd>},
    {57, &Make<ScrollMapCmd>},
    {62, &Make<KXSurveyLogPrintCmd>},
    {13, &Make<CropSetCmd>},
    {4, &Make<BuildingProgressCmd>},
    {47, &Make<PlaySampleCmd>},
    {0, &Make<AddUnitCmd>},
    // Invasions, trash events and searches.
    {32, &Make<InvadersCmd>},
    {41, &Make<MoleInvadersCmd>},
    {6, &Make<CleanTrashCmd>},
    {21, &Make<FindLostObjectCmd>},
    // Dialogue, menus, hints and the economy.
    {38, &Make<MenuBlockCmd>},
    {9, &Make<ControlLock>},
    {79, &Make<TalkBlock>},
    {63, &Make<CmdTalk>},
    {22, &Make<HintCmd>},
    {39, &Make<SetMenuStateCmd>},
    {23, &Make<HintTwist>},
    {59, &Make<ShopItemCmd>},
    {20, &Make<AutoForceBuyCmd>},
    {48, &Make<FoodPriceCmd>},
    {49, &Make<EnableFoodProd>},
    {61, &Make<FoodStorageCmd>},
    {33, &Make<InterierObj>},
    {66, &Make<LotteryTicketCmd>},
    {11, &Make<CustomerTicketTask>},
    {12, &Make<CustomerTicketDecor>},
};

int NestingDepth(const CCommandBlock* parent)
{
    int depth = 0;
    for (const CBaseCmd* block = parent; block != nullptr && depth <= CCommandBlock::kMaxNesting;
         block = block->GetParent()) {
        ++depth;
    }
    return depth;
}

int32_t ReadFromTable(const Ostrel::CXMLNode& element, const char* attribute, const Ostrel::CEnumNameMap& map,
                      const char* message)
{
    const Ostrel::CString name = element.GetAttributes().GetValue(attribute);
    int32_t value = 0;
    if (!map.FindValue(name.c_str(), value)) {
        ThrowScriptError(element.GetLine(), "%s'%s'", message, name.c_str());
    }
    return value;
}

} // namespace

namespace {

const Ostrel::CXMLAttr* FindGivenAttribute(const Ostrel::CXMLNode& element, const char* name)
{
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    const int index = attributes.FindIndex(name);
    if (index < 0 || attributes[static_cast<size_t>(index)].value.IsEmpty()) {
        return nullptr;
    }
    return &attributes[static_cast<size_t>(index)];
}

} // namespace

int32_t OptionalInt(const Ostrel::CXMLNode& element, const char* name, int32_t fallback)
{
    const Ostrel::CXMLAttr* attribute = FindGivenAttribute(element, name);
    return attribute != nullptr ? attribute->GetIntValue() : fallback;
}

float OptionalFloat(const Ostrel::CXMLNode& element, const char* name, float fallback)
{
    const Ostrel::CXMLAttr* attribute = FindGivenAttribute(element, name);
    return attribute != nullptr ? attribute->GetFloatValue() : fallback;
}

bool OptionalBool(const Ostrel::CXMLNode& element, const char* name, bool fallback)
{
    return FindGivenAttribute(element, name) != nullptr ? element.GetAttributes().GetBoolValue(name) : fallback;
}

std::span<const Ostrel::SEnumName> GetCommandNames()
{
    return kCommandNames;
}

bool FindCommandId(const char* name, int32_t& id)
{
    return name != nullptr && CommandMap().FindValue(name, id);
}

const char* FindCommandName(int32_t id)
{
    return CommandMap().GetName(id);
}

std::unique_ptr<CBaseCmd> CreateScriptCommand(const Ostrel::CXMLNode& element, CCommandBlock* parent)
{
    const char* name = element.GetName().c_str();
    if (NestingDepth(parent) > CCommandBlock::kMaxNesting) {
        ThrowScriptError(element.GetLine(), "Commands nested deeper than %i levels", CCommandBlock::kMaxNesting);
    }
    int32_t id = 0;
    if (!FindCommandId(name, id)) {
        ThrowScriptError(element.GetLine(), "Param:%s - Not Found", name);
    }
    for (const SCommandClass& row : kCommandClasses) {
        if (row.id == id) {
            std::unique_ptr<CBaseCmd> command = row.make(element, parent);
            command->SetType(id);
            return command;
        }
    }
    ThrowScriptError(element.GetLine(), "Command:%s - Not Supported", name);
}

int32_t ReadMathSignAttribute(const Ostrel::CXMLNode& element)
{
    const Ostrel::CXMLAttrList& attributes = element.GetAttributes();
    if (attributes.FindIndex("sign") < 0) {
        try {
            attributes.GetIndex("sign");
        } catch (const Ostrel::CException& error) {
            ThrowScriptError(element.GetLine(), "ParseMathSign Error: '%s'", error.GetMessage().c_str());
        }
    }
    static constexpr const char* kSigns[] = {"EQ", "NEQ", "GT", "LT", "GE", "LE"};
    const Ostrel::CString sign = attributes.GetValue("sign");
    for (int32_t code = 0; code < 6; ++code) {
        if (strcasecmp(sign.c_str(), kSigns[code]) == 0) {
            return code;
        }
    }
    ThrowScriptError(element.GetLine(), "Bad Math Sign!");
}

int32_t ReadDefineAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    static const Ostrel::CEnumNameMap map(KXDef::GetDefineNames());
    const Ostrel::CString name = element.GetAttributes().GetValue(attribute);
    int32_t value = 0;
    if (!map.FindValue(name.c_str(), value)) {
        ThrowScriptError(element.GetLine(), "Define name '%s' not exists! XmlLine:%i", name.c_str(),
                         element.GetLine());
    }
    return value;
}

int32_t ReadTriggerAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    return ReadFromTable(element, attribute, GetLevelEventTable().GetMap(), "Unknown TRIGGER item: ");
}

int32_t ReadLevelPlaceAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    static const Ostrel::CEnumNameMap map(GetLevelObjectIdNames());
    return ReadFromTable(element, attribute, map, "Bad LEVEL_PLACE item: ");
}

int32_t ReadShopItemAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    return ReadFromTable(element, attribute, GetShopItemTable().GetMap(), "bad SHOP item: ");
}

int32_t ReadFoodItemAttribute(const Ostrel::CXMLNode& element, const char* attribute)
{
    return ReadFromTable(element, attribute, GetFoodItemTable().GetMap(), "bad Food Item: ");
}

int32_t ReadInterierItemAttribute(const Ostrel::CXMLNode& element)
{
    return ReadFromTable(element, "object", GetInterierItemTable().GetMap(), "Bad INTERIER item: ");
}

Ostrel::Graphics::CSprite* ReadSpriteFrameAttribute(const Ostrel::CXMLNode& element, const char* attribute,
                                                    KXData::CKXData& data)
{
    const Ostrel::CString text = element.GetAttributes().GetValue(attribute);
    if (text.IsEmpty()) {
        return nullptr;
    }
    const std::string value(text.c_str());
    const size_t first = value.find(':');
    if (first == std::string::npos) {
        ThrowScriptError(element.GetLine(), "Sprite Name not Valid");
    }
    const size_t second = value.find(':', first + 1);
    const std::string library = value.substr(0, first);
    const std::string name = value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    int64_t frame = 0;
    if (second != std::string::npos) {
        const std::string digits = value.substr(second + 1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
            ThrowScriptError(element.GetLine(), "Sprite's frame parsed - Error");
        }
        // Long digit runs stay far past any frame count instead of overflowing.
        for (const char c : digits) {
            frame = std::min<int64_t>(frame * 10 + (c - '0'), INT32_MAX);
        }
    }
    Ostrel::Graphics::SprFile::CSpriteRecord* record = nullptr;
    Ostrel::Graphics::SprFile::CSprFile* file = nullptr;
    try {
        file = data.GetSprFile(library.c_str());
        record = file->FindSpriteRecord(name.c_str());
    } catch (const Ostrel::CException& error) {
        ThrowScriptError(element.GetLine(), "%s", error.GetMessage().c_str());
    }
    if (record == nullptr) {
        ThrowScriptError(element.GetLine(), "Can't find anim sprite '%s'", name.c_str());
    }
    if (frame >= record->GetFrameCount()) {
        ThrowScriptError(element.GetLine(), "Sprite's frame='%i' Not Found", static_cast<int>(frame));
    }
    Ostrel::Graphics::CSprite* sprite = file->CreateSprite(*record);
    sprite->SetFrameIndex(static_cast<int>(frame));
    return sprite;
}

uint32_t ReadOnceId(const Ostrel::CXMLNode& element)
{
    const Ostrel::CString text = element.GetAttributes().GetValue("only_once_id");
    uint64_t value = 0;
    for (const char c : text.View()) {
        if (c < '0' || c > '9') {
            ThrowScriptError(element.GetLine(), "only_once_id - can't read INTEGER value");
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > UINT32_MAX) {
            ThrowScriptError(element.GetLine(), "only_once_id - can't read INTEGER value");
        }
    }
    return static_cast<uint32_t>(value);
}

} // namespace KXXMLScript
