/*
 * Builds the child controls of the talk, new-item and cloakroom dialogs as lists of layout
 * objects, and checks that the strings hold a name for each story person. Ids and positions are
 * fixed here, and no function keeps state, so they can be called in any order. The new-item
 * dialogs start from one shared list, which only the shop item's extends. The text check walks the
 * same key list that callers can ask for, so the two cannot drift apart.
 */
#include "tools/demo_data/DemoTalkDialogs.h"

#include <algorithm>

#include "game/world/level/GameEnums.h"
#include "game/world/units/KXUnit.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

std::vector<SLayoutObject> GetPersonTalkDialogChildren()
{
    // The text covers 128 to 400 across and 62 to 232 down, which keeps it clear of the portrait,
    // ending at 116, and of OK, starting at 244.
    SLayoutObject text = Child("text", "CMenuPrintedStatic", 103, 128, 62, 272, 170);
    text.properties.push_back(Text("font", "simple_decor"));
    text.properties.push_back(Flag("wordwrap", true));
    SLayoutObject ok{"ok",
                     "spr/controls.spr",
                     "menu_button",
                     160,
                     244,
                     100,
                     40,
                     {Text("class", "CMenuButton"), Number("id", 102), Text("text", "OK"), Text("font", "middle_font")}};
    return {
        // The title band's label, as in every framed dialog: here it names the speaker.
        Centred("title", "CMenuStatic", 104, 20, 8, 380, 38, "title_font"),
        Child("portrait", "CMenuImage", 100, 20, 66, 96, 96),
        std::move(text),
        std::move(ok),
    };
}

namespace {

// The children every new-item dialog shares: the name, the popping picture and the hint.
std::vector<SLayoutObject> NewItemChildren()
{
    return {
        Centred("name", "CMenuStatic", 2000, 20, 52, 380, 36, "title_font"),
        Child("picture", "KXMenu::CMarketReceiptImage", 2001, 150, 92, 120, 110),
        Centred("hint", "CMenuStatic", 0, 20, 266, 380, 24, "small_font", "Click to go on"),
    };
}

SLayoutObject PriceLabel(const char* name, int32_t id, float left)
{
    SLayoutObject label = Child(name, "CMenuMoneyBaseStaticInt", id, left, 206, 120, 30);
    label.properties.push_back(Text("font", "numeric_font"));
    label.properties.push_back(Flag("vcenter", true));
    return label;
}

} // namespace

std::vector<SLayoutObject> GetNewShopItemDialogChildren()
{
    std::vector<SLayoutObject> children = NewItemChildren();
    children.push_back(Centred("title", "CMenuStatic", 2002, 20, 8, 380, 38, "title_font"));
    // The three labels share one row without overlapping: money covers 20 to 140, the single price
    // 150 to 270 and tech points 280 to 400.
    children.push_back(PriceLabel("price", 2003, 150));
    children.push_back(PriceLabel("money", 2013, 20));
    children.push_back(PriceLabel("techpoints", 2014, 280));
    children.push_back(Centred("build", "CMenuStatic", 3000, 20, 240, 380, 24, "small_font", "Build it on the map"));
    return children;
}

std::vector<SLayoutObject> GetNewReceiptDialogChildren()
{
    return NewItemChildren();
}

std::vector<SLayoutObject> GetNewInterierItemDialogChildren()
{
    return NewItemChildren();
}

namespace {

SLayoutObject MenuButton(const char* name, int32_t id, float left, float top, float width, const char* text)
{
    return {name,
            "spr/controls.spr",
            "menu_button",
            left,
            top,
            width,
            36,
            {Text("class", "CMenuButton"), Number("id", id), Text("text", text), Text("font", "middle_font")}};
}

// A hue slider on the hue picture behind it: a group of its bar and its thumb.
SLayoutObject HueSlider(const char* name, int32_t id, float top)
{
    // The members repeat the group's own left and top, so they are placed in the dialog's
    // coordinates and not relative to the group. The thumb starts at the bar's left end; being 24
    // high in a 26 high bar, it sits one pixel lower to be centred.
    SLayoutObject group = Child(name, "CMenuSliderGroup", id, 68, top, 284, 26);
    group.members = {
        {"bar", "spr/controls.spr", "slider_track", 68, top, 284, 26, {}},
        {"thumb", "spr/controls.spr", "check_box", 68, top + 1, 24, 24, {}},
    };
    return group;
}

} // namespace

std::vector<SLayoutObject> GetCloakroomDialogChildren()
{
    // Each hue picture has the same rectangle as its slider and stands before it in the list; move
    // or resize both together.
    return {
        Child("portrait", "KXMenu::CUnitImage", 5000, 150, 56, 120, 150),
        MenuButton("shirt_previous", 5002, 40, 84, 70, "<"),
        MenuButton("shirt_next", 5001, 310, 84, 70, ">"),
        MenuButton("trousers_previous", 5004, 40, 150, 70, "<"),
        MenuButton("trousers_next", 5003, 310, 150, 70, ">"),
        Child("hue_1", "CMenuImage", 5101, 68, 226, 284, 26),
        HueSlider("slider_1", 5111, 226),
        Child("hue_2", "CMenuImage", 5102, 68, 290, 284, 26),
        HueSlider("slider_2", 5112, 290),
        MenuButton("ok", 1001, 130, 356, 160, "OK"),
    };
}

std::vector<std::string> GetPersonNameKeys()
{
    std::vector<std::string> keys;
    // The keys are the enum's own names from the person table, so a person added before COUNT
    // needs a text at once.
    for (int32_t person = 0; person < EPerson::COUNT; ++person) {
        keys.emplace_back(EnumValueToName(GetPersonTable(), person));
    }
    return keys;
}

void CheckPersonTexts(const CStringTable& strings, const std::string& fileName)
{
    for (const std::string& key : GetPersonNameKeys()) {
        const auto found =
            std::find_if(strings.begin(), strings.end(), [&](const auto& entry) { return entry.first == key; });
        // The first entry with the key decides: if it is empty the check fails, even when a later
        // duplicate has a text.
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the person's name '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
