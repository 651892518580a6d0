#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/reflection/EnumName.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/sdk/place/GlintLibrary.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceFileFactory.h"
#include "engine/sdk/spr/SpriteLib.h"
#include "game/app/generated/SceneTables.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/BitMask2D.h"
#include "tools/demo_data/DemoFoodStorage.h"
#include "tools/demo_data/DemoAmbient.h"
#include "tools/demo_data/DemoArt.h"
#include "tools/demo_data/DemoIllness.h"
#include "tools/demo_data/DemoFlySplines.h"
#include "tools/demo_data/DemoAnimals.h"
#include "tools/demo_data/DemoMapKinds.h"
#include "tools/demo_data/DemoTrash.h"
#include "tools/demo_data/DemoResearch.h"
#include "tools/demo_data/DemoFinds.h"
#include "tools/demo_data/DemoPalace.h"
#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/DemoHints.h"
#include "tools/demo_data/DemoShop.h"
#include "tools/demo_data/DemoTalkDialogs.h"
#include "tools/demo_data/DemoTelephone.h"
#include "tools/demo_data/DemoCrops.h"
#include "tools/demo_data/DemoDecor.h"
#include "tools/demo_data/DemoLeisure.h"
#include "tools/demo_data/DemoWorkPlaces.h"
#include "tools/demo_data/DemoVillagerRest.h"
#include "tools/demo_data/DemoTerraMenus.h"
#include "tools/demo_data/DemoUnitGoOff.h"
#include "tools/demo_data/DemoCustomers.h"
#include "tools/demo_data/DemoTasks.h"
#include "tools/demo_data/DemoVillage.h"
#include "tools/demo_data/DemoVillagerMeeting.h"
#include "tools/demo_data/DemoWalkTalk.h"
#include "tools/demo_data/PlaceReadBack.h"
#include "tools/demo_data/DemoStalls.h"
#include "tools/demo_data/DemoProduction.h"
#include "tools/demo_data/DemoMarket.h"
#include "tools/demo_data/DemoMarketDlg.h"
#include "tools/demo_data/DemoUnitPanel.h"
#include "tools/demo_data/DemoVillagerDialogs.h"

