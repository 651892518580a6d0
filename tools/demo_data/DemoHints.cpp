#include "tools/demo_data/DemoHints.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/world/level/LevelObjectID.h"
#include "tools/demo_data/DataSet.h"

namespace DemoData {

namespace {

// Where the balloon stands: below the top bar's task list.
constexpr float kHintLeft = 380;
constexpr float kHintTop = 72;
constexpr float kHintWidth = 340;
constexpr float kHintHeight = 150;

// A closed outline a few pixels outside the rectangle, with a small cut at each corner so that the
// snake turns smoothly.
SLayoutObject Around(const char* name, float left, float top, float width, float height)
{
    const float l = left - 4;
    const float t = top - 4;
    const float r = left + width + 4;
    const float b = top + height + 4;
    constexpr float c = 6;
    SLayoutObject object;
    object.name = name;
    object.outline = {{l + c, t}, {r - c, t}, {r, t + c}, {r, b - c}, {r - c, b}, {l + c, b}, {l, b - c}, {l, t + c}};
    return object;
}

} // namespace

SLayoutLayer GetHintDialogLayer()
{
    return {"HintDlg",
            true,
            {
                Child("HintDlg", "KXMenu::CHintMenuDlg", 0, kHintLeft, kHintTop, kHintWidth, kHintHeight,
                      {Flag("transparent", true)}),
                Child("holder", "CMenuPanel", 100, kHintLeft, kHintTop, kHintWidth, kHintHeight),
            }};
}

SLayoutLayer GetHintBalloonLayer()
{
    SLayoutObject balloon{"HintWndStyle", "spr/controls.spr", "dlg_scaled", kHintLeft, kHintTop, kHintWidth,
                          kHintHeight, {Text("class", "KXMenu::CHintSubDlg")}};
    for (const char* side : {"padding-left", "padding-right", "padding-top", "padding-bottom"}) {
        balloon.properties.push_back(Number(side, 6));
    }
    SLayoutObject text = Child("text", "CMenuStatic", 1, kHintLeft + 16, kHintTop + 14, 308, 60,
                               {Text("font", "middle_font"), Flag("wordwrap", true), Flag("resizeable", true),
                                Number("min_size_x", 200), Number("min_size_y", 30), Number("max_size_x", 308),
                                Number("max_size_y", 120), Number("margin-left", 14), Number("margin-right", 14),
                                Number("margin-top", 12), Number("margin-bottom", 6), Flag("redist-center", true),
                                Flag("redist-top", true)});
    SLayoutObject close = Child("close", "CMenuButton", 2, kHintLeft + 186, kHintTop + 92, 140, 44,
                                {Text("text", "OK"), Text("font", "middle_font"), Number("margin-left", 14),
                                 Number("margin-right", 14), Number("margin-bottom", 10), Flag("redist-right", true),
                                 Flag("redist-bottom", true)});
    close.spriteFile = "spr/controls.spr";
    close.sprite = "menu_button";
    return {"HintWndStyle", true, {std::move(balloon), std::move(text), std::move(close)}};
}

SLayoutLayer GetGameHintTwistsLayer()
{
    // The market dialog stands centred on the canvas at (302, 172), 420 x 420.
    std::vector<SLayoutObject> twists = {
        Around("HINT_MARKET_BTN_OK", 562, 532, 140, 44),
        Around("HINT_MARKET_SLOT_1", 322, 262, 85, 85),
        Around("HINT_MARKET_SLOT_2", 417, 262, 85, 85),
        Around("HINT_MARKET_SLOT_3", 512, 262, 85, 85),
        Around("HINT_MARKET_SLOT_4", 607, 262, 85, 85),
        Around("HINT_MARKET_RECEIPT_1", 322, 372, 180, 60),
        Around("HINT_MARKET_MARKET_SLOTS", 318, 258, 378, 93),
        // The top bar's counters and the task list.
        Around("HINT_TWIST_MONEY", 134, 32, 110, 28),
        Around("HINT_TWIST_TECHPOINTS", 12, 32, 110, 28),
        Around("HINT_TWIST_POPULATION", 256, 32, 110, 28),
        Around("HINT_TWIST_TASK_LIST", 380, 6, 320, 54),
        // The bottom panel: the storage's bar, the collection and the villager's buttons.
        Around("HINT_TWIST_STORAGE", 20, 676, 80, 24),
        Around("HINT_TWIST_COLLECTION", 700, 690, 64, 56),
        Around("HINT_TWIST_UNIT_FUN", 200, 690, 44, 44),
        Around("HINT_TWIST_UNIT_HUNGRY", 252, 690, 44, 44),
        Around("HINT_TWIST_UNIT_LIST", 130, 680, 56, 72),
        Around("HINT_TWIST_UNIT_NEEDS", 200, 690, 96, 44),
        Around("HINT_TWIST_UNIT_SEL_ARROWS", 310, 690, 60, 44),
        Around("HINT_TWIST_UNIT_SKILLS", 384, 684, 300, 60),
        Around("HINT_TWIST_SKILL_0", 384, 684, 56, 60),
        // The trash can beside the mini map.
        Around("HINT_TWIST_TRASH", 776, 690, 44, 56),
    };
    return {"HintTwists", false, std::move(twists)};
}

SLayoutLayer GetInterierHintTwistsLayer()
{
    return {"InterHintTwists",
            false,
            {
                Around("HINT_TWIST_INTER_VITRAZH", 20, 706, 44, 44),
                Around("HINT_TWIST_INTER_CLOSE", 926, 12, 86, 36),
                Around("HINT_TWIST_INTER_COLLECTIONS", 72, 706, 44, 44),
                Around("HINT_TWIST_INTER_BF_PANNEL", 124, 706, 44, 44),
                Around("HINT_TWIST_INTER_COINS_BOOK", 176, 706, 44, 44),
            }};
}

void CheckHintTwists(const SLayoutFile& layout, const std::string& layerName)
{
    const auto found = std::find_if(layout.layers.begin(), layout.layers.end(),
                                    [&](const SLayoutLayer& layer) { return layer.name == layerName; });
    if (found == layout.layers.end()) {
        throw CGenerationError(layout.name, "has no layer '" + layerName + "'");
    }
    for (const SLayoutObject& object : found->objects) {
        int32_t id = 0;
        if (!GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) {
            throw CGenerationError(layout.name, "twist '" + object.name + "' of layer '" + layerName +
                                                    "' names no level object");
        }
        if (object.outline.size() < 3) {
            throw CGenerationError(layout.name, "twist '" + object.name + "' of layer '" + layerName +
                                                    "' is no closed outline");
        }
    }
}

} // namespace DemoData
