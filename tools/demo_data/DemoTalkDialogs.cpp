#include "tools/demo_data/DemoTalkDialogs.h"

#include <algorithm>

#include "game/world/level/GameEnums.h"
#include "game/world/units/KXUnit.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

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
        Centred("title", "CMenuStatic", 104, 20, 8, 380, 38, "title_font"),
        Child("portrait", "CMenuImage", 100, 20, 66, 96, 96),
        std::move(text),
        std::move(ok),
    };
}

std::vector<SLayoutObject> GetNewShopItemDialogChildren()
{
    return {
        Centred("name", "CMenuStatic", 2000, 20, 70, 380, 70, "title_font"),
        Centred("hint", "CMenuStatic", 0, 20, 160, 380, 30, "small_font", "Click to go on"),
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