namespace DemoData {

namespace {

namespace Gen = __SceneGeneratedCode;
using Ostrel::ref_ptr;
using Ostrel::Reflection::MakeValue;
using Ostrel::Scene::CAnimatable;
using Ostrel::Scene::CScene;

// --- The in-game dialogs ------------------------------------------------------------------------

constexpr const char* kPanels = "spr/game_panels.spr";

// A control at its place on the canvas; an id of 0 is not written.
SLayoutObject Control(const char* name, const char* className, int32_t id, float left, float top, float width,
                      float height, const char* text = nullptr, const char* font = nullptr)
{
    SLayoutObject object{name, "", "", left, top, width, height, {Text("class", className)}};
    if (id != 0) {
        object.properties.push_back(Number("id", id));
    }
    if (text != nullptr) {
        object.properties.push_back(Text("text", text));
    }
    if (font != nullptr) {
        object.properties.push_back(Text("font", font));
    }
    return object;
}

SLayoutObject Label(const char* name, int32_t id, float left, float top, float width, float height, const char* font,
                    const char* text = nullptr)
{
    SLayoutObject object = Control(name, "CMenuStatic", id, left, top, width, height, text, font);
    object.properties.push_back(Flag("center", true));
    object.properties.push_back(Flag("vcenter", true));
    return object;
}

// A counter the desktop sets by its value: it formats the number only when the value changes.
SLayoutObject CounterLabel(const char* name, int32_t id, float left, float top, float width, float height)
{
    SLayoutObject object = Label(name, id, left, top, width, height, "numeric_font");
    object.properties.front() = Text("class", "CMenuStaticInt");
    return object;
}

// A button on the four-state picture of "spr/controls.spr", stretched to its size.
SLayoutObject Button(const char* name, int32_t id, float left, float top, float width, float height, const char* text)
{
    SLayoutObject object = Control(name, "CMenuButton", id, left, top, width, height, text, "middle_font");
    object.spriteFile = "spr/controls.spr";
    object.sprite = "menu_button";
    return object;
}

// The tool tip: the nine-part frame, its text (child 100) and the icon left of it (child 101); the
// window sizes itself to what it shows.
SLayoutLayer ToolTip()
{
    SLayoutObject window = Control("ToolTipWnd", "CMenuToolTip", 0, 0, 0, 200, 24, nullptr, "small_font");
    window.spriteFile = "spr/controls.spr";
    window.sprite = "tooltip";
    // The text keeps clear of the frame's rim.
    window.properties.push_back(Number("padding-left", 8));
    window.properties.push_back(Number("padding-right", 8));
    window.properties.push_back(Number("padding-top", 4));
    window.properties.push_back(Number("padding-bottom", 4));
    SLayoutObject text = Control("text", "CMenuStatic", 100, 30, 2, 166, 20, nullptr, "small_font");
    text.properties.push_back(Flag("wordwrap", true));
    return {"ToolTipWnd", true, {std::move(window), Control("icon", "CMenuImage", 101, 4, 2, 20, 20), std::move(text)}};
}

// A dialog on a frame of "spr/controls.spr" centred on the canvas, its title (when it has one) in the
// frame's band and its children given relative to it.
SLayoutLayer FramedDialog(const char* layer, const char* className, const char* frame, const char* title,
                          std::vector<SLayoutObject> children = {})
{
    const auto found = std::find_if(GetDialogFrames().begin(), GetDialogFrames().end(),
                                    [&](const SDialogFrame& entry) { return std::string(entry.sprite) == frame; });
    const auto width = static_cast<float>(found->width);
    const auto height = static_cast<float>(found->height);
    const float left = std::floor((1024.0f - width) / 2.0f);
    const float top = std::floor((765.0f - height) / 2.0f);
    // The dialogs of no class of their own stretch the nine-part frame over the frame's size.
    const bool plain = std::string(className) == "CMenuDialog";
    SLayoutLayer result{layer,
                        true,
                        {{layer, "spr/controls.spr", plain ? "dlg_scaled" : frame, left, top, width, height,
                          {Text("class", plain ? "CMenuScaledDialog" : className)}}}};
    if (title != nullptr) {
        children.insert(children.begin(), Label("title", 0, 20, 8, width - 40,
                                                static_cast<float>(kDialogTitleHeight) - 12, "title_font", title));
    }
    for (SLayoutObject& child : children) {
        child.left += left;
        child.top += top;
        // A group's members stand on the canvas too.
        for (SLayoutObject& member : child.members) {
            member.left += left;
            member.top += top;
        }
        result.objects.push_back(std::move(child));
    }
    return result;
}

// The lottery sizes itself to its ticket: its frame is the nine-part one of any size.
SLayoutLayer LotteryDialog()
{
    SLayoutLayer layer = FramedDialog("LotteryDlg", "KXMenu::CMenuLotteryDlg", "dlg_options", "Lottery",
                                      GetLotteryDialogChildren());
    layer.objects.front().sprite = "dlg_scaled";
    return layer;
}

SLayoutLayer PanelDialog(const char* layer, const char* sprite, float left, float top, float width, float height,
                         std::vector<SLayoutObject> children)
{
    SLayoutLayer result{layer, true, {{layer, kPanels, sprite, left, top, width, height, {Text("class", "CMenuDialog")}}}};
    for (SLayoutObject& child : children) {
        result.objects.push_back(std::move(child));
    }
    return result;
}

// The villagers' counter explains itself in a tool tip while the mouse rests on it.
SLayoutObject UnitsCounter()
{
    SLayoutObject units = Label("units", 3012, 256, 32, 110, 28, "numeric_font", "0/0");
    units.properties.push_back(Flag("tooltip", true));
    units.properties.push_back(Text("tooltip_text", "TIP_UNITS"));
    return units;
}

// The top bar: the counters the desktop refreshes every frame, the task strip with a button per
// task, and the pause button.
SLayoutLayer TopPanel()
{
    std::vector<SLayoutObject> children = {
        Label("techpoints_title", 0, 12, 4, 110, 24, "middle_white", "Tech points"),
        CounterLabel("techpoints", 3010, 12, 32, 110, 28),
        Label("money_title", 0, 134, 4, 110, 24, "middle_white", "Money"),
        CounterLabel("money", 3011, 134, 32, 110, 28),
        Label("units_title", 0, 256, 4, 110, 24, "middle_white", "Villagers"),
        UnitsCounter(),
    };
    for (SLayoutObject& object : GetTaskStripObjects()) {
        children.push_back(std::move(object));
    }
    children.push_back(Button("pause", 3023, 926, 13, 88, 40, "Pause"));
    SLayoutLayer top = PanelDialog("GameTopMainDlg", "top_panel", 0, 0, 1024, 66, std::move(children));
    // The bar that draws the signs flying to its counters.
    top.objects.front().properties = {Text("class", "CKXGameTopDlg")};
    return top;
}

// The bottom bar under the play area: the food storage's "new" label (shown while the level flags
// it), the flying icons' target, the collection signs and the mini map with the map at a sixteenth.
SLayoutLayer DownPanel()
{
    SLayoutLayer panel = PanelDialog("GameDownPanelDlg", "down_panel", 0, 620, 1024, 145,
                                     {
                                         // The collection signs rise from its middle.
                                         Control("collection_signs", "CMenuTrafficWrapper", 3132, 776, 666, 42, 80),
                                         {"mini_map", "spr/mini_map.spr", "mini_map", 822, 628, 192, 128,
                                          {Text("class", "CMiniMapCtrl"), Number("id", 2510)}},
                                     });
    // The villager panel: the collected items fly to its home button (3027).
    panel.objects.front().properties = {Text("class", "KXMenu::CKXGameUnitDlg")};
    for (SLayoutObject& object : GetUnitPanelObjects()) {
        panel.objects.push_back(std::move(object));
    }
    // The storage's "new" label over the storage bar.
    panel.objects.push_back(Label("storage_label", 2504, 660, 660, 110, 24, "middle_white", "New!"));
    return panel;
}

// A pest counter: its title and the number (101) that the pest's manager sets.
SLayoutLayer Counter(const char* layer, const char* title)
{
    SLayoutLayer counter = PanelDialog(layer, "counter_back", 826, 76, 192, 48,
                                       {Label("title", 0, 836, 81, 110, 38, "middle_white", title),
                                        CounterLabel("count", 101, 946, 81, 62, 38)});
    counter.objects.front().properties = {Text("class", "KXMenu::CWormsCounterDlg")};
    return counter;
}

// The placed objects' build and buy buttons on the map join the dialogs after the buy popup.
SLayoutFile WithTerraMenus(SLayoutFile file)
{
    auto popup = std::find_if(file.layers.begin(), file.layers.end(),
                              [](const SLayoutLayer& layer) { return layer.name == "TerraBuyPopupWnd"; });
    std::vector<SLayoutLayer> terra = GetTerraMenuLayers();
    const std::vector<SLayoutLayer> tips = GetProductionToolTipLayers();
    terra.insert(terra.end(), tips.begin(), tips.end());
    file.layers.insert(popup == file.layers.end() ? popup : popup + 1, terra.begin(), terra.end());
    // The market dialog and the layers its cells, slots and panels build.
    for (SLayoutLayer& layer : GetMarketDlgLayers()) {
        file.layers.push_back(std::move(layer));
    }
    return file;
}

// The villager dialogs take the places of their plain stand-ins, and their cards' and food slots'
// layers join at the end.
SLayoutFile WithVillagerDialogs(SLayoutFile file)
{
    const struct {
        const char* layer;
        SLayoutLayer dialog;
    } dialogs[] = {
        {"UnitsListDlg", FramedDialog("UnitsListDlg", "KXMenu::CUnitsListDlg", "dlg_help", "Villagers",
                                      GetUnitsListDialogChildren())},
        {"WhatEatDlg",
         FramedDialog("WhatEatDlg", "KXMenu::CWhatEatDlg", "dlg_profiles", "What to eat", GetWhatEatDialogChildren())},
        {"NewUnitDlg", FramedDialog("NewUnitDlg", "KXMenu::CNewUnitDlg", "dlg_options", nullptr,
                                    GetNewUnitDialogChildren())},
        {"UnitGoOff", FramedDialog("UnitGoOff", "KXMenu::CUnitGoOffDlg", "dlg_yesno", "A villager leaves",
                                   GetUnitGoOffDialogChildren())},
    };
    for (const auto& entry : dialogs) {
        for (SLayoutLayer& layer : file.layers) {
            if (layer.name == entry.layer) {
                layer = entry.dialog;
            }
        }
    }
    file.layers.push_back(GetUnitsListCardLayer());
    file.layers.push_back(GetUnitsListSkillItemLayer());
    file.layers.push_back(GetWhatEatPanelLayer());
    return file;
}

} // namespace

const SLayoutFile& GetGameMenusLayout()
{
    // Every layer the game desktop builds; the dialogs whose own classes come later are plain menu
    // dialogs with their titles, hidden until their menu states show them.
    static const SLayoutFile layout = WithVillagerDialogs(WithTerraMenus({
        "place/GameMenus.place",
        {
            ToolTip(),
            MakeShopPopupLayer(),
            TopPanel(),
            DownPanel(),
            GetSkillBarItemLayer(),
            Counter("WormsCounterDlg", "Worms"),
            Counter("MolesCounterDlg", "Moles"),
            GetCustomerTicketLayer(),
            GetTaskStaticBoxLayer(),
            GetTaskContractLayer(),
            GetTaskSellLayer(),
            GetTaskCompleteLayer(),
            // The speaker's name stands in the title band.
            FramedDialog("PersonTalkDlg", "KXMenu::CPersonTalkDlg", "dlg_options", nullptr,
                         GetPersonTalkDialogChildren()),
            GetHintDialogLayer(),
            GetHintBalloonLayer(),
            GetGameHintTwistsLayer(),
            FramedDialog("UnitsListDlg", "CMenuDialog", "dlg_profiles", "Villagers"),
            FramedDialog("WhatEatDlg", "CMenuDialog", "dlg_yesno", "What to eat"),
            FramedDialog("GamePauseDlg", "KXMenu::CGamePauseDlg", "dlg_options", "Paused",
                         {
                             Button("resume", 1001, 60, 62, 300, 44, "Resume"),
                             Button("options", 1002, 60, 118, 300, 44, "Options"),
                             Button("help", 1004, 60, 174, 300, 44, "Help"),
                             Button("leave", 1003, 60, 230, 300, 44, "Leave the game"),
                         }),
            // The testers' cheat window: nothing builds it unless asked for by its layer name, and
            // it answers every command itself, so only the code that showed it hides it.
            FramedDialog("CheatWnd", "KXMenu::CKXCheatWnd", "dlg_options", "Cheats",
                         {
                             Button("task", 5501, 30, 62, 175, 44, "Task done"),
                             Button("fast", 5500, 215, 62, 175, 44, "Fast (hold)"),
                             Button("money_more", 5502, 30, 118, 175, 44, "Money +"),
                             Button("money_less", 5503, 215, 118, 175, 44, "Money -"),
                             Button("tech_more", 5504, 30, 174, 175, 44, "Tech +"),
                             Button("tech_less", 5505, 215, 174, 175, 44, "Tech -"),
                         }),
            LotteryDialog(),
            FramedDialog("NewUnitDlg", "CNewUnitDlg", "dlg_yesno", "A new villager"),
            FramedDialog("UnitGoOff", "CMenuDialog", "dlg_yesno", "A villager leaves", GetUnitGoOffDialogChildren()),
            FramedDialog("NewReceiptDlg", "KXMenu::CNewReceiptDlg", "dlg_options", "A new recipe",
                         GetNewReceiptDialogChildren()),
            FramedDialog("NewShopItemDlg", "KXMenu::CNewShopItemDlg", "dlg_options", nullptr,
                         GetNewShopItemDialogChildren()),
            FramedDialog("NewInterierItemDlg", "KXMenu::CNewInterierItemDlg", "dlg_options", "New for the home",
                         GetNewInterierItemDialogChildren()),
            FramedDialog("CloackRoomDlg", "KXMenu::CCloackRoomDlg", "dlg_profiles", "Cloakroom",
                         GetCloakroomDialogChildren()),
            FramedDialog("TelephoneDlg", "KXMenu::CTelephoneDlg", "dlg_profiles", "Telephone", GetTelephoneDialogChildren()),
        },
    }));
    return layout;
}

namespace {

// --- The level's layouts -------------------------------------------------------------------------

// Objects of the scenes' layers have saved ids from their place in the scene, so that the scene
// finds them again in the document read back.
uint32_t SceneObjectId(int32_t subScene, int32_t object)
{
    return static_cast<uint32_t>(1000 + 100 * subScene + object);
}

const Gen::SRow* FindRow(const Gen::SSceneTable& table, int32_t subScene, int32_t object)
{
    for (const Gen::SRow& row : table.rows) {
        if (row.subScene == subScene && row.target != Gen::ETarget::SceneValue && object >= row.firstObject &&
            object <= row.lastObject) {
            return &row;
        }
    }
    return nullptr;
}

bool IsValueSubScene(const Gen::SSceneTable& table, int32_t subScene)
{
    return std::any_of(table.rows.begin(), table.rows.end(), [&](const Gen::SRow& row) {
        return row.subScene == subScene && row.target == Gen::ETarget::SceneValue;
    });
}

int32_t ObjectCount(const Gen::SSceneTable& table, int32_t subScene)
{
    int32_t count = 0;
    for (const Gen::SRow& row : table.rows) {
        if (row.subScene == subScene && row.target != Gen::ETarget::SceneValue) {
            count = std::max(count, row.lastObject + 1);
        }
    }
    return count;
}

int32_t SubSceneCount(const Gen::SSceneTable& table)
{
    return table.rows.empty() ? 0 : table.rows.back().subScene + 1;
}

// What each animated object of a scene shows.
struct SSceneLook {
    // The sprite-library id of sprite objects, by sub-scene (the last entry for those past it).
    std::vector<uint32_t> spriteIds;
    // The emitter-library id of particle objects.
    std::vector<int32_t> emitterIds;
    // Where a sub-scene's objects stand: the first one, and the step to the next.
    std::vector<std::pair<float, float>> origins;
    // The top row of a sub-scene's objects where it is not half its origin.
    std::map<int32_t, float> tops;
};

float Top(const SSceneLook& look, int32_t subScene, float origin)
{
    const auto top = look.tops.find(subScene);
    return top != look.tops.end() ? top->second : origin / 2.0f;
}

template <typename T>
T Pick(const std::vector<T>& values, int32_t index)
{
    return values.at(static_cast<size_t>(std::min<int32_t>(index, static_cast<int32_t>(values.size()) - 1)));
}

// One layer per sub-scene that holds objects, named after its animation: sprites, particle
// objects and points as the generated class animates them.
void AddSceneLayers(PlaceTool::SLayout& layout, const Gen::SSceneTable& table, const std::vector<std::string>& names,
                    const SSceneLook& look, uint32_t& nextLayerId)
{
    for (int32_t subScene = 0; subScene < SubSceneCount(table); ++subScene) {
        const int32_t count = ObjectCount(table, subScene);
        if (count == 0) {
            continue;
        }
        PlaceTool::SLayer layer;
        layer.savedId = nextLayerId++;
        layer.name = names.at(static_cast<size_t>(subScene));
        const auto [origin, step] = Pick(look.origins, subScene);
        for (int32_t index = 0; index < count; ++index) {
            const Gen::SRow* row = FindRow(table, subScene, index);
            const Gen::ETarget target = row != nullptr ? row->target : Gen::ETarget::Placed;
            const int32_t kind = target == Gen::ETarget::Sprite ? 1 : target == Gen::ETarget::Particles ? 6 : 5;
            const std::string name = layer.name + "_" + std::to_string(index);
            PlaceTool::SObject object = PlaceTool::Placed(kind, name.c_str(), SceneObjectId(subScene, index),
                                                          origin + step * static_cast<float>(index % 10),
                                                          Top(look, subScene, origin) + 40.0f * static_cast<float>(index / 10));
            object.size[0] = 64.0f;
            object.size[1] = 48.0f;
            if (kind == 1) {
                object.spriteId = Pick(look.spriteIds, subScene);
            } else if (kind == 6) {
                object.emitterId = Pick(look.emitterIds, subScene);
            }
            layer.objects.push_back(object);
        }
        layout.layers.push_back(layer);
    }
}

// --- Scenes ----------------------------------------------------------------------------------------

constexpr double kAnimationLength = 10.0;
// A blow of the hammer cursor.
constexpr double kHammerStrikeLength = 0.3;
constexpr double kChickenPeckLength = 1.0;

ref_ptr<CAnimatable> Line(float from, float to)
{
    ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
    line->SetValueAtTime(0.0, MakeValue(from), 0);
    line->SetValueAtTime(kAnimationLength, MakeValue(to), 0);
    return line;
}

// A value the scene drives from start to end of an animation, as the source's class moves it.
// Values meant to stay are held in two equal keys: the scene skips controllers of one key.
ref_ptr<CAnimatable> MakeController(Gen::ESource source, Gen::EParam param, int32_t component)
{
    using namespace Ostrel::Scene;
    const bool grows = param == Gen::EParam::Zoom || param == Gen::EParam::Size;
    float from = 0.0f;
    float to = 0.0f;
    switch (param) {
    case Gen::EParam::Opacity:
        from = 100.0f;
        to = 100.0f;
        break;
    case Gen::EParam::Zoom:
        from = 100.0f;
        to = 110.0f;
        break;
    case Gen::EParam::Size:
        from = 64.0f - 16.0f * static_cast<float>(component);
        to = from;
        break;
    case Gen::EParam::Angle:
        to = 20.0f;
        break;
    case Gen::EParam::Frame:
    case Gen::EParam::FrameIndex:
        to = 3.0f;
        break;
    case Gen::EParam::Time:
        to = static_cast<float>(kAnimationLength);
        break;
    case Gen::EParam::FloatValue:
        to = 1.0f;
        break;
    case Gen::EParam::Position:
    case Gen::EParam::SpriteOffset:
        to = 40.0f;
        break;
    case Gen::EParam::Hide:
        break;
    }
    switch (source) {
    case Gen::ESource::Bezier: {
        ref_ptr<CBezierFloatCtrl> curve(new CBezierFloatCtrl());
        curve->SetValueAtTime(0.0, MakeValue(from), 0);
        curve->SetValueAtTime(kAnimationLength / 2, MakeValue(grows ? to : (from + to) / 2), 0);
        curve->SetValueAtTime(kAnimationLength, MakeValue(grows ? from : to), 0);
        return curve;
    }
    case Gen::ESource::Linear:
        return Line(from, to);
    case Gen::ESource::LinearInt: {
        ref_ptr<CLinearIntCtrl> line(new CLinearIntCtrl());
        line->SetValueAtTime(0.0, MakeValue(from), 0);
        line->SetValueAtTime(kAnimationLength, MakeValue(to), 0);
        return line;
    }
    case Gen::ESource::StepBool: {
        // Shown throughout; a stepped opacity stays full.
        ref_ptr<CStepBoolCtrl> step(new CStepBoolCtrl());
        const bool value = param == Gen::EParam::Opacity;
        step->SetValueAtTime(0.0, MakeValue(value), 0);
        step->SetValueAtTime(kAnimationLength, MakeValue(value), 0);
        return step;
    }
    case Gen::ESource::Noise: {
        ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl());
        Direct::SNoiseSettings settings;
        settings.phase = 1000.0f;
        settings.frequency = 0.5f;
        settings.strength = param == Gen::EParam::Opacity ? 20.0f : 5.0f;
        settings.offset = param == Gen::EParam::Opacity ? 70.0f : 0.0f;
        noise->SetSettings(settings);
        return noise;
    }
    case Gen::ESource::List:
    case Gen::ESource::Constant:
        break;
    }
    return nullptr;
}

ref_ptr<CAnimatable> MakeValueController(const Gen::SValue& value, Gen::EParam param, int32_t component)
{
    if (value.source == Gen::ESource::Constant) {
        return Line(value.constant, value.constant);
    }
    if (value.source != Gen::ESource::List) {
        return MakeController(value.source, param, component);
    }
    ref_ptr<Ostrel::Scene::CFloatControllerList> list(new Ostrel::Scene::CFloatControllerList());
    for (const Gen::SItem& item : value.items) {
        const ref_ptr<CAnimatable> controller = item.source == Gen::ESource::Constant
                                                    ? Line(item.constant, item.constant)
                                                    : MakeController(item.source, param, component);
        list->SetParamControllerAt(controller.get(), item.index);
    }
    return list;
}

int32_t ParamIndex(Gen::EParam param)
{
    return param == Gen::EParam::Time ? 10 : param == Gen::EParam::FloatValue ? 0 : static_cast<int32_t>(param);
}

bool IsVector(Gen::EParam param)
{
    return param == Gen::EParam::Position || param == Gen::EParam::Zoom || param == Gen::EParam::Size ||
           param == Gen::EParam::SpriteOffset;
}

void Drive(CAnimatable& object, const Gen::SParamEntry& entry)
{
    if (!IsVector(entry.param)) {
        object.SetParamControllerAt(MakeValueController(entry.x, entry.param, 0).get(), ParamIndex(entry.param));
        return;
    }
    ref_ptr<Ostrel::Scene::CVector2Controller> vector(new Ostrel::Scene::CVector2Controller());
    vector->SetParamControllerAt(MakeValueController(entry.x, entry.param, 0).get(), 0);
    vector->SetParamControllerAt(MakeValueController(entry.y, entry.param, 1).get(), 1);
    object.SetParamControllerAt(vector.get(), ParamIndex(entry.param));
}

// The scene the layout's generated scene class animates, one sub-scene per animation name.
ref_ptr<CScene> BuildTableScene(const Gen::SSceneTable& table, const std::vector<std::string>& names,
                                const PlaceSDK::CPlaceDoc& document)
{
    ref_ptr<CScene> scene(new CScene());
    for (int32_t subScene = 0; subScene < SubSceneCount(table); ++subScene) {
        const std::string& name = names.at(static_cast<size_t>(subScene));
        if (IsValueSubScene(table, subScene)) {
            ref_ptr<Ostrel::Scene::CSceneObject> values(new Ostrel::Scene::CSceneObject());
            values->SetName(name.c_str());
            for (const Gen::SRow& row : table.rows) {
                if (row.subScene == subScene) {
                    for (const Gen::SParamEntry& entry : row.params) {
                        Drive(*values, entry);
                    }
                }
            }
            if (name == "ChickenKluv") {
                // One peck in a second: the value runs 0 to 24, the pecking row's frames 0 to 8.
                ref_ptr<Ostrel::Scene::CLinearFloatCtrl> peck(new Ostrel::Scene::CLinearFloatCtrl());
                peck->SetValueAtTime(0.0, MakeValue(0.0f), 0);
                peck->SetValueAtTime(kChickenPeckLength, MakeValue(24.0f), 0);
                values->SetParamControllerAt(peck.get(), ParamIndex(Gen::EParam::FloatValue));
                values->SetLength(kChickenPeckLength);
            }
            if (name == "ReceiptZoom") {
                // A cooked dish swells by a third and settles back in 0.6 s.
                ref_ptr<Ostrel::Scene::CBezierFloatCtrl> zoom(new Ostrel::Scene::CBezierFloatCtrl());
                zoom->SetValueAtTime(0.0, MakeValue(100.0f), 0);
                zoom->SetValueAtTime(0.25, MakeValue(135.0f), 0);
                zoom->SetValueAtTime(0.6, MakeValue(100.0f), 0);
                values->SetParamControllerAt(zoom.get(), ParamIndex(Gen::EParam::FloatValue));
                values->SetLength(0.6);
            }
            if (name == "NewFlyItem") {
                // An announced item's picture pops up from a fifth of its size, overshoots and
                // settles in half a second.
                ref_ptr<Ostrel::Scene::CBezierFloatCtrl> pop(new Ostrel::Scene::CBezierFloatCtrl());
                pop->SetValueAtTime(0.0, MakeValue(20.0f), 0);
                pop->SetValueAtTime(0.3, MakeValue(120.0f), 0);
                pop->SetValueAtTime(0.5, MakeValue(100.0f), 0);
                values->SetParamControllerAt(pop.get(), ParamIndex(Gen::EParam::FloatValue));
                values->SetLength(0.5);
            }
            scene->AddSubScene(values.get());
            continue;
        }
        ref_ptr<Ostrel::Scene::CSubScene> animation(new Ostrel::Scene::CSubScene());
        animation->SetName(name.c_str());
        // The hammer's strike ends when its scene runs out.
        animation->SetLength(name == "HummerScene" ? kHammerStrikeLength : kAnimationLength);
        for (int32_t index = 0; index < ObjectCount(table, subScene); ++index) {
            auto* target = static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(
                document.FindObjectById(static_cast<int32_t>(SceneObjectId(subScene, index))));
            const Gen::SRow* row = FindRow(table, subScene, index);
            ref_ptr<CAnimatable> wrapper;
            if (row != nullptr && row->target == Gen::ETarget::Sprite) {
                wrapper = new CAniSpriteObject(target);
            } else if (row != nullptr && row->target == Gen::ETarget::Particles) {
                wrapper = new CAniGlintObject(target);
            } else {
                wrapper = new CAniPointObject(target);
            }
            if (row != nullptr) {
                for (const Gen::SParamEntry& entry : row->params) {
                    Drive(*wrapper, entry);
                }
            }
            animation->AddChild(wrapper.get());
        }
        scene->AddSubScene(animation.get());
    }
    return scene;
}

// The waterfall's splash, apart from the scenes' objects.
constexpr uint32_t kWaterfallSplashId = 9620;

// The sub-scenes' names, which the game plays them by.
const std::vector<std::string>& LevelMapAnimations()
{
    // The tree branch plays the second by its time, the cave block the fourth while it explodes.
    static const std::vector<std::string> names = {"LevelAnim", "TreeBranchScene", "PalaceExplosion", "CaveExplosion",
                                                   "Fireworks"};
    return names;
}

const std::vector<std::string>& MoleAnimations()
{
    static const std::vector<std::string> names = {
        "mole_appear", "mole_look", "mole_hide", "mole_dig", "mole_eat", "mole_hit",
        "mole_die",    "mole_run",  "mole_jump", "mole_sit", "mole_scene_die"};
    return names;
}

const std::vector<std::string>& HelperAnimations()
{
    static const std::vector<std::string> all = [] {
        std::vector<std::string> list;
        for (int index = 0; index < 10; ++index) {
            list.push_back("helper_" + std::to_string(index));
        }
        // The fishing rods play these two by name, the mini map these two.
        list[1] = "ReceiptZoom";
        list[2] = "ChickenKluv";
        // The new-item dialogs' picture pops with this one.
        list[4] = "NewFlyItem";
        list[3] = "FishingFloat";
        list[9] = "FishingCatch";
        list[7] = "Invaders";
        list[8] = "RedCross";
        // The hammer cursor's strike, which ends when this runs out.
        list[0] = "HummerScene";
        return list;
    }();
    return all;
}

PlaceTool::SObject Point(const char* name, uint32_t id, float x, float y, float width = 32, float height = 32)
{
    PlaceTool::SObject object = PlaceTool::Placed(5, name, id, x, y);
    object.size[0] = width;
    object.size[1] = height;
    return object;
}

PlaceTool::SObject Picture(const char* name, uint32_t id, uint32_t spriteId, float x, float y, float width,
                           float height)
{
    PlaceTool::SObject object = PlaceTool::Placed(1, name, id, x, y);
    object.spriteId = spriteId;
    object.size[0] = width;
    object.size[1] = height;
    return object;
}

PlaceTool::SLayer Layer(uint32_t& nextLayerId, const char* name, std::vector<PlaceTool::SObject> objects = {})
{
    PlaceTool::SLayer layer;
    layer.savedId = nextLayerId++;
    layer.name = name;
    layer.objects = std::move(objects);
    return layer;
}

PlaceTool::SSplinePoint SplinePoint(float x, float y)
{
    PlaceTool::SSplinePoint point;
    point.position[0] = x;
    point.position[1] = y;
    point.in[0] = x;
    point.in[1] = y;
    point.out[0] = x;
    point.out[1] = y;
    return point;
}

// A closed outline in map pixels: no size and no pivot leave the spline's points where they are.
PlaceTool::SObject MapOutline(const char* name, uint32_t id, std::initializer_list<std::pair<float, float>> points)
{
    PlaceTool::SObject outline = PlaceTool::Placed(2, name, id, 0, 0);
    outline.size[0] = 0;
    outline.size[1] = 0;
    outline.pivot[0] = 0;
    outline.pivot[1] = 0;
    outline.shape.closed = true;
    for (const auto& [x, y] : points) {
        outline.shape.points.push_back(SplinePoint(x, y));
    }
    return outline;
}

// Where villagers cannot walk: a strip along the map's border, the river down its east side with
// the one gap of its bridge (rows 60 to 64), the cliffs along its north edge, the pond and the
// plots of the three houses.
std::vector<PlaceTool::SObject> MapBlocks()
{
    return {
        MapOutline("river_north", 40, {{2840, 0}, {2960, 0}, {2990, 500}, {2960, 960}, {2840, 960}, {2870, 500}}),
        MapOutline("river_south", 47, {{2834, 1040}, {2954, 1040}, {2950, 1100}, {3000, 1600}, {2960, 2048},
                                       {2840, 2048}, {2870, 1600}, {2830, 1100}}),
        MapOutline("border_north", 48, {{0, 0}, {3072, 0}, {3072, 16}, {0, 16}}),
        MapOutline("border_south", 49, {{0, 2032}, {3072, 2032}, {3072, 2048}, {0, 2048}}),
        MapOutline("border_west", 56, {{0, 0}, {16, 0}, {16, 2048}, {0, 2048}}),
        MapOutline("border_east", 57, {{3056, 0}, {3072, 0}, {3072, 2048}, {3056, 2048}}),
        MapOutline("cliffs_west", 41, {{0, 0}, {1150, 0}, {1050, 170}, {640, 250}, {260, 210}, {0, 240}}),
        MapOutline("cliffs_east", 42, {{1700, 0}, {2700, 0}, {2650, 150}, {2150, 210}, {1800, 140}}),
        Point("pond", 43, 2200, 1500, 300, 200),
        MapOutline("house_plot_1", 44, {{1180, 680}, {1340, 680}, {1340, 800}, {1180, 800}}),
        MapOutline("house_plot_2", 45, {{1720, 680}, {1880, 680}, {1880, 800}, {1720, 800}}),
        MapOutline("house_plot_3", 46, {{1980, 1080}, {2140, 1080}, {2140, 1200}, {1980, 1200}}),
    };
}

// Where bought vases may stand, each area weighted by its size.
std::vector<PlaceTool::SObject> VasePlaces()
{
    return {
        MapOutline("vases_garden", 50, {{1080, 860}, {1320, 860}, {1320, 980}, {1080, 980}}),
        MapOutline("vases_path", 51, {{1880, 1220}, {2000, 1220}, {2000, 1300}, {1880, 1300}}),
        MapOutline("vases_square", 52, {{1400, 1150}, {1500, 1150}, {1520, 1230}, {1380, 1230}}),
    };
}

// Where worms come up: the fields, each weighted by its size.
std::vector<PlaceTool::SObject> WormFields()
{
    return {
        MapOutline("field_west", 53, {{700, 1300}, {1100, 1300}, {1050, 1520}, {750, 1500}}),
        MapOutline("field_east", 54, {{2200, 600}, {2500, 600}, {2500, 800}, {2200, 800}}),
        MapOutline("field_small", 55, {{1500, 1600}, {1620, 1600}, {1620, 1680}, {1500, 1680}}),
    };
}

// The 3072 x 2048 map: the terrain, the helpers a new game starts from, the areas where things
// appear at random, and the map's animations. The layers of objects, walls and the drawn-over
// parts are there for the map's objects to fill.
SLevelLayout MakeLevelMap()
{
    SLevelLayout level;
    level.name = "place/LevelMap.place";
    level.generatedTable = &Gen::GetLevelMapTable();
    level.scene = [](const PlaceSDK::CPlaceDoc& document) {
        return BuildTableScene(Gen::GetLevelMapTable(), LevelMapAnimations(), document);
    };
    level.requiredLayers = {"Objects",   "Block",           "Helper",      "Terra",           "PostTerraMap",
                            "Waterfall", "AfterAllRender",  "LevelAnim",   "VazonDecorPlaces", "WormsAppear",
                            "PalaceExplosion", "VitrazhPlaces", "MolePlaces", "ParrotsFly"};
    PlaceTool::SLayout& layout = level.layout;
    layout.spriteFiles = {{"spr/terra.spr", {{1, "terra"}, {2, "terra_water"}, {3, "terra_cloud"}}},
                          {"spr/objects.spr", {{4, "map_marker"}, {5, "map_flag"}}}};
    const std::vector<PlaceTool::SLibrarySprite> village = GetVillageSprites();
    layout.spriteFiles[1].sprites.insert(layout.spriteFiles[1].sprites.end(), village.begin(), village.end());
    layout.emitters = {{1, "particles/water_circles.pfx", "water_circles"},
                       {2, "particles/game_effects.pfx", "WorkDust_leaves"},
                       {3, "particles/game_effects.pfx", "BookLight"}};
    layout.particleFiles = {"particles/water_circles.pfx", "particles/game_effects.pfx"};

    uint32_t nextLayer = 1;
    layout.layers.push_back(Layer(nextLayer, "Terra", {Picture("terra", 1, 1, 1536, 1024, 3072, 2048)}));
    layout.layers.push_back(Layer(nextLayer, "PostTerraMap"));
    layout.layers.push_back(Layer(nextLayer, "Block", MapBlocks()));
    // The new villagers' places in map pixels, as the outlines hold theirs.
    PlaceTool::SObject places = MapOutline("NewGameUnitPlaces", 4, {{1500, 1000}, {1560, 1020}, {1620, 1000}});
    places.shape.closed = false;
    layout.layers.push_back(Layer(nextLayer, "Helper", {Point("StartCameraPosition", 3, 1536, 1024), places}));
    AddVillageLayers(layout, nextLayer);
    AddCustomerPoints(layout);
    AddAmbientSources(layout);
    layout.layers.push_back(Layer(nextLayer, "VazonDecorPlaces", VasePlaces()));
    layout.layers.push_back(Layer(nextLayer, "WormsAppear", WormFields()));
    // The moles' meadows, away from the village's paths and wide enough for holes 150 px apart,
    // and the birds' layer, which only has to be there.
    layout.layers.push_back(
        Layer(nextLayer, "MolePlaces",
              {MapOutline("moles_north", 9610, {{1150, 250}, {1750, 250}, {1750, 600}, {1150, 600}}),
               MapOutline("moles_south", 9611, {{1900, 1350}, {2500, 1350}, {2500, 1750}, {1900, 1750}})}));
    layout.layers.push_back(Layer(nextLayer, "ParrotsFly"));

    // The animated layers: the first stands for the whole map's animation, each other one in the
    // layer of its name.
    SSceneLook look;
    look.spriteIds = {3, 4};
    look.emitterIds = {2, 2, 2, 2, 3};
    look.origins = {{400.0f, 700.0f}, {1748.0f, 60.0f}, {1700.0f, 32.0f}, {2450.0f, 0.0f}, {1300.0f, 70.0f}};
    // The palace's smoke stands over the palace, the cave's dust in front of the cave.
    look.tops = {{2, 1290.0f}, {3, 300.0f}};
    AddSceneLayers(layout, Gen::GetLevelMapTable(), LevelMapAnimations(), look, nextLayer);
    // The waterfall's splash, which the map updates and draws with its layer.
    PlaceTool::SObject splash = PlaceTool::Placed(6, "Waterfall_0", kWaterfallSplashId, 2600.0f, 1300.0f);
    splash.size[0] = 64.0f;
    splash.size[1] = 48.0f;
    splash.emitterId = 1;
    layout.layers.push_back(Layer(nextLayer, "Waterfall", {splash}));
    layout.layers.push_back(Layer(nextLayer, "AfterAllRender"));
    // The terrain's water scrolls: the first sprite of the map animation shows it.
    for (PlaceTool::SLayer& layer : layout.layers) {
        if (layer.name == "LevelAnim") {
            layer.objects.at(1).spriteId = 2;
        }
    }
    AddMapObjectKinds(layout);
    AddVillagerRestPlace(layout);
    AddLeisurePlaces(layout);
    AddWorkPlaces(layout);
    AddPalace(layout);
    AddCropPlaces(layout);
    AddDecorObjects(layout);
    AddPalaceObjects(layout);
    AddStallObjects(layout);
    AddProductionObjects(layout);
    AddServicePlaces(layout);
    AddFarmAnimals(layout);
    AddMarketObjects(layout);
    AddTrashObjects(layout);
    AddResearchObjects(layout);
    AddVillagerArrivalPath(layout);
    AddFindLayers(layout);
    return level;
}

// The helpers the villagers and the flights read (hair colours, the flight curve, the worms'
// marker) and the small animations the game plays over the map.
SLevelLayout MakePositionHelper()
{
    SLevelLayout helper;
    helper.name = "place/KXPosHelper.place";
    helper.generatedTable = &Gen::GetPositionHelperTable();
    helper.scene = [](const PlaceSDK::CPlaceDoc& document) {
        return BuildTableScene(Gen::GetPositionHelperTable(), HelperAnimations(), document);
    };
    helper.requiredLayers = {"HairColors", "Splines", "Invaders", "RedCross", "Bench"};
    PlaceTool::SLayout& layout = helper.layout;
    layout.spriteFiles = {{"spr/mini_map.spr", {{1, "helper_anim"}, {2, "RED_CROSS_MINIMAP"}, {3, "mm_invader"}}}};
    layout.spriteFiles[0].sprites.push_back({4, "hammer_cursor"});
    layout.emitters = {{1, "particles/hints.pfx", "HintSnake"}};
    layout.particleFiles = {"particles/hints.pfx"};

    uint32_t nextLayer = 1;
    std::vector<PlaceTool::SObject> hair;
    const uint32_t colours[] = {0xFF3A2410u, 0xFF6B4423u, 0xFFB8860Bu, 0xFFE0C068u, 0xFF202020u, 0xFFA0522Du};
    uint32_t id = 1;
    for (const uint32_t colour : colours) {
        const std::string name = "hair_" + std::to_string(id);
        PlaceTool::SObject point = Point(name.c_str(), id, 20.0f * static_cast<float>(id), 20);
        point.color = colour;
        hair.push_back(point);
        ++id;
    }
    layout.layers.push_back(Layer(nextLayer, "HairColors", hair));
    layout.layers.push_back(MakeFlySplinesLayer(nextLayer++, id));
    AddBenchSeatLayer(layout, nextLayer, id);

    SSceneLook look;
    look.spriteIds = {1};
    look.emitterIds = {1};
    look.origins = {{100.0f, 70.0f}};
    AddSceneLayers(layout, Gen::GetPositionHelperTable(), HelperAnimations(), look, nextLayer);
    // The mini map draws these two around their origin at each marked point: the animated object at
    // the origin and the marker's picture over it.
    for (PlaceTool::SLayer& layer : layout.layers) {
        if (layer.name != "Invaders" && layer.name != "RedCross") {
            continue;
        }
        for (PlaceTool::SObject& object : layer.objects) {
            object.position[0] = 0.0f;
            object.position[1] = 0.0f;
            object.size[0] = 12.0f;
            object.size[1] = 12.0f;
        }
        layer.objects.push_back(Picture(layer.name == "Invaders" ? "worms" : "red_cross", id++,
                                        layer.name == "Invaders" ? 3 : 2, 0, 0, 12, 12));
    }
    AddFishingAnimations(layout);
    // The hammer the cursor becomes over a pest, drawn with its handle's end at the mouse.
    layout.layers.push_back(Layer(nextLayer, "HummerCursor", {Picture("hammer", id++, 4, 14, 14, 36, 36)}));
    return helper;
}

// The mole's animations, one sprite each.
SLevelLayout MakeMole()
{
    SLevelLayout mole;
    mole.name = "place/mole.place";
    mole.generatedTable = &Gen::GetMoleTable();
    mole.scene = [](const PlaceSDK::CPlaceDoc& document) {
        ref_ptr<CScene> scene = BuildTableScene(Gen::GetMoleTable(), MoleAnimations(), document);
        // A mole is up for a few seconds and dies in one and a half.
        for (int32_t index = 0; index < scene->GetNumSubScenes(); ++index) {
            if (auto* animation = dynamic_cast<Ostrel::Scene::CSubScene*>(scene->GetSubScene(index).get())) {
                animation->SetLength(MoleAnimations()[static_cast<size_t>(index)] == "mole_scene_die" ? 1.5 : 4.0);
            }
        }
        return scene;
    };
    mole.layout.spriteFiles = {{"spr/animals.spr", {{1, "mole"}}}};
    uint32_t nextLayer = 1;
    SSceneLook look;
    look.spriteIds = {1};
    look.origins = {{64.0f, 0.0f}};
    AddSceneLayers(mole.layout, Gen::GetMoleTable(), MoleAnimations(), look, nextLayer);
    // The moles draw object i of the first layer for sub-scene i: one layer holds every appearance.
    PlaceTool::SLayer all = mole.layout.layers.front();
    all.name = "mole";
    all.objects.clear();
    for (const PlaceTool::SLayer& layer : mole.layout.layers) {
        all.objects.insert(all.objects.end(), layer.objects.begin(), layer.objects.end());
    }
    mole.layout.layers.assign(1, all);
    return mole;
}

// The level object ids that a mini-map icon can stand for: those below the fast section's end.
constexpr int32_t kMiniMapIdCount = 253;

struct SMiniMapIcon {
    std::string name;
    float x;
    float y;
};

// The level map's objects that have a level object id below the fast section's end, each once,
// with its place on the map.
std::vector<SMiniMapIcon> MiniMapIconsOf(const PlaceTool::SLayout& map)
{
    const Ostrel::CEnumNameMap& ids = GetLevelObjectIdNameMap();
    std::vector<SMiniMapIcon> icons;
    std::set<std::string> seen;
    for (const PlaceTool::SLayer& layer : map.layers) {
        if (layer.name != "Objects") {
            continue;
        }
        for (const PlaceTool::SObject& object : layer.objects) {
            int32_t id = 0;
            if (ids.FindValue(object.name.c_str(), id) && id >= 0 && id < kMiniMapIdCount &&
                seen.insert(object.name).second) {
                icons.push_back({object.name, object.position[0], object.position[1]});
            }
        }
    }
    return icons;
}

// The mini map's icons: one small picture for each object of the level map, at its place / 16,
// named after the level object it stands for.
SLevelLayout MakeMiniMap(const SLevelLayout& map)
{
    SLevelLayout miniMap;
    miniMap.name = "place/mini_map.place";
    miniMap.requiredLayers = {"MiniMap"};
    PlaceTool::SLayout& layout = miniMap.layout;
    PlaceTool::SSpriteFile sprites{"spr/mini_map.spr", {}};
    std::vector<PlaceTool::SObject> icons;
    uint32_t id = 1;
    for (const SMiniMapIcon& icon : MiniMapIconsOf(map.layout)) {
        sprites.sprites.push_back({id, "mm_" + icon.name});
        icons.push_back(Picture(icon.name.c_str(), id, id, std::floor(icon.x / 16.0f), std::floor(icon.y / 16.0f), 8, 8));
        ++id;
    }
    layout.spriteFiles = {sprites};
    uint32_t nextLayer = 1;
    layout.layers.push_back(Layer(nextLayer, "MiniMap", icons));
    return miniMap;
}

// The layout less its emitters, whose particle objects the scene links to by saved id.
PlaceTool::SLayout WithoutEmitters(PlaceTool::SLayout layout)
{
    layout.emitters.clear();
    layout.particleFiles.clear();
    for (PlaceTool::SLayer& layer : layout.layers) {
        for (PlaceTool::SObject& object : layer.objects) {
            object.emitterId = 0;
        }
    }
    return layout;
}

// The cells the game blocks for the layer "Block": each object's outline in map pixels, or the
// corners of its rectangle.
CBitMask2D BlockedCells(const PlaceSDK::CPlaceLayer& layer)
{
    CBitMask2D mask(CBitMask2D::kGridColumns, CBitMask2D::kGridRows);
    for (const PlaceSDK::CPlaceObject* object : layer.GetObjects()) {
        std::vector<Ostrel::Geometry::CVector3> polygon;
        if (const PlaceSDK::CSpline* spline = object->GetSplineMask()) {
            PlaceSDK::CSplinePoints points = spline->GetPointData();
            const Ostrel::CMatrix34 transform = object->GetTransform();
            points.Transform(&transform.m[0][0]);
            for (const PlaceSDK::CSplinePoint& point : points.points) {
                polygon.push_back({point.position.x, point.position.y, 0.0f});
            }
        } else {
            const PlaceSDK::CPlaceRect& rect = object->GetRect();
            const float left = std::floor(rect.m_x - rect.m_pivotX * rect.m_Width * rect.m_scaleX + 0.5f);
            const float top = std::floor(rect.m_y - rect.m_pivotY * rect.m_Height * rect.m_scaleY + 0.5f);
            const float right = left + rect.m_Width;
            const float bottom = top + rect.m_Height;
            polygon = {{left, bottom, 0.0f}, {right, bottom, 0.0f}, {right, top, 0.0f}, {left, top, 0.0f}};
        }
        mask.FillPolygon(polygon);
    }
    return mask;
}

// A point on the river's far bank, east of it and inside the border strip.
constexpr int kFarBankX = 3030;
constexpr int kFarBankY = 1800;

// Villagers must reach every walkable cell of the map's middle (all but a margin of 16 cells) from
// the centre: the blocked cells may not cut it apart.
void CheckWalkableMiddle(const std::string& layoutName, const PlaceSDK::CPlaceLayer& layer)
{
    constexpr int kMargin = 16;
    const CBitMask2D mask = BlockedCells(layer);
    const int centreColumn = CBitMask2D::kGridColumns / 2;
    const int centreRow = CBitMask2D::kGridRows / 2;
    if (mask.IsBlocked(centreColumn, centreRow)) {
        throw CGenerationError(layoutName, "the layer 'Block' blocks the map's centre");
    }
    std::vector<uint8_t> reached(static_cast<size_t>(CBitMask2D::kGridColumns * CBitMask2D::kGridRows), 0);
    std::vector<std::pair<int, int>> queue = {{centreColumn, centreRow}};
    reached[static_cast<size_t>(centreRow * CBitMask2D::kGridColumns + centreColumn)] = 1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const auto [column, row] = queue[head];
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            const int x = column + dx;
            const int y = row + dy;
            const size_t index = static_cast<size_t>(y * CBitMask2D::kGridColumns + x);
            if (!mask.IsBlocked(x, y) && reached[index] == 0) {
                reached[index] = 1;
                queue.emplace_back(x, y);
            }
        }
    }
    // The new villagers start in the middle; the far bank of the river is reached only over the
    // bridge.
    for (const auto& [column, row] : {std::pair{1500 / 16, 1000 / 16}, std::pair{1620 / 16, 1000 / 16},
                                      std::pair{kFarBankX / 16, kFarBankY / 16}}) {
        if (reached[static_cast<size_t>(row * CBitMask2D::kGridColumns + column)] == 0) {
            throw CGenerationError(layoutName, "the layer 'Block' cuts cell (" + std::to_string(column) + ", " +
                                                   std::to_string(row) + ") off the map's centre");
        }
    }
    for (int row = kMargin; row < CBitMask2D::kGridRows - kMargin; ++row) {
        for (int column = kMargin; column < CBitMask2D::kGridColumns - kMargin; ++column) {
            const size_t index = static_cast<size_t>(row * CBitMask2D::kGridColumns + column);
            if (!mask.IsBlocked(column, row) && reached[index] == 0) {
                throw CGenerationError(layoutName, "the layer 'Block' cuts the map's walkable middle apart: cell (" +
                                                       std::to_string(column) + ", " + std::to_string(row) +
                                                       ") cannot be reached from the centre");
            }
        }
    }
}

} // namespace

