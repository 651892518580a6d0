#include "tools/demo_data/DemoTalkDialogs.h"

#include <algorithm>

#include "game/world/level/GameEnums.h"
#include "game/world/units/KXUnit.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

namespace {

SLayoutObject Child(const char* name, const char* className, int32_t id, float left, float top, float width,
                    float height)
{
    SLayoutObject object{name, "", "", left, top, width, height, {Text("class", className)}};
    if (id != 0) {
        object.properties.push_back(Number("id", id));
    }
    return object;
}

SLayoutObject CentredLabel(const char* name, int32_t id, float left, float top, float width, float height,
                           const char* font, const char* text = nullptr)
{
    SLayoutObject object = Child(name, "CMenuStatic", id, left, top, width, height);
    if (text != nullptr) {
        object.properties.push_back(Text("text", text));
    }
    object.properties.push_back(Text("font", font));
    object.properties.push_back(Flag("center", true));
    object.properties.push_back(Flag("vcenter", true));
    return object;
}

} // namespace

std::vector<SLayoutObject> GetPersonTalkDialogChildren()
{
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
        CentredLabel("title", 104, 20, 8, 380, 38, "title_font"),
        Child("portrait", "CMenuImage", 100, 20, 66, 96, 96),
        std::move(text),
        std::move(ok),
    };
}

std::vector<SLayoutObject> GetNewShopItemDialogChildren()
{
    return {
        CentredLabel("name", 2000, 20, 70, 380, 70, "title_font"),
        CentredLabel("hint", 0, 20, 160, 380, 30, "small_font", "Click to go on"),
    };
}

std::vector<std::string> GetPersonNameKeys()
{
    std::vector<std::string> keys;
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
        if (found == strings.end() || found->second.empty()) {
            throw CGenerationError(fileName, "the person's name '" + key + "' is missing");
        }
    }
}

} // namespace DemoData
