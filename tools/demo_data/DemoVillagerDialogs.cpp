/*
 * Builds the demo layout data behind the villager dialogs: plain lists of child objects, item
 * layers that get repeated inside those dialogs, one path for the level map and two sound entries.
 * Small local helpers make a base object and append properties to it, and the exported functions
 * place these objects at fixed pixel positions. Dialogs and item layers are tied together by layer
 * names and numeric ids written as properties, so a name or id changed in one function has to be
 * changed in its partner too. The arrival path is the exception to the pattern: it edits a map
 * that the caller owns instead of returning new data.
 */
#include "tools/demo_data/DemoVillagerDialogs.h"

#include <string>

#include "tools/demo_data/DataSet.h"

namespace DemoData {

namespace {

// The sheet that Pictured names for its sprites; MenuButton takes its picture from another sheet.
constexpr const char* kPanels = "spr/game_panels.spr";
constexpr uint32_t kFirstObjectId = 41300;

// A null sprite leaves the sheet and the sprite name both empty, so an object never names a sheet
// without a picture in it. The class goes in as the first property, and callers append theirs
// after it.
SLayoutObject Pictured(const char* name, const char* sprite, const char* className, int32_t id, float left, float top,
                       float width, float height)
{
    SLayoutObject object{name, sprite != nullptr ? kPanels : "", sprite != nullptr ? sprite : "", left, top, width,
                         height, {Text("class", className)}};
    // Zero means no id: the property is left out altogether, as for "picture_back" in the
    // new-villager dialog.
    if (id != 0) {
        object.properties.push_back(Number("id", id));
    }
    return object;
}

// Sets the look of a text line but not its words; no "text" property is added here.
SLayoutObject Caption(const char* name, int32_t id, float left, float top, float width, float height, const char* font)
{
    SLayoutObject object = Child(name, "CMenuStatic", id, left, top, width, height);
    object.properties.push_back(Text("font", font));
    object.properties.push_back(Flag("vcenter", true));
    return object;
}

// A button on the four-state picture of "spr/controls.spr", stretched to its size.
SLayoutObject MenuButton(const char* name, int32_t id, float left, float top, float width, float height,
                         const char* text)
{
    // Child takes no picture, so the sheet and the sprite are filled in afterwards.
    SLayoutObject object = Child(name, "CMenuButton", id, left, top, width, height);
    object.spriteFile = "spr/controls.spr";
    object.sprite = "menu_button";
    object.properties.push_back(Text("text", text));
    object.properties.push_back(Text("font", "middle_font"));
    return object;
}

// Unlike MenuButton it lets the caller choose the sprite, which Pictured looks up in the panels'
// sheet. An empty text is still written as a property, as for the photo and the skill slot.
SLayoutObject PanelButton(const char* name, int32_t id, float left, float top, float width, float height,
                          const char* text, const char* sprite = "panel_button")
{
    SLayoutObject object = Pictured(name, sprite, "CMenuButton", id, left, top, width, height);
    object.properties.push_back(Text("text", text));
    object.properties.push_back(Text("font", "small_font"));
    return object;
}

} // namespace

std::vector<SLayoutObject> GetUnitsListDialogChildren()
{
    std::vector<SLayoutObject> children;
    // The remainder gives the column and the quotient the row. Slot 5 is "card_6" with id 106, in
    // column 2 and row 1, so at 15 + 516 = 531 and 56 + 156 = 212. Steps of 258 x 156 around cards
    // of 250 x 150 leave gaps of 8 and 6, and the last row ends at 518, 20 above the buttons.
    for (int32_t slot = 0; slot < 9; ++slot) {
        const std::string name = "card_" + std::to_string(slot + 1);
        SLayoutObject card = Child(name.c_str(), "KXMenu::CUnitsListDlg::CUnitPhotoPanel", 101 + slot,
                                   static_cast<float>(15 + (slot % 3) * 258), static_cast<float>(56 + (slot / 3) * 156),
                                   250, 150, {Text("layer", "UnitsListCard")});
        children.push_back(std::move(card));
    }
    // The paging buttons step by 55 and the sort buttons by 95, which leaves 5 between neighbours;
    // a new button in this row has to fit before 685, where "close" begins.
    children.push_back(MenuButton("previous", 10, 15, 538, 50, 44, "<"));
    children.push_back(MenuButton("page_1", 200, 70, 538, 50, 44, "1"));
    children.push_back(MenuButton("page_2", 201, 125, 538, 50, 44, "2"));
    children.push_back(MenuButton("page_3", 202, 180, 538, 50, 44, "3"));
    children.push_back(MenuButton("next", 11, 235, 538, 50, 44, ">"));
    children.push_back(MenuButton("sort_id", 300, 300, 538, 90, 44, "Id"));
    children.push_back(MenuButton("sort_skill", 301, 395, 538, 90, 44, "Skill"));
    children.push_back(MenuButton("sort_hungry", 302, 490, 538, 90, 44, "Hunger"));
    children.push_back(MenuButton("sort_fun", 303, 585, 538, 90, 44, "Fun"));
    children.push_back(MenuButton("close", 12, 685, 538, 100, 44, "Close"));
    return children;
}

SLayoutLayer GetUnitsListCardLayer()
{
    // The bar spans 106 to 228, 2 pixels clear of the arrows on both sides. The two button ids
    // must equal those of "skills_left" and "skills_right" below, and the item layer's name must
    // equal the one GetUnitsListSkillItemLayer returns.
    SLayoutObject bar = Pictured("skills", nullptr, "KXMenu::CSkillBarCtrl", 5120, 106, 106, 122, 40);
    bar.properties.push_back(Number("btn-left-id", 5121));
    bar.properties.push_back(Number("btn-right-id", 5122));
    bar.properties.push_back(Text("slider_item_layer_name", "UnitsListSkillItem"));
    // The three needs stand in rows 22 apart, each bar 4 lower than its 20-pixel icon so that
    // their middles meet: 40 + 10 and 44 + 6 are both 50. The bars' ids do not run in the order of
    // the rows: fun is 3033 and hunger 3031.
    return {"UnitsListCard",
            false,
            {
                // The photo takes the clicks; the villager's picture over it lets them through.
                PanelButton("photo", 2000, 0, 0, 80, 110, "", "panel_avatar"),
                Pictured("picture", nullptr, "KXMenu::CUnitImage", 3007, 0, 0, 80, 110),
                Pictured("active", "skill_latest", "CMenuTransparedImage", 2001, 2, 2, 12, 12),
                Caption("name", 3002, 86, 0, 140, 20, "middle_white"),
                Caption("action", 3001, 86, 20, 160, 18, "small_font"),
                Pictured("health_icon", "need_health", "KXMenu::CUnitNeedIcon", 2999, 86, 40, 20, 20),
                Pictured("health", "panel_bar", "CMenuTwoFrameBar", 3030, 110, 44, 130, 12),
                Pictured("fun_icon", "need_fun", "KXMenu::CUnitNeedIcon", 2998, 86, 62, 20, 20),
                Pictured("fun", "panel_bar", "CMenuTwoFrameBar", 3033, 110, 66, 130, 12),
                Pictured("hungry_icon", "need_hungry", "KXMenu::CUnitNeedIcon", 2997, 86, 84, 20, 20),
                Pictured("hungry", "panel_bar", "CMenuTwoFrameBar", 3031, 110, 88, 130, 12),
                Pictured("sick", "need_sick", "KXMenu::CUnitNeedIcon", 3008, 228, 0, 20, 20),
                // The bar finds its arrows among the card's controls built before it.
                PanelButton("skills_left", 5121, 86, 106, 18, 40, "<"),
                PanelButton("skills_right", 5122, 230, 106, 18, 40, ">"),
                std::move(bar),
            }};
}

SLayoutLayer GetUnitsListSkillItemLayer()
{
    // The slot alone carries the margins. The icon, the level bar and the mark all lie inside its
    // 36 x 36, the bar along the bottom from row 30 to 35.
    SLayoutObject slot = PanelButton("slot", 5130, 0, 0, 36, 36, "", "skill_slot");
    slot.properties.push_back(Number("margin-left", 2));
    slot.properties.push_back(Number("margin-right", 2));
    return {"UnitsListSkillItem",
            false,
            {
                std::move(slot),
                Pictured("icon", nullptr, "CMenuTransparedImage", 5132, 4, 2, 28, 28),
                Pictured("level", "panel_bar", "CMenuTwoFrameBar", 5131, 3, 30, 30, 5),
                Pictured("latest", "skill_latest", "CMenuTransparedImage", 5133, 0, 0, 10, 10),
            }};
}

std::vector<SLayoutObject> GetNewUnitDialogChildren()
{
    // The picture and its backing share one rectangle, with the backing listed first so that the
    // picture lies over it. The arrows line up with the ends of the name edit, at 140 and 400.
    SLayoutObject title = Centred("title", "CMenuStatic", 1004, 20, 8, 380, 38, "title_font");
    SLayoutObject name = Child("name", "CMenuEdit", 1003, 140, 96, 260, 36);
    name.properties.push_back(Text("font", "middle_font"));
    name.properties.push_back(Number("max_length", 16));
    return {
        std::move(title),
        Pictured("picture_back", "panel_avatar", "CMenuImage", 0, 20, 60, 100, 125),
        Pictured("picture", nullptr, "KXMenu::CUnitImage", 1002, 20, 60, 100, 125),
        Caption("name_title", 0, 140, 62, 260, 28, "middle_font"),
        std::move(name),
        MenuButton("previous", 1006, 140, 150, 60, 44, "<"),
        MenuButton("next", 1005, 340, 150, 60, 44, ">"),
        MenuButton("ok", 1001, 160, 236, 100, 44, "OK"),
    };
}

std::vector<SLayoutObject> GetWhatEatDialogChildren()
{
    std::vector<SLayoutObject> children;
    // The same grid arithmetic as the villager cards: slot 4 is "food_5" with id 1005 at 150, 156.
    // The last row ends at 352, 12 above the cancel button.
    for (int32_t slot = 0; slot < 9; ++slot) {
        const std::string name = "food_" + std::to_string(slot + 1);
        children.push_back(Child(name.c_str(), "KXMenu::CWhatEatDlg::CEatButton", 1001 + slot,
                                 static_cast<float>(20 + (slot % 3) * 130), static_cast<float>(56 + (slot / 3) * 100),
                                 120, 96));
    }
    children.push_back(MenuButton("cancel", 102, 160, 364, 100, 44, "Cancel"));
    return children;
}

SLayoutLayer GetWhatEatPanelLayer()
{
    // The two texts share the rows 46 to 70 under the picture, side by side from 4 to 60 and from
    // 64 to 116. The pick button is listed first, beneath them all, and its rows 70 to 96 stay
    // uncovered.
    SLayoutObject portions = Centred("portions", "CMenuStatic", 102, 4, 46, 56, 24, "middle_font");
    SLayoutObject count = Centred("count", "CMenuStatic", 104, 64, 46, 52, 24, "middle_font");
    return {"WhatEatPanel",
            false,
            {
                PanelButton("pick", 103, 0, 0, 120, 96, "", "skill_slot"),
                Pictured("picture", nullptr, "KXMenu::CProductImage", 101, 36, 4, 48, 40),
                std::move(portions),
                std::move(count),
            }};
}

void AddVillagerArrivalPath(PlaceTool::SLayout& levelMap)
{
    // Points into the map's own layer list, so no layer may be added or removed before the path is
    // stored.
    PlaceTool::SLayer* helper = nullptr;
    // The search does not stop at a match: with several layers of that name the last one gets the
    // path.
    for (PlaceTool::SLayer& layer : levelMap.layers) {
        if (layer.name == "Helper") {
            helper = &layer;
        }
    }
    if (helper == nullptr) {
        // Thrown before anything is changed, so the caller's map is still as it was.
        throw CGenerationError("place/LevelMap.place", "the level map lacks the layer \"Helper\"");
    }
    // Straight in from the east edge along the village's road; the handles a third of the way in.
    constexpr float kFromX = 3040.0f;
    constexpr float kToX = 1700.0f;
    constexpr float kY = 1060.0f;
    // The object sits at 0, 0 with no size or pivot; where the path runs is told by its points
    // alone.
    PlaceTool::SObject spline = PlaceTool::Placed(2, "NewUnitArrive", kFirstObjectId, 0, 0);
    spline.size[0] = 0;
    spline.size[1] = 0;
    spline.pivot[0] = 0;
    spline.pivot[1] = 0;
    spline.shape.closed = false;
    // Negative, as the path runs towards smaller x: (1700 - 3040) / 3 is about -446.7. The handles
    // thus land at about 2593.3 and 2146.7.
    const float third = (kToX - kFromX) / 3.0f;
    PlaceTool::SSplinePoint from;
    // Handles are written as map positions, not as offsets from their point. The outer handle of
    // either end, which has no curve beyond it, rests on the point itself.
    from.position[0] = from.in[0] = kFromX;
    from.position[1] = from.in[1] = kY;
    from.out[0] = kFromX + third;
    from.out[1] = kY;
    PlaceTool::SSplinePoint to;
    to.position[0] = to.out[0] = kToX;
    to.position[1] = to.out[1] = kY;
    to.in[0] = kToX - third;
    to.in[1] = kY;
    from.inKind = from.outKind = to.inKind = to.outKind = 0;
    // The order gives the direction of travel: the map's edge first, the village last.
    spline.shape.points = {from, to};
    helper->objects.push_back(std::move(spline));
}

std::vector<SSoundEntry> GetVillagerDialogSoundEntries()
{
    // Both jingles name sound files called after other events; no sound is synthesised for them
    // here.
    return {
        {"game", ESoundKind::Effect, "JING_NEW_UNIT_ARRIVED", "sounds/new_task.wav"},
        {"game", ESoundKind::Effect, "JING_UNIT_DIED", "sounds/money_out.wav"},
    };
}

} // namespace DemoData