void EnsureGameSetTypes()
{
    EnsureSceneTypes();
}

const std::vector<SLevelLayout>& GetLevelLayouts()
{
    static const std::vector<SLevelLayout> layouts = [] {
        SLevelLayout map = MakeLevelMap();
        SLevelLayout miniMap = MakeMiniMap(map);
        return std::vector<SLevelLayout>{std::move(map), MakePositionHelper(), MakeMole(), std::move(miniMap)};
    }();
    return layouts;
}

std::vector<std::string> GetMiniMapIconSprites()
{
    std::vector<std::string> names = {"mm_invader"};
    for (const SMiniMapIcon& icon : MiniMapIconsOf(GetLevelLayouts().front().layout)) {
        names.push_back("mm_" + icon.name);
    }
    return names;
}

namespace {

// Every icon names a level object id that can have one.
void CheckMiniMapIcons(const std::string& file, const PlaceSDK::CPlaceLayer& layer)
{
    const Ostrel::CEnumNameMap& ids = GetLevelObjectIdNameMap();
    for (const PlaceSDK::CPlaceObject* object : layer.GetObjects()) {
        int32_t id = 0;
        if (!ids.FindValue(object->m_name.c_str(), id) || id < 0 || id >= kMiniMapIdCount) {
            throw CGenerationError(file, std::string("has the mini-map icon '") + object->m_name.c_str() +
                                             "', which names no level object with an icon");
        }
    }
}

// The palace's explosion plays the map's sub-scene 2 with the player's input locked: it must be
// there under its name, and it must end.
void CheckPalaceExplosionScene(const SLevelLayout& layout, const PlaceSDK::CPlaceDoc& document)
{
    const ref_ptr<CScene> scene = layout.scene(document);
    const ref_ptr<Ostrel::Scene::CSubSceneBase> explosion = scene->GetSubScene(2);
    const char* name = explosion != nullptr ? explosion->GetName() : nullptr;
    const double length = explosion != nullptr ? explosion->GetLength() : 0.0;
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    if (name == nullptr || std::string(name) != "PalaceExplosion") {
        throw CGenerationError(layout.name, "its sub-scene 2 is not 'PalaceExplosion'");
    }
    if (!std::isfinite(length) || length <= 0.0) {
        throw CGenerationError(layout.name, "the sub-scene 'PalaceExplosion' never ends");
    }
}

} // namespace

