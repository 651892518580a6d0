/*
 * Builds the dialog that tells of a villager who left: a wrapped message on the left, the picture
 * beside it and the OK button below.
 */
#include "tools/demo_data/DemoUnitGoOff.h"

namespace DemoData {

std::vector<SLayoutObject> GetUnitGoOffDialogChildren()
{
    SLayoutObject message = Child("message", "CMenuStatic", 1004, 20, 60, 280, 90);
    message.properties.push_back(Text("text", "A villager has left the village."));
    message.properties.push_back(Text("font", "middle_font"));
    message.properties.push_back(Flag("wordwrap", true));
    SLayoutObject ok = Child("ok", "CMenuButton", 1001, 140, 162, 140, 44);
    // Child takes no sprite, so the button's picture is set here.
    ok.spriteFile = "spr/controls.spr";
    ok.sprite = "menu_button";
    ok.properties.push_back(Text("text", "OK"));
    ok.properties.push_back(Text("font", "middle_font"));
    return {std::move(ok), Child("picture", "KXMenu::CUnitImage", 1002, 316, 56, 84, 96), std::move(message)};
}

} // namespace DemoData
