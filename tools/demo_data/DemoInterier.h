#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/TextRaster.h"
#include "tools/sprtool/SprWriter.h"

// The castle's interior: its layout "place/interier.place", its pictures "spr/interier.spr" and
// its script "xml/interier.xml".
namespace DemoData {

inline constexpr const char* kInterierLayoutFile = "place/interier.place";
inline constexpr const char* kInterierSpriteFile = "spr/interier.spr";
inline constexpr const char* kInterierScriptFile = "xml/interier.xml";

// One interior item of the layer "Objects" as the demo places it.
struct SInterierItem {
    const char* name;
    // The registered item class, or null for a plain item.
    const char* className;
    // The layout's "bVisible": what the room shows before anything is bought.
    bool visible;
    float left;
    float top;
    float width;
    float height;
};
const std::vector<SInterierItem>& GetInterierItems();

// "Objects" (the items, the butterflies' and coins' groups of four), "BackGround" (the room over
// the window's view), "InterShop" (the nine goods' places), "InterShopBuyBtn", "InterierCloseBtn"
// (the stretched panel 402, the close button 401, the counters 1000 to 1003), "Vitrazh" (twelve
// pieces) and "Collections" (six), with the scene of the generated interior class: the sub-scene
// "window", where clouds drift, a mill turns and trees sway.
const SLayoutFile& GetInterierLayout();

// A picture per item, piece and control of the layout.
SprTool::SDocument MakeInterierSprites(CTextRasterizer& text);

// The default decoration as the script's "interier" commands, each waiting in a "rem" until the
// command runs: the layout's "bVisible" gives the same room meanwhile.
std::string MakeInterierScript();

// Refuses a layout whose "Objects" name something other than an item (NONE and COUNT included),
// name an item twice, name a class that is not an item class, or lack the items the screen
// reads; "InterShop" must hold exactly the nine interior goods; every name of the goods' "inter_on"
// and "inter_off" lists in the define file must be an item the layout has.
void CheckInterierLayout(const SLayoutFile& layout, const std::string& globalXml);

// Adds the three files, checked; the define file "xml/global.xml" must be in the set already.
void AddInterier(CDataSet& set, CTextRasterizer& text, CSpriteIndex& sprites);

// Loads the written layout through the engine's layout manager and makes every item of "Objects"
// with its class as the interior screen does, then loads the script through the game's reader.
void ValidateInterier(const std::string& folder);

} // namespace DemoData