CBytes WriteLevelLayout(const SLevelLayout& layout)
{
    EnsureSceneTypes();
    if (layout.scene == nullptr) {
        return PlaceTool::WritePlaceFile(layout.layout, nullptr);
    }
    try {
        const CBytes plain = PlaceTool::WritePlaceLayout(WithoutEmitters(layout.layout));
        SPlaceDocument document;
        Ostrel::CMemoryFile file(plain.data(), static_cast<int>(plain.size()));
        Ostrel::CArchive archive(file, false);
        ReadDocument(document, archive);
        const ref_ptr<CScene> scene = layout.scene(document.doc);
        CBytes bytes = PlaceTool::WritePlaceFile(layout.layout, scene.get());
        // The wrappers and controllers refer to each other: the scene lets them go explicitly.
        scene->DeleteAllRefs();
        scene->ReleaseSubAnims();
        return bytes;
    } catch (const Ostrel::CException& exception) {
        throw CGenerationError(layout.name, exception.GetMessage().c_str());
    }
}

void CheckLevelLayout(const SLevelLayout& layout, const CBytes& bytes, const CSpriteIndex& sprites)
{
    for (const PlaceTool::SSpriteFile& file : layout.layout.spriteFiles) {
        for (const PlaceTool::SLibrarySprite& sprite : file.sprites) {
            const auto found = sprites.find(file.name);
            if (found == sprites.end() || !found->second.contains(sprite.name)) {
                throw CGenerationError(layout.name, "shows sprite '" + sprite.name + "', which '" + file.name + "' lacks");
            }
        }
    }
    for (const PlaceTool::SEmitterEntry& entry : layout.layout.emitters) {
        const bool known = std::any_of(GetGameEffects().begin(), GetGameEffects().end(), [&](const SGameEffect& effect) {
            return entry.file == effect.file &&
                   std::any_of(effect.emitters.begin(), effect.emitters.end(),
                               [&](const char* emitter) { return entry.emitter == emitter; });
        });
        if (!known) {
            throw CGenerationError(layout.name, "shows emitter '" + entry.emitter + "' of '" + entry.file +
                                                    "', which the game's particle files lack");
        }
    }

    SPlaceDocument document;
    ReadPlaceFileBack(layout.name, layout.generatedTable, bytes, document);
    std::set<std::string> layers;
    for (const PlaceSDK::CPlaceLayer* layer : document.doc.GetLayers()) {
        layers.insert(layer->m_name.c_str());
    }
    for (const std::string& required : layout.requiredLayers) {
        if (!layers.contains(required)) {
            throw CGenerationError(layout.name, "lacks the layer '" + required + "'");
        }
    }
    if (layout.name == "place/LevelMap.place" && layout.scene != nullptr) {
        CheckPalaceExplosionScene(layout, document.doc);
    }
    for (const PlaceSDK::CPlaceLayer* layer : document.doc.GetLayers()) {
        if (std::string(layer->m_name.c_str()) == "Block") {
            CheckWalkableMiddle(layout.name, *layer);
        }
        if (layout.name == "place/mini_map.place" && std::string(layer->m_name.c_str()) == "MiniMap") {
            CheckMiniMapIcons(layout.name, *layer);
        }
    }
    if (layout.name == "place/LevelMap.place") {
        CheckFoodStorageLayout(layout.name.c_str(), document.doc);
    }
    CheckServicePlaces(layout.name, document.doc);
    if (layout.name == "place/LevelMap.place") {
        CheckMarketLayout(layout.name, document.doc);
    }
}

ref_ptr<CScene> BuildPageTableScene(const Gen::SSceneTable& table, const std::vector<std::string>& names,
                                    const PlaceSDK::CPlaceDoc& document)
{
    ref_ptr<CScene> scene(new CScene());
    for (int32_t subScene = 0; subScene < SubSceneCount(table); ++subScene) {
        const std::string& name = names.at(static_cast<size_t>(subScene));
        const PlaceSDK::CPlaceLayer* page = nullptr;
        for (const PlaceSDK::CPlaceLayer* layer : document.GetLayers()) {
            if (name == layer->m_name.c_str()) {
                page = layer;
            }
        }
        if (page == nullptr) {
            Ostrel::ThrowException("the animation '%s' has no layer of its name", name.c_str());
        }
        ref_ptr<Ostrel::Scene::CSubScene> animation(new Ostrel::Scene::CSubScene());
        animation->SetName(name.c_str());
        animation->SetLength(kAnimationLength);
        for (int32_t index = 0; index < ObjectCount(table, subScene); ++index) {
            if (static_cast<size_t>(index) >= page->GetObjects().size()) {
                Ostrel::ThrowException("the layer '%s' lacks its animated object %i", name.c_str(), index);
            }
            auto* target = static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(page->GetObjects()[static_cast<size_t>(index)]);
            const Gen::SRow* row = FindRow(table, subScene, index);
            ref_ptr<CAnimatable> wrapper;
            if (row != nullptr && row->target == Gen::ETarget::Sprite) {
                wrapper = new CAniSpriteObject(target);
            } else {
                wrapper = new CAniPointObject(target);
            }
            if (row != nullptr) {
                for (const Gen::SParamEntry& entry : row->params) {
                    Drive(*wrapper, entry);
                }
            }
            animation->AddChild(wrapper.get());
        }
        scene->AddSubScene(animation.get());
    }
    return scene;
}

} // namespace DemoData
